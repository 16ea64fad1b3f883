#pragma once

#include "App/Canvas/StretchEdge.h"
#include "Editor/Viewport.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace vorla {

// Where the selection's scale handles and stretch bands lie, for the pointer in view points.
class SelectionHandles {
public:
    // A corner within 9 view points on both axes, tried top-left, top-right, bottom-left, bottom-right.
    struct Handle {
        // 0 to 3 in that order.
        int index = 0;
        QPointF corner;
        QPointF opposite;
    };

    static constexpr double handleReach = 9;
    static constexpr double bandWidth = 10;

    // The corners of a canvas frame in handle order.
    static QPointF corner(const QRectF &frame, int index);
    static std::optional<Handle> handleAt(const QRectF &canvasFrame, const Viewport &viewport, QPointF view);
    // The band 10 points across an edge of the frame in view points, starting 9 points after its corner and
    // ending 9 before the other (never shorter than 0).
    static QRectF band(const QRectF &viewFrame, StretchEdge edge);
    // The first band, in the order left, right, top, bottom, that holds the view point.
    static std::optional<StretchEdge> edgeAt(const QRectF &viewFrame, QPointF view);
};

} // namespace vorla
