#include "Shapes/ShapeArtwork.h"

#include "Shapes/ParametricShape.h"

namespace vorla {

QByteArray ShapeArtwork::drawn(const ParametricShape &shape) {
    // A profile of constant width is the same stroke, and the drawing writes a profiled stroke as its outline.
    ParametricShape outlined = shape;
    if (!outlined.stroke.profile)
        outlined.stroke.profile = WidthProfile({{0, 1}, {1, 1}});
    return outlined.svg();
}

QByteArray ShapeArtwork::drawn(const QByteArray &artwork) {
    const std::optional<ParametricShape> shape = ParametricShape::fromSvg(artwork);
    return shape ? drawn(*shape) : artwork;
}

} // namespace vorla
