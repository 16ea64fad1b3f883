#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>
#include <stop_token>

namespace vorla {

// Raster for artwork that other programs wrote: as Raster::image (PDF as PdfPage::image), but SVG and PDF are drawn in
// a separate helper process (vorla-draw, see ArtworkDrawer) with a time limit, so that a file which crashes or stalls
// librsvg or poppler costs one image and never the application; bitmaps are decoded in-process. The helper is found as
// HelperProgram finds one.
//
// Blocking: call from worker threads only. A null image when the artwork cannot be drawn, when the helper crashed,
// timed out or failed, and when `stop` is requested.
class SafeRaster {
public:
    static QImage image(const QByteArray &bytes, std::stop_token stop = {});
    static QImage image(const QByteArray &bytes, QSize size, std::stop_token stop = {});
    static QImage image(const QByteArray &bytes, QSize size, const QRectF &frame, std::stop_token stop = {});

    // As Raster::naturalSize, with SVG and PDF measured in the helper. None also when the helper failed.
    static std::optional<QSizeF> naturalSize(const QByteArray &bytes, std::stop_token stop = {});

    // Where the helper executable is taken from (HelperProgram).
    static QString helperPath();
};

} // namespace vorla
