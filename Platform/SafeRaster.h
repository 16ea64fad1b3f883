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
// librsvg or poppler costs one image and never the application; bitmaps are decoded in-process. The helper is looked
// for beside the running executable, then in the installed application's private folder, else at the fallback path
// that programs running from the build tree (tests, benchmarks) set.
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

    // Where the helper executable is taken from.
    static QString helperPath();
    // The same for an executable in `executableFolder`: its "vorla-draw", else "../lib/vorla/vorla-draw" from it,
    // else the fallback path when one is set, else the installed place even though the helper is missing there.
    static QString helperPath(const QString &executableFolder);
    // Where programs that run from the build tree, not beside the helper, find the one the build made. The editor
    // sets none: an installed program must not depend on where it was built.
    static void setFallbackHelperPath(const QString &path);
};

} // namespace vorla
