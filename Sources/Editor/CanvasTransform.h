#pragma once

#include <QPointF>
#include <QRectF>

namespace vorla {

// One move and scale of elements on the canvas: a canvas point p goes to offset + anchor + (p - anchor) * scale.
// Every drag, corner scale, nudge, alignment and duplicate offset is expressed as one. The fields are stored
// as given; whether a scale can be used is decided by the builder that turns the transform into commands.
struct CanvasTransform {
    double scale = 1;
    // The point that the scale keeps in place, in canvas points.
    QPointF anchor;
    // Applied after the scale, in canvas points.
    QPointF offset;

    // Scale 1 about (0, 0), moved by the vector.
    static CanvasTransform move(QPointF by) { return CanvasTransform{1, QPointF(), by}; }

    // Exactly scale 1 and no offset; the anchor then makes no difference.
    bool isIdentity() const { return scale == 1 && offset.x() == 0 && offset.y() == 0; }

    QPointF apply(QPointF point) const;
    // The origin mapped like a point; width and height multiplied by the scale.
    QRectF apply(const QRectF &rect) const;

    // Exact: QPointF's own == is fuzzy, and a transform by a hair is still a transform.
    friend bool operator==(const CanvasTransform &a, const CanvasTransform &b);
};

} // namespace vorla
