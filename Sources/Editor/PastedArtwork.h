#pragma once

#include <QByteArray>
#include <QSizeF>

#include <optional>

namespace vorla {

// SVG or PNG artwork pasted from another application: the bytes become a new asset as they are, and the
// natural size was measured when the value was made, so it is always finite and greater than zero.
struct PastedArtwork {
    enum class Kind { svg, png };

    Kind kind = Kind::svg;
    QByteArray data;
    // In points: an SVG's own size, a PNG's pixel size.
    QSizeF size;

    // Measures the artwork; nothing when it has no finite size greater than zero (an SVG without a usable
    // width and height or view box, bytes that are no image).
    static std::optional<PastedArtwork> fromKind(Kind kind, const QByteArray &data);

    // Exact: QSizeF's own == is fuzzy.
    friend bool operator==(const PastedArtwork &a, const PastedArtwork &b);
};

} // namespace vorla
