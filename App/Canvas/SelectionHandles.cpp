/*
 * Finds which corner handle or edge band of the selection lies under the pointer. Corners are
 * given in canvas points and mapped to the view before the test, while bands are built directly
 * from a frame in view points.
 */
#include "App/Canvas/SelectionHandles.h"

#include "App/Canvas/CanvasHitTest.h"

#include <algorithm>
#include <cmath>

namespace vorla {

QPointF SelectionHandles::corner(const QRectF &frame, int index) {
    const QRectF f = frame.normalized();
    // Index 2 is even and not below 2, so it gives left and bottom.
    return QPointF(index % 2 == 0 ? f.left() : f.right(), index < 2 ? f.top() : f.bottom());
}

std::optional<SelectionHandles::Handle> SelectionHandles::handleAt(const QRectF &canvasFrame, const Viewport &viewport,
                                                                   QPointF view) {
    for (int index = 0; index < 4; ++index) {
        const QPointF canvasCorner = corner(canvasFrame, index);
        // An empty rectangle carries the single point through the viewport's rectangle mapping.
        const QPointF viewCorner = viewport.viewRect(QRectF(canvasCorner, QSizeF())).topLeft();
        // Measured in view points, so the reach is the same at every zoom. The opposite corner is
        // 3 - index: 1, top-right, pairs with 2, bottom-left.
        if (std::abs(viewCorner.x() - view.x()) <= handleReach && std::abs(viewCorner.y() - view.y()) <= handleReach)
            return Handle{index, canvasCorner, corner(canvasFrame, 3 - index)};
    }
    return std::nullopt;
}

QRectF SelectionHandles::band(const QRectF &viewFrame, StretchEdge edge) {
    const QRectF f = viewFrame.normalized();
    const double across = bandWidth / 2;
    // An edge of 100 leaves 100 - 18 = 82 between the handles; one of 15 gives 0 rather than a
    // negative length.
    const double along = std::max(0.0, (edge.isVertical() ? f.height() : f.width()) - 2 * handleReach);
    switch (edge) {
    case StretchEdge::left: return QRectF(f.left() - across, f.top() + handleReach, bandWidth, along);
    case StretchEdge::right: return QRectF(f.right() - across, f.top() + handleReach, bandWidth, along);
    case StretchEdge::top: return QRectF(f.left() + handleReach, f.top() - across, along, bandWidth);
    case StretchEdge::bottom: return QRectF(f.left() + handleReach, f.bottom() - across, along, bandWidth);
    }
    return {};
}

std::optional<StretchEdge> SelectionHandles::edgeAt(const QRectF &viewFrame, QPointF view) {
    for (const StretchEdge edge : {StretchEdge::left, StretchEdge::right, StretchEdge::top, StretchEdge::bottom})
        if (CanvasHitTest::contains(band(viewFrame, edge), view))
            return edge;
    return std::nullopt;
}

} // namespace vorla
