#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace vorla {

// The one place that turns artwork and picture bytes into pixels: SVG through librsvg, PNG, JPEG and TIFF
// through Qt's readers, HEIC through libheif. It recognises PDF but draws none: PdfPage does. Every image it
// gives is premultiplied ARGB32 in sRGB. Bytes it cannot read, or that would need more pixels than the limits
// below, give a null image and never a crash: artwork comes from files other programs wrote. Safe to call from
// any thread.
class Raster {
public:
    enum class Format { svg, png, jpeg, tiff, heic, pdf, unknown };

    // Largest image made or decoded: a 10240-pixel square export, about 400 MiB of pixels.
    static constexpr qint64 maximumPixelCount = 10240LL * 10240LL;
    // The drawing surface cannot be wider or taller than this.
    static constexpr int maximumSide = 32767;
    // Larger inputs are refused before any parsing.
    static constexpr qsizetype maximumByteCount = 256LL * 1024 * 1024;

    // What the bytes are, judged from their first bytes only.
    static Format format(const QByteArray &bytes);
    // Whether the format is a picture's (PNG, JPEG, TIFF or HEIC), whose decoding and scaling are bounded by its
    // pixels, where SVG and PDF drawing is bounded by nothing.
    static bool isPicture(Format format);

    // Whether an image of this size may be made.
    static bool fits(QSize size);
    // A transparent sRGB image of `size` pixels to draw into; null when it does not fit.
    static QImage transparentImage(QSize size);
    // Whether a frame's numbers are finite and small enough for the drawing surface's fixed point.
    static bool isDrawableFrame(const QRectF &frame);

    // The size the bytes draw at by themselves: an SVG's own width and height (else its viewBox), a picture's
    // pixel size after its orientation is applied.
    static std::optional<QSizeF> naturalSize(const QByteArray &bytes);

    // The bytes drawn at their natural size (rounded up to whole pixels).
    static QImage image(const QByteArray &bytes);

    // A picture (PNG, JPEG, TIFF or HEIC; never SVG or PDF) with its orientation applied, scaled down to at most
    // `longestSide` pixels on its longer side keeping its aspect ratio, never enlarged. JPEG is scaled while it
    // is decoded, so a large photo costs little.
    static QImage picture(const QByteArray &bytes, int longestSide);

    // The bytes stretched over an image of `size` pixels.
    static QImage image(const QByteArray &bytes, QSize size);

    // A transparent image of `size` pixels with the bytes stretched over `frame` (in its pixels); only the part
    // of the frame inside the image is drawn, so a frame far larger than the image costs no memory.
    static QImage image(const QByteArray &bytes, QSize size, const QRectF &frame);

    // The SVG text with every CSS `color(display-p3 r g b)` replaced by the sRGB hex colour an sRGB display shows
    // of it, since librsvg does not read that colour function. Other bytes come back unchanged.
    static QByteArray svgWithDisplayP3ColorsAsSRGB(const QByteArray &svg);
};

} // namespace vorla
