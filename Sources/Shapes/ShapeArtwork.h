#pragma once

#include <QByteArray>

namespace vorla {

struct ParametricShape;

// Our own shapes as the SVG library is given them to draw. The library's stroker folds a stroke that reaches past
// the outline's bends (past a corner's radius on its inner side, or past the middle of the shape) into crossed
// lines and holes, and draws nothing at all for the widest strokes. So a uniform stroke is drawn from its outline
// (StrokeOutline.h), as a profiled stroke always is; the clip or mask of its position stays. The asset's own bytes
// stay as they were written.
class ShapeArtwork {
public:
    // The shape's SVG with its stroke as a filled outline.
    static QByteArray drawn(const ParametricShape &shape);
    // drawn() of the shape that untouched shape asset bytes describe; any other bytes unchanged.
    static QByteArray drawn(const QByteArray &artwork);
};

} // namespace vorla
