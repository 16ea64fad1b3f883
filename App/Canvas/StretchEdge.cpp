/*
 * Computes the frame that a dragged edge produces and, in anchor(), the unit point which that
 * resize leaves in place.
 */
#include "App/Canvas/StretchEdge.h"

#include <algorithm>

namespace vorla {

double StretchEdge::coordinate(const QRectF &frame) const {
    switch (m_value) {
    case left: return frame.left();
    case right: return frame.right();
    case top: return frame.top();
    case bottom: return frame.bottom();
    }
    return 0;
}

QRectF StretchEdge::stretch(const QRectF &frame, double to, bool symmetric) const {
    const double lo = isVertical() ? frame.left() : frame.top();
    const double hi = isVertical() ? frame.right() : frame.bottom();
    const double middle = (lo + hi) / 2;
    double low = lo;
    double high = hi;
    if (m_value == left || m_value == top) {
        // The limit applies before the other side is derived. For a left edge on 10 to 50 dragged
        // to 60, low stops at 49 and high stays 50; when symmetric, low stops at 29.5 and high
        // mirrors it about 30 to 30.5.
        low = std::min(to, symmetric ? middle - 0.5 : hi - 1);
        high = symmetric ? 2 * middle - low : hi;
    } else {
        // The mirror case for right and bottom, where the minimum size is a lower limit on high.
        high = std::max(to, symmetric ? middle + 0.5 : lo + 1);
        low = symmetric ? 2 * middle - high : lo;
    }
    if (isVertical())
        return QRectF(low, frame.top(), high - low, frame.height());
    return QRectF(frame.left(), low, frame.width(), high - low);
}

QPointF StretchEdge::anchor(bool symmetric) const {
    if (symmetric)
        return {0.5, 0.5};
    switch (m_value) {
    case left: return {1, 0.5};
    case right: return {0, 0.5};
    case top: return {0.5, 1};
    case bottom: return {0.5, 0};
    }
    return {0.5, 0.5};
}

} // namespace vorla
