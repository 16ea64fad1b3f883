#pragma once

#include "Editor/ArtworkSizes.h"
#include "IconFormat/IconBundle.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace vorla {

// A picture with more pixels than the editor can decode and draw (Raster's limits): a paste or an added reference
// refuses it in these words, and a bundle opened with one is told which, while its file stays as it is. Told at
// once, so that the user never finds out at export.
struct OversizedPicture {
    QSize pixels;

    // The size of the picture the bytes hold when it is too large; none for a picture that fits and for anything
    // that is no picture (SVG and PDF draw at the size asked). Reads the picture's header only.
    static std::optional<OversizedPicture> of(const QByteArray &bytes);
    // What the window tells when the picture is refused.
    QString refusal() const;
    // What the window tells of a bundle holding such pictures, named in the order of their asset names; empty when
    // it holds none. `sizes` are the assets' measured sizes.
    static QString notice(const IconBundle &bundle, const ArtworkSizes &sizes);

    friend bool operator==(const OversizedPicture &, const OversizedPicture &) = default;
};

} // namespace vorla
