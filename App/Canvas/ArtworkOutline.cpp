/*
 * Thresholds a raster's alpha into a grid of booleans, then marks each pixel whose 3 × 3
 * neighbourhood in that grid is neither wholly covered nor wholly uncovered.
 */
#include "App/Canvas/ArtworkOutline.h"

#include "Platform/ImageBands.h"

#include <QList>

namespace vorla {
namespace {

// Whether any (dilate) or every (erode) pixel of the 3 × 3 square around (x, y) is covered.
bool square(const QList<bool> &covered, int width, int height, int x, int y, bool any) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int sx = x + dx;
            const int sy = y + dy;
            // The && in the next line stops a neighbour beyond the edges from being used as an
            // index.
            const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
            const bool c = inside && covered[qsizetype(sy) * width + sx];
            if (any && c)
                return true;
            if (!any && !c)
                return false;
        }
    // Getting here means that no covered pixel turned up (any, so false) or no gap did (every, so
    // true).
    return !any;
}

} // namespace

QImage ArtworkOutline::make(const QImage &image) {
    const QImage alpha = ImageBands::converted(image, QImage::Format_Alpha8);
    const int width = alpha.width();
    const int height = alpha.height();
    QImage outline(alpha.size(), QImage::Format_Alpha8);
    if (alpha.isNull() || outline.isNull())
        return {};
    QList<bool> covered(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar *line = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x)
            covered[qsizetype(y) * width + x] = line[x] >= 4;
    }
    for (int y = 0; y < height; ++y) {
        uchar *line = outline.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // For artwork covered from column 5 rightwards, column 4 has a covered neighbour and
            // column 5 an uncovered one, so both become 255; column 6 has only covered neighbours
            // and stays 0.
            const bool band = square(covered, width, height, x, y, true) && !square(covered, width, height, x, y, false);
            line[x] = band ? 255 : 0;
        }
    }
    return outline;
}

} // namespace vorla
