/*
 * Turns a drawing request and its answer into a fixed-size header followed by raw bytes, and back
 * again. The asking side sends encodedRequest's bytes and keeps the request, because readReply
 * judges the answer against it. The other side passes what readRequest gives to drawn or measured,
 * then answers with the matching header. Input arrives through a callback and no state is kept
 * between calls.
 */
#include "Platform/ArtworkDrawingProtocol.h"

#include "Platform/PdfPage.h"
#include "Platform/Raster.h"

#include <QColorSpace>

#include <cmath>
#include <cstring>

namespace vorla {
namespace {

constexpr quint32 requestMark = 0x56445257; // "VDRW"

// The struct's memory is the message itself, so adding, moving or resizing a field changes what
// both ends must agree on.
struct RequestHeader {
    quint32 mark;
    quint32 kind;
    qint32 width;
    qint32 height;
    double frame[4];
    qint64 byteCount;
};

struct ReplyHeader {
    // 1 when pixels (or, for a measure, a size) follow the header's answer; 0 when the helper has none.
    quint32 answered;
    qint32 width;
    qint32 height;
    double naturalSize[2];
    qint64 residentBytes;
};

// Copies the struct's raw memory, so a header may hold plain numbers only: a pointer or a Qt
// container would send an address.
template <typename Header> QByteArray bytesOf(const Header &header) {
    return QByteArray(reinterpret_cast<const char *>(&header), sizeof header);
}

template <typename Header> std::optional<Header> readHeader(const ArtworkDrawingProtocol::ReadExactly &read) {
    Header header;
    if (!read(reinterpret_cast<char *>(&header), sizeof header))
        return std::nullopt;
    return header;
}

// A range check, which works because the kinds are numbered without gaps from 1 to 4; a kind added
// after measure needs the upper bound moved.
bool isKnownKind(quint32 kind) {
    return kind >= quint32(ArtworkDrawingProtocol::Kind::naturalSize) &&
           kind <= quint32(ArtworkDrawingProtocol::Kind::measure);
}

bool isArtwork(const QByteArray &bytes) {
    const Raster::Format format = Raster::format(bytes);
    return format == Raster::Format::svg || format == Raster::Format::pdf;
}

} // namespace

QByteArray ArtworkDrawingProtocol::encodedRequest(const Request &request) {
    const RequestHeader header{requestMark,
                               quint32(request.kind),
                               request.size.width(),
                               request.size.height(),
                               {request.frame.x(), request.frame.y(), request.frame.width(), request.frame.height()},
                               request.bytes.size()};
    return bytesOf(header) + request.bytes;
}

std::optional<ArtworkDrawingProtocol::Request> ArtworkDrawingProtocol::readRequest(const ReadExactly &read) {
    const auto header = readHeader<RequestHeader>(read);
    // The count is bounded before the buffer is allocated, so a garbled header cannot demand a
    // huge or negative size.
    if (!header || header->mark != requestMark || !isKnownKind(header->kind) || header->byteCount < 0 ||
        header->byteCount > Raster::maximumByteCount)
        return std::nullopt;
    Request request{Kind(header->kind), QSize(header->width, header->height),
                    QRectF(header->frame[0], header->frame[1], header->frame[2], header->frame[3]),
                    QByteArray(qsizetype(header->byteCount), Qt::Uninitialized)};
    // The buffer starts uninitialized, so a short read must drop the whole request.
    if (!read(request.bytes.data(), request.bytes.size()))
        return std::nullopt;
    return request;
}

QByteArray ArtworkDrawingProtocol::replyHeader(const QImage &image, qint64 residentBytes) {
    return bytesOf(ReplyHeader{image.isNull() ? 0u : 1u, image.width(), image.height(), {0, 0}, residentBytes});
}

QByteArray ArtworkDrawingProtocol::measureReplyHeader(const std::optional<QSizeF> &naturalSize, qint64 residentBytes) {
    // Without a size this sends QSizeF's default of -1 by -1, which readReply never looks at
    // because answered is 0.
    const QSizeF size = naturalSize.value_or(QSizeF());
    return bytesOf(ReplyHeader{naturalSize ? 1u : 0u, 0, 0, {size.width(), size.height()}, residentBytes});
}

std::optional<ArtworkDrawingProtocol::Reply> ArtworkDrawingProtocol::readReply(const ReadExactly &read,
                                                                               const Request &request) {
    const auto header = readHeader<ReplyHeader>(read);
    if (!header || header->answered > 1)
        return std::nullopt;
    Reply reply{{}, std::nullopt, header->residentBytes};
    // "No answer" is still a valid reply, with the memory figure set; a null result means a broken
    // stream instead.
    if (!header->answered)
        return reply;
    if (request.kind == Kind::measure) {
        const QSizeF size(header->naturalSize[0], header->naturalSize[1]);
        // NaN is not below zero, so the sign tests alone would let it through. A zero size is
        // accepted.
        if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 0 || size.height() < 0)
            return std::nullopt;
        reply.naturalSize = size;
        return reply;
    }
    const QSize size(header->width, header->height);
    // Only naturalSize leaves the size to the helper. For the other drawings it must match
    // exactly: a request for 200 × 100 answered with 200 × 101 is refused before any pixel is
    // read.
    if (!Raster::fits(size) || (request.kind != Kind::naturalSize && size != request.size))
        return std::nullopt;
    reply.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Rows of 32-bit pixels need no padding, so the pixels arrive as one block.
    if (reply.image.isNull() || reply.image.bytesPerLine() != qsizetype(size.width()) * 4 ||
        !read(reinterpret_cast<char *>(reply.image.bits()), reply.image.sizeInBytes()))
        return std::nullopt;
    // The header carries no colour space, so the image is tagged here; this does not alter the
    // pixels.
    reply.image.setColorSpace(QColorSpace::SRgb);
    return reply;
}

QImage ArtworkDrawingProtocol::drawn(const Request &request) {
    // Only artwork and PDF pages come here; bitmaps are decoded where they are needed.
    if (!isArtwork(request.bytes))
        return {};
    const bool pdf = Raster::format(request.bytes) == Raster::Format::pdf;
    QImage image;
    switch (request.kind) {
    case Kind::naturalSize:
        image = pdf ? PdfPage::image(request.bytes) : Raster::image(request.bytes);
        break;
    case Kind::stretched:
        image = pdf ? PdfPage::image(request.bytes, request.size) : Raster::image(request.bytes, request.size);
        break;
    case Kind::framed:
        image = pdf ? PdfPage::image(request.bytes, request.size, request.frame)
                    : Raster::image(request.bytes, request.size, request.frame);
        break;
    case Kind::measure:
        return {};
    }
    // The header names no pixel format and readReply assumes this one, so pixels in another would
    // be misread there. Such an image becomes null, which replyHeader reports as unanswered.
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    return image;
}

// The counterpart of drawn, which returns a null image for a measure; here every other kind gets
// no size.
std::optional<QSizeF> ArtworkDrawingProtocol::measured(const Request &request) {
    if (request.kind != Kind::measure || !isArtwork(request.bytes))
        return std::nullopt;
    if (Raster::format(request.bytes) == Raster::Format::pdf)
        return PdfPage::naturalSize(request.bytes);
    return Raster::naturalSize(request.bytes);
}

} // namespace vorla
