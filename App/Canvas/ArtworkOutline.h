#pragma once

#include <QImage>

namespace vorla {

// The outline mask of a raster for outline mode: a band about two pixels wide along every edge of the
// artwork's coverage, as an 8-bit alpha image of the raster's size.
//
// Coverage is alpha of at least 4 in 255 (any alpha of at least 1/64). The band is the coverage dilated by
// the 3 × 3 square (radius 1, the eight neighbours) minus the coverage eroded by the same square, pixels
// beyond the edges counting as uncovered: so the band runs along the image's border too where the artwork
// touches it.
class ArtworkOutline {
public:
    ArtworkOutline() = delete;

    static QImage make(const QImage &image);
};

} // namespace vorla
