#pragma once

#include <QPointF>
#include <Qt>

namespace vorla {

// Where the drawing tools and point editing put a point: on the drawing grid while snapping is on and Ctrl is
// not held, else on whole canvas points with the pixel grid, else where it is. Directions that Shift holds to
// 45-degree steps are not snapped to the grid.
struct ToolSnapping {
    bool snaps = true;
    bool snapsToPixels = true;
    double gridSpacing = 32;

    QPointF snapped(QPointF canvasPoint, Qt::KeyboardModifiers modifiers) const;

    // The vector held to the nearest multiple of 45 degrees, its length the projection onto that direction.
    static QPointF alongEighth(QPointF vector);
    static QPointF rounded(QPointF point);
};

} // namespace vorla
