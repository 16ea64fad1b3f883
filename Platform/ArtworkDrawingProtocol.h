#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>

namespace vorla {

// The messages between the application and its artwork drawing helper over one stream socket: a request
// carries the artwork and how to draw it (or only to measure it), the reply the pixels or the size (or neither) and
// how much memory the helper holds.
// Both ends are builds of this same code, so numbers travel in the machine's own byte order; every length and
// size is still checked on arrival, since a dying helper can leave any bytes behind.
class ArtworkDrawingProtocol {
public:
    // naturalSize draws at the artwork's own size; measure only reads that size, and no pixels travel.
    enum class Kind : quint32 { naturalSize = 1, stretched = 2, framed = 3, measure = 4 };

    // The one byte a helper sends when it has started, before any request.
    static constexpr char readyMark = 'R';

    struct Request {
        Kind kind = Kind::naturalSize;
        QSize size;
        QRectF frame;
        QByteArray bytes;
    };

    struct Reply {
        // Null when the helper could not draw the artwork, and for a measure.
        QImage image;
        // The artwork's own size, for a measure the helper could answer.
        std::optional<QSizeF> naturalSize;
        // The helper's resident memory after drawing.
        qint64 residentBytes = 0;
    };

    // Fills the buffer completely, or answers false (end of input, error, time up).
    using ReadExactly = std::function<bool(char *buffer, qsizetype count)>;

    static QByteArray encodedRequest(const Request &request);
    // Null when the input ends or holds no well-formed request.
    static std::optional<Request> readRequest(const ReadExactly &read);

    // What the helper sends back: this header, then `image.sizeInBytes()` bytes of pixels when the image is not null.
    static QByteArray replyHeader(const QImage &image, qint64 residentBytes);
    // What the helper sends back for a measure: this header alone.
    static QByteArray measureReplyHeader(const std::optional<QSizeF> &naturalSize, qint64 residentBytes);
    // Null when the reply is cut short or describes an image that the request cannot have asked for.
    static std::optional<Reply> readReply(const ReadExactly &read, const Request &request);

    // How the helper draws a request: SVG through Raster, PDF through PdfPage.
    static QImage drawn(const Request &request);
    // How the helper measures a request: SVG and PDF only, as for drawing.
    static std::optional<QSizeF> measured(const Request &request);
};

} // namespace vorla
