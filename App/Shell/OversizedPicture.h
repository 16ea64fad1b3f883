#pragma once

#include "Editor/ArtworkSizes.h"
#include "IconFormat/IconBundle.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace vorla {

// A picture larger than the editor can decode and draw (Raster's limits): more pixels than it can hold, or a file
// larger than it reads. A paste or an added reference refuses it in these words, and a bundle opened with one is
// told which, while its file stays as it is. Told at once, so that the user never finds out at export.
struct OversizedPicture {
    // Of a picture with too many pixels: its size; empty for a file refused by its size alone.
    QSize pixels;
    // Of a file larger than a picture's may be: its size in bytes; 0 otherwise.
    qint64 fileBytes = 0;

    // The size of the file or picture the bytes hold when it is too large; none for a picture that fits and for
    // anything within the file limit that is no picture (SVG and PDF draw at the size asked). Reads the picture's
    // header only.
    static std::optional<OversizedPicture> of(const QByteArray &bytes);
    // A file of `byteCount` bytes when that is more than a picture's file may have, before any of it is read.
    static std::optional<OversizedPicture> ofFile(qint64 byteCount);
    // The asset when the bundle's picture under that name is too large to draw by its measured size.
    static std::optional<OversizedPicture> ofAsset(const IconBundle &bundle, const AssetName &name,
                                                   const ArtworkSizes &sizes);

    // What the window tells when the picture is refused.
    QString refusal() const;
    // What is told beside a layer whose picture this is: why the canvas shows nothing for it.
    QString notDrawn() const;
    // What the window tells of a bundle holding such pictures, named in the order of their asset names; empty when
    // it holds none. `sizes` are the assets' measured sizes.
    static QString notice(const IconBundle &bundle, const ArtworkSizes &sizes);

    friend bool operator==(const OversizedPicture &, const OversizedPicture &) = default;

private:
    // "it has … pixels, and a picture can have up to …", or the same of the file's size.
    QString reason() const;
};

} // namespace vorla
