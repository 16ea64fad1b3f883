#pragma once

#include "Editor/ElementID.h"
#include "Shapes/PointPath.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QTransform>

#include <optional>
#include <utility>
#include <variant>

namespace vorla {

// The canvas's edit of one shape layer's path: the path in canvas points (y down) as the gesture leaves it,
// the selected point indices and where a click would insert a point. The document keeps the committed path;
// every gesture step starts again from the path the gesture began with.
struct PointEditing {
    LayerID layer;
    PointPath path;
    QSet<int> selected;
    std::optional<QPointF> addition;

    // A handle that is shown and can be grabbed.
    struct VisibleHandle {
        int index = 0;
        PointPath::Handle handle = PointPath::Handle::in;
        QPointF at;
    };
    // What a press lies on.
    struct HandleHit {
        int index = 0;
        PointPath::Handle handle = PointPath::Handle::in;
    };
    struct PointHit {
        int index = 0;
    };
    struct SegmentHit {
        int segment = 0;
        double t = 0;
        QPointF point;
    };
    using Hit = std::variant<HandleHit, PointHit, SegmentHit>;

    // The gestures; all but the marquee keep the path they began with.
    struct MovePoints {
        PointPath base;
        int anchor = 0;
        QPointF start;
    };
    struct MoveHandle {
        PointPath base;
        int index = 0;
        PointPath::Handle handle = PointPath::Handle::in;
        QPointF start;
        QPointF grab;
    };
    struct Bend {
        PointPath base;
        int index = 0;
        QPointF start;
        bool moved = false;
    };
    struct BendSegment {
        PointPath base;
        int segment = 0;
        double t = 0;
        QPointF start;
    };
    struct Marquee {
        QPointF start;
        QSet<int> base;
    };
    struct Nudge {
        PointPath base;
        QPointF offset;
    };
    using Drag = std::variant<MovePoints, MoveHandle, Bend, BendSegment, Marquee, Nudge>;

    struct Overlay {
        QPainterPath lines;
        QPainterPath points;
        QPainterPath selectedPoints;
        QPainterPath handles;
    };

    // The marks in view points for the canvas-to-view transform: the path and the lines to visible handles,
    // circles of radius 2.5 on the handles and 3.5 on the points (and on the addition).
    Overlay overlay(const QTransform &toView, double zoom) const;
    // For each selected point in ascending order: its in- and out-handle, then the neighbours' handles that
    // shape its segments; each present handle once.
    QList<VisibleHandle> visibleHandles() const;
    // The nearest visible handle within the tolerance (the earlier of equally near ones), else the nearest
    // point, else the nearest place on a segment.
    std::optional<Hit> hit(QPointF point, double tolerance) const;
    // The points in the rectangle, its minimum edges included and its maximum ones not.
    QSet<int> points(const QRectF &rect) const;

    // Where a point inserted on segment s at t goes: onto a grid line crossing the segment within 5 view
    // points (grid crossings first, then the strictly nearer), never within 6 view points of the segment's
    // ends; (t, the point at t) when nothing qualifies or snapping is off.
    static std::pair<double, QPointF> snappedAddition(const PointPath &path, int segment, double t, bool snapping,
                                                      double spacing, double scale);
};

} // namespace vorla
