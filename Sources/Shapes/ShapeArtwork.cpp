#include "Shapes/ShapeArtwork.h"

#include "Shapes/ParametricShape.h"
#include "Shapes/StrokeArea.h"

namespace vorla {

QByteArray ShapeArtwork::drawn(const ParametricShape &shape) {
    const ParametricShape sane = shape.sanitized();
    const ParametricShape::Paints paints = sane.effectivePaints();
    if (sane.drawnBlur() || !paints.stroke)
        return sane.drawingSvg();
    // Inside and outside strokes are drawn twice as wide; the half on the wrong side is clipped or masked away.
    const double width =
        paints.strokePosition == ParametricShape::StrokePosition::center ? sane.stroke.width : 2 * sane.stroke.width;
    ParametricShape drawn = sane;
    bool outlined = false;
    switch (StrokeArea::form(sane.path(), width, sane.stroke, paints.strokePosition, sane.isClosed())) {
    case StrokeArea::Form::stroked:
        // An outside stroke is drawn from its outline with the shape cut out: the library's mask costs a hundred
        // times the fill.
        outlined = paints.strokePosition == ParametricShape::StrokePosition::outside;
        break;
    case StrokeArea::Form::shapeArea:
        // Without a fill beneath, the stroke is the shape filled with the stroke's paint; an inside stroke reaches no
        // farther than the shape, so the drawing covers the same box.
        if (!paints.fill) {
            drawn.paints = ParametricShape::Paints{paints.stroke, std::nullopt, paints.strokePosition};
            break;
        }
        [[fallthrough]];
    case StrokeArea::Form::outline:
        outlined = true;
        break;
    }
    // A profile of constant width is the same stroke, and the drawing writes a profiled stroke as its outline.
    if (outlined && !drawn.stroke.profile)
        drawn.stroke.profile = WidthProfile({{0, 1}, {1, 1}});
    return drawn.drawingSvg();
}

QByteArray ShapeArtwork::drawn(const QByteArray &artwork) {
    const std::optional<ParametricShape> shape = ParametricShape::fromSvg(artwork);
    return shape ? drawn(*shape) : artwork;
}

} // namespace vorla
