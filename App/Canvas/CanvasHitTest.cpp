/*
 * Finds what lies under a canvas point by walking the layout's lists from their first entry, so
 * list order decides what counts as in front. The exact test checks the frame, then the raster;
 * the near test repeats both at probes around the point. Single picks, lists of hits and the step
 * to the layer behind are all built from these two.
 */
#include "App/Canvas/CanvasHitTest.h"

#include <cmath>
#include <numbers>

namespace vorla {

// The layout is held by reference and must outlive the hit test.
CanvasHitTest::CanvasHitTest(const CanvasLayout &layout, Rasters rasters, double scale)
    : m_layout(layout), m_rasters(std::move(rasters)), m_scale(scale) {}

bool CanvasHitTest::contains(const QRectF &rect, QPointF point) {
    const QRectF r = rect.normalized();
    // Half-open edges give a point on the border between two abutting frames to one of them, not
    // both.
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

bool CanvasHitTest::rasterCovers(const CanvasLayout::Item &item, QPointF point) const {
    const ArtworkRaster *raster = m_rasters ? m_rasters(item.id) : nullptr;
    if (!raster)
        return true;
    const QRectF frame = item.frame.normalized();
    if (frame.width() <= 0 || frame.height() <= 0)
        return false;
    // The raster is asked in fractions of the frame: x 30 in a frame from 10 to 50 becomes 0.5.
    return raster->covers(QPointF((point.x() - frame.left()) / frame.width(), (point.y() - frame.top()) / frame.height()));
}

bool CanvasHitTest::coversExactly(const CanvasLayout::Item &item, QPointF point) const {
    return !item.isHidden && contains(item.frame, point) && rasterCovers(item, point);
}

std::optional<ElementID> CanvasHitTest::element(QPointF point) const {
    for (const CanvasLayout::ReferenceItem &reference : m_layout.references())
        if (!reference.isHidden && !reference.isLocked && contains(reference.frame, point))
            return ElementID(reference.id);
    for (const CanvasLayout::Item &item : m_layout.items())
        if (coversExactly(item, point))
            return ElementID(item.id);
    // A separate pass, so that an exact hit further back wins over a near miss in front.
    for (const CanvasLayout::Item &item : m_layout.items())
        if (isNear(item, point))
            return ElementID(item.id);
    return std::nullopt;
}

bool CanvasHitTest::isNear(const CanvasLayout::Item &item, QPointF point) const {
    if (item.isHidden)
        return false;
    // The reach stays the same on screen at each zoom: at scale 2 it is 2.5 canvas points.
    const double t = tolerance / m_scale;
    // No probe lies further than t from the point, so outside the widened frame none can hit.
    if (!contains(item.frame.normalized().adjusted(-t, -t, t, t), point))
        return false;
    // Two rings of eight probes, the inner ring first; probes outside the item's frame are skipped.
    for (const double ring : {0.5 * t, t}) {
        for (int k = 0; k < 8; ++k) {
            const double angle = k * std::numbers::pi / 4;
            const QPointF probe = point + ring * QPointF(std::cos(angle), std::sin(angle));
            if (contains(item.frame, probe) && rasterCovers(item, probe))
                return true;
        }
    }
    return false;
}

QList<LayerID> CanvasHitTest::layers(QPointF point) const {
    QList<LayerID> exact;
    for (const CanvasLayout::Item &item : m_layout.items())
        if (coversExactly(item, point))
            exact.append(item.id);
    QList<LayerID> found = exact;
    for (const CanvasLayout::Item &item : m_layout.items())
        if (!exact.contains(item.id) && isNear(item, point))
            found.append(item.id);
    return found;
}

std::optional<ElementID> CanvasHitTest::layerBehind(const Selection &selection, QPointF point) const {
    const QList<LayerID> hits = layers(point);
    if (hits.isEmpty())
        return std::nullopt;
    if (const auto single = selection.single())
        if (const LayerID *layer = single->layerID())
            if (const qsizetype i = hits.indexOf(*layer); i >= 0)
                return ElementID(hits[(i + 1) % hits.size()]);
    return ElementID(hits.first());
}

} // namespace vorla
