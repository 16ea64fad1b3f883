#pragma once

#include <QByteArray>

namespace vorla {

struct ParametricShape;

// Our own shapes as the SVG library is given them to draw. The library's stroker folds a stroke that reaches past
// the outline's bends (past a corner's radius on its inner side, or past the middle of the shape) into crossed
// lines and holes, and draws nothing at all for the widest strokes. So such a stroke is drawn as the area it covers
// (StrokeArea.h): its outline, or the shape's own area for an inside stroke that reaches its middle; a stroke the
// library draws right stays as written. The clip or mask of its position stays. The asset's own bytes stay as they
// were written.
class ShapeArtwork {
public:
    // The shape's SVG with its stroke drawn right, without the metadata that only editing reads.
    static QByteArray drawn(const ParametricShape &shape);
    // drawn() of the shape that untouched shape asset bytes describe; any other bytes unchanged.
    static QByteArray drawn(const QByteArray &artwork);
};

} // namespace vorla
