/*
 * Collects the lines that dragged geometry can snap to and works out the snapped result, with the
 * guides to draw for it. Construction gathers targets from the canvas, the optional grid and the
 * visible items into xs, lines of constant x, and ys, lines of constant y. Point and move snapping
 * correct each axis separately through nearest(), whereas scaling must settle on one factor for
 * both axes. Guides are computed afterwards from the snapped geometry with the small onLine
 * distance, not the tolerance.
 */
#include "Editor/SnapTargets.h"
#include "IconFormat/IconCanvas.h"

#include "Editor/CanvasLayout.h"
#include "Editor/IconGrid.h"

#include <QSet>

#include <cmath>
#include <map>

namespace vorla {

namespace {

// Lines closer than this to a target are on it, whatever the snapping tolerance: guides show where a snap
// landed, not where one could.
constexpr double onLine = 0.01;

// An edge this close to the anchor barely moves with the scale, so snapping it would need a wild factor.
constexpr double anchorSlack = 0.5;

// The x values of the rect's left, centre and right lines.
QList<double> xLines(const QRectF &rect) {
    return {rect.left(), rect.center().x(), rect.right()};
}

// The y values of the rect's top, middle and bottom lines.
QList<double> yLines(const QRectF &rect) {
    return {rect.top(), rect.center().y(), rect.bottom()};
}

void appendGuides(SnapGuide::Axis axis, const QList<double> &lines, SnapGuide::Extent span,
                  const QList<SnapTargets::Target> &targets, QList<SnapGuide> &guides) {
    // Keyed by target position, so several lines or targets at one position share a guide, and
    // guides come out in ascending order. A rect spanning y 20 to 40 on a target spanning 60 to 90
    // gives a guide from 20 to 90.
    std::map<double, SnapGuide::Extent> extents;
    for (double line : lines) {
        for (const SnapTargets::Target &target : targets) {
            // The negated test also turns away NaN, which as a key would upset the map's ordering.
            if (!(std::abs(target.position - line) < onLine))
                continue;
            const auto found = extents.find(target.position);
            const SnapGuide::Extent current = found == extents.end() ? span : found->second;
            extents.insert_or_assign(target.position, current.united(target.extent));
        }
    }
    for (const auto &[position, extent] : extents)
        guides.append(SnapGuide{axis, position, extent});
}

} // namespace

SnapTargets::SnapTargets(const CanvasLayout &layout, const QList<ElementID> &excluding, bool grid) {
    QList<double> base{0, IconCanvas::side / 2, IconCanvas::side};
    if (grid)
        base.append(IconGrid::snapPositions());
    for (double position : base) {
        xs.append(Target{position, {0, IconCanvas::side}});
        ys.append(Target{position, {0, IconCanvas::side}});
    }
    // Items being dragged must not be targets, or the geometry would snap to its own old position.
    QSet<LayerID> dragged;
    for (const ElementID &element : excluding) {
        for (const CanvasLayout::Item &item : layout.itemsOf(element))
            dragged.insert(item.id);
    }
    for (const CanvasLayout::Item &item : layout.items()) {
        if (item.isHidden || item.frame.width() == 0 || item.frame.height() == 0 || dragged.contains(item.id))
            continue;
        const QRectF frame = item.frame.normalized();
        const SnapGuide::Extent down{frame.top(), frame.bottom()};
        const SnapGuide::Extent across{frame.left(), frame.right()};
        for (double x : xLines(frame))
            xs.append(Target{x, down});
        for (double y : yLines(frame))
            ys.append(Target{y, across});
    }
}

SnapTargets SnapTargets::adding(QPointF point) const {
    SnapTargets result = *this;
    // The extent has no length, so a guide through this target reaches just as far as the point.
    result.xs.append(Target{point.x(), {point.y(), point.y()}});
    result.ys.append(Target{point.y(), {point.x(), point.x()}});
    return result;
}

std::optional<double> SnapTargets::nearest(const QList<double> &values, const QList<Target> &targets, double within) {
    std::optional<double> best;
    for (double value : values) {
        for (const Target &target : targets) {
            const double correction = target.position - value;
            // NaN fails the first test; an infinite correction, possible under an infinite
            // tolerance, fails the second.
            if (!(std::abs(correction) <= within) || !std::isfinite(correction))
                continue;
            // The sign is kept for the caller to add; on a tie the first one found stays. Values
            // 10 and 50 with targets 12 and 49 within 3 give 2, then -1, so -1 is returned.
            if (!best || std::abs(correction) < std::abs(*best))
                best = correction;
        }
    }
    return best;
}

SnapTargets::SnappedPoint SnapTargets::snapPoint(QPointF point, double tolerance) const {
    const QPointF snapped(point.x() + nearest({point.x()}, xs, tolerance).value_or(0),
                          point.y() + nearest({point.y()}, ys, tolerance).value_or(0));
    return {snapped, guides(QRectF(snapped, QSizeF(0, 0)))};
}

SnapTargets::SnappedMove SnapTargets::snapMove(const QRectF &frame, QPointF by, double tolerance) const {
    const QRectF moved = frame.normalized().translated(by);
    // The offset is the whole move, not the correction alone: lines at 17, 27 and 37 after a move
    // of 7, with a target at 29 and a tolerance of 3, give 7 + 2 = 9.
    const QPointF offset(by.x() + nearest(xLines(moved), xs, tolerance).value_or(0),
                         by.y() + nearest(yLines(moved), ys, tolerance).value_or(0));
    return {offset, guides(frame.translated(offset))};
}

SnapTargets::SnappedScale SnapTargets::snapScale(const QRectF &frame, QPointF around, double scale,
                                                 double tolerance) const {
    const QRectF rect = frame.normalized();
    struct Edge {
        double value;
        double anchor;
        const QList<Target> *targets;
    };
    const Edge edges[] = {{rect.left(), around.x(), &xs},
                          {rect.right(), around.x(), &xs},
                          {rect.top(), around.y(), &ys},
                          {rect.bottom(), around.y(), &ys}};
    std::optional<double> bestFactor;
    double bestError = 0;
    for (const Edge &edge : edges) {
        const double distance = edge.value - edge.anchor;
        if (!(std::abs(distance) > anchorSlack))
            continue;
        for (const Target &target : *edge.targets) {
            const double error = std::abs(target.position - (edge.anchor + scale * distance));
            if (!(error <= tolerance))
                continue;
            // The factor that lands this edge on the target: with the anchor at 0, an edge at 100,
            // scale 1.48 and a target at 150, the error is 2 and the factor 1.5.
            const double factor = (target.position - edge.anchor) / distance;
            const bool better = bestFactor ? error < bestError : std::isfinite(error);
            // A factor of zero or less would collapse or mirror the rect about the anchor.
            if (better && factor > 0) {
                bestFactor = factor;
                bestError = error;
            }
        }
    }
    if (!bestFactor)
        return {scale, {}};
    const double f = *bestFactor;
    const QRectF scaled(around.x() + (rect.x() - around.x()) * f, around.y() + (rect.y() - around.y()) * f,
                        rect.width() * f, rect.height() * f);
    return {f, guides(scaled)};
}

std::optional<double> SnapTargets::snapEdge(double value, bool vertical, double tolerance) const {
    const std::optional<double> correction = nearest({value}, vertical ? xs : ys, tolerance);
    // An empty result tells no target in reach apart from an edge already on one, which returns
    // its own value.
    if (!correction)
        return std::nullopt;
    return value + *correction;
}

QList<SnapGuide> SnapTargets::guides(const QRectF &rect) const {
    const QRectF normal = rect.normalized();
    QList<SnapGuide> result;
    appendGuides(SnapGuide::Axis::vertical, xLines(normal), {normal.top(), normal.bottom()}, xs, result);
    appendGuides(SnapGuide::Axis::horizontal, yLines(normal), {normal.left(), normal.right()}, ys, result);
    return result;
}

} // namespace vorla
