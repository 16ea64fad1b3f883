#pragma once

#include "Editor/ElementID.h"
#include "Editor/SnapGuide.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace vorla {

class CanvasLayout;

// The lines a drag on the canvas may snap to, in canvas points: candidate x values (vertical lines) and y
// values (horizontal lines), each with the span of what produced it along the other axis. List order decides
// ties: among equally near candidates the earlier one wins. Duplicate positions are harmless.
//
// Every snap takes a tolerance in canvas points: a correction counts when its size is at most the tolerance.
// Rectangles are read by their minimum, middle and maximum lines, so a flipped rectangle snaps like its
// normalized form.
struct SnapTargets {
    struct Target {
        double position = 0;
        SnapGuide::Extent extent;
        friend bool operator==(const Target &, const Target &) = default;
    };

    struct SnappedPoint {
        QPointF point;
        QList<SnapGuide> guides;
    };
    struct SnappedMove {
        QPointF offset;
        QList<SnapGuide> guides;
    };
    struct SnappedScale {
        double scale = 1;
        QList<SnapGuide> guides;
    };

    QList<Target> xs;
    QList<Target> ys;

    SnapTargets() = default;
    // The canvas edges and centre, the grid's snap positions when it shows, then the left, centre and right
    // (top, middle, bottom) lines of every shown layer with a frame, in layout order; the excluded elements'
    // layers (a group's all) and reference images give none.
    SnapTargets(const CanvasLayout &layout, const QList<ElementID> &excluding, bool grid);

    // A copy with the point as one more target on each axis, spanning just the point.
    SnapTargets adding(QPointF point) const;

    // Each axis of the point snaps on its own.
    SnappedPoint snapPoint(QPointF point, double tolerance) const;
    // The drag offset corrected so that the nearest of the moved frame's left, centre and right lines (top,
    // middle and bottom) lies on a target.
    SnappedMove snapMove(const QRectF &frame, QPointF by, double tolerance) const;
    // The factor about the anchor that puts an edge of the frame on a target, the edge currently nearest its
    // line winning; edges within half a point of the anchor cannot scale and are ignored. The given factor,
    // without guides, when no edge is near a line; never a factor of 0 or less.
    SnappedScale snapScale(const QRectF &frame, QPointF around, double scale, double tolerance) const;
    // The value on the nearest line of its axis, or none when no line is within the tolerance.
    std::optional<double> snapEdge(double value, bool vertical, double tolerance) const;
    // One guide per target position on which a left, centre or right line (top, middle, bottom) of the rect
    // lies within 0.01 points, covering the rect and everything that produced that target; vertical guides
    // first, each axis sorted by position.
    QList<SnapGuide> guides(const QRectF &rect) const;

private:
    // The smallest correction target - value within the tolerance over all values and targets, the earlier
    // value and then the earlier target winning ties.
    static std::optional<double> nearest(const QList<double> &values, const QList<Target> &targets, double within);
};

} // namespace vorla
