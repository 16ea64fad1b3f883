#pragma once

#include <QPointF>
#include <QRectF>

namespace vorla {

// An edge of one layer's frame that a stretch drag moves, in canvas points (y down).
class StretchEdge {
public:
    enum Value { left, right, top, bottom };
    constexpr StretchEdge(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Whether the edge is a vertical line (it moves along x).
    constexpr bool isVertical() const { return m_value == left || m_value == right; }
    // The edge's coordinate on the frame.
    double coordinate(const QRectF &frame) const;
    // The frame with this edge moved to `to`, never closer than 1 point to the opposite edge; symmetric moves
    // the opposite edge the other way and keeps at least 1 point in all. The other axis is kept.
    QRectF stretch(const QRectF &frame, double to, bool symmetric) const;
    // The point of the frame that stays in place, in unit coordinates of the frame: the middle of the opposite
    // edge, or the centre when symmetric.
    QPointF anchor(bool symmetric) const;

private:
    Value m_value;
};

} // namespace vorla
