#pragma once

#include <QImage>

namespace vorla {

struct ParametricShape;

// Where a shape's fill or stroke paint shows: opaque black over the shape's drawing (its box grown by the
// stroke overhang and the blur margin), transparent elsewhere. The gradient preview masks with it.
class PaintRegion {
public:
    // `pixels` on the drawing's longer side. The stroke region is the band where the stroke lies (inside the
    // outline for an inside stroke, outside it for an outside one); the fill region leaves out whatever a
    // stroke that is not outside covers. A null image for a drawing without extent.
    static QImage of(const ParametricShape &shape, bool ofStroke, int pixels);
};

} // namespace vorla
