#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vorla {

// The zoom and pan of the canvas view: the canvas point p shows at the view point origin + p × scale.
//
// Invariant: scale lies within minimumScale...maximumScale (every way of making or changing a viewport
// clamps it), so the mapping is always invertible. Compared exactly.
struct Viewport {
    static constexpr double minimumScale = 0.02;
    static constexpr double maximumScale = 64;
    // The share of the smaller available view side the canvas fills when fitted.
    static constexpr double fitFraction = 0.57;

    double scale = 1;
    QPointF origin;

    // A scale that is not a number counts as the smallest.
    Viewport(double scale, QPointF origin);

    static double clampedScale(double scale);

    // The canvas centred horizontally, and vertically in the part of the view below the top inset.
    static Viewport centered(QSizeF viewSize, double topInset, double scale);
    static Viewport fitting(QSizeF viewSize, double topInset);

    // Zooms keeping the canvas point under the view point where it is, also when the clamp stops the zoom.
    void zoomBy(double factor, QPointF around);
    void zoomTo(double scale, QPointF around);
    void pan(QPointF by);

    QPointF canvasPoint(QPointF viewPoint) const;
    QRectF viewRect(const QRectF &canvasRect) const;

    friend bool operator==(const Viewport &a, const Viewport &b) {
        return a.scale == b.scale && a.origin.x() == b.origin.x() && a.origin.y() == b.origin.y();
    }
};

} // namespace vorla
