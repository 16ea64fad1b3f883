/*
 * Puts the scale about an anchor, then the offset, into numbers.
 */
#include "Editor/CanvasTransform.h"

namespace vorla {

QPointF CanvasTransform::apply(QPointF point) const {
    // With scale 2, anchor x 10 and offset x 5, x 12 gives 5 + 10 + (12 - 10) * 2 = 19.
    return QPointF(offset.x() + anchor.x() + (point.x() - anchor.x()) * scale,
                   offset.y() + anchor.y() + (point.y() - anchor.y()) * scale);
}

QRectF CanvasTransform::apply(const QRectF &rect) const {
    return QRectF(apply(rect.topLeft()), QSizeF(rect.width() * scale, rect.height() * scale));
}

bool operator==(const CanvasTransform &a, const CanvasTransform &b) {
    return a.scale == b.scale && a.anchor.x() == b.anchor.x() && a.anchor.y() == b.anchor.y() &&
           a.offset.x() == b.offset.x() && a.offset.y() == b.offset.y();
}

} // namespace vorla
