#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vorla {

// Decodes pictures (PNG, JPEG, TIFF, HEIC) for all in the editor who need them at once: the canvas's rasters, the
// previews' copies and the export's. A picture asked for while it is being decoded is not decoded again: the asker
// waits for that decode, which serves everyone who waits for it. A decode costs many times its picture's 8-bit pixels
// (a floating-point TIFF decodes at 16 bytes a pixel before it is converted), so large pictures share one budget of
// pixels being decoded, as large as the largest picture allowed, and wait for room: two large pictures never decode
// together unless both fit in it. Small pictures never wait for the budget, so a small picture, and everything that
// needs no decode, is never held back behind a large one. Nothing is kept once a decode's waiters have their image.
//
// Any thread may call it; it blocks while the picture is decoded or waits for its turn.
class PictureDecoder {
public:
    struct Codec {
        // The picture's pixel size (orientation applied), read from its header; none when it is no picture.
        std::function<std::optional<QSize>(const QByteArray &bytes)> size;
        // The picture decoded (oriented, sRGB, premultiplied ARGB32), whole or at a size no smaller than `target`
        // on either side; null when it cannot be read or `stop` ended it.
        std::function<QImage(const QByteArray &bytes, QSize target, std::stop_token stop)> decode;
    };

    // Pictures up to this many pixels decode without waiting for the budget: even as a floating-point TIFF one costs
    // under 100 MB, and only as many decode together as there are threads asking.
    static constexpr qint64 smallPixelCount = 2048LL * 2048LL;

    // Raster's readers, and a budget of one picture of the largest size Raster decodes.
    PictureDecoder();
    PictureDecoder(Codec codec, qint64 largePixelBudget);
    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;

    // The one decoder of the application.
    static PictureDecoder &application();

    // The picture, halved (each pixel the average of those it covers) along each side for as long as that side stays
    // at least as large as the target's, so that drawing it at the target's size loses no detail to aliasing. Null
    // when it cannot be read, and when `stop` is requested: a decode that nobody waits for any more is abandoned
    // between its steps.
    QImage picture(const QByteArray &bytes, QSize target, std::stop_token stop = {});

    // The picture stretched over an image of `size` pixels, drawn smoothly from its decode at that size (as
    // Raster::image draws it). Null as for picture(), and when no image of that size may be made.
    QImage stretched(const QByteArray &bytes, QSize size, std::stop_token stop = {});

    // How many decodes were started so far.
    qint64 decodeCount() const;
    // How many callers wait now: for a decode of their picture that another started, or for room in the budget.
    int waitingCount() const;

private:
    struct Decoding;

    std::shared_ptr<Decoding> joinable(const QByteArray &bytes) const;
    void leave(const std::shared_ptr<Decoding> &decoding);
    QImage decode(const std::shared_ptr<Decoding> &decoding, qint64 pixels);

    Codec m_codec;
    qint64 m_largePixelBudget;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<std::shared_ptr<Decoding>> m_decodings;
    qint64 m_largePixelsDecoding = 0;
    qint64 m_decodeCount = 0;
    int m_waiting = 0;
};

} // namespace vorla
