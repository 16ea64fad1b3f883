#pragma once

#include <QPainterPath>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace vorla {

// The background of one row of the layer list: a selected, expanded group and its layers read as one rounded
// block, the group receiving a drop as another, and the hover fill of an unselected row outside a block. The
// selection highlight of a selected row is drawn the same way, rounded and inset.
struct LayerRowBackground {
    // Where a row stands in a block.
    enum class Block { none, single, top, middle, bottom };

    // Inset from the row's left and right edges, and the radius of a block's rounded ends.
    static constexpr double inset = 10;
    static constexpr double radius = 7;

    Block block = Block::none;
    Block dropBlock = Block::none;
    bool isHovered = false;
    bool isSelected = false;

    // A rectangle whose two top corners take `top` and two bottom corners `bottom` as radii.
    static QPainterPath path(const QRectF &rect, double top, double bottom);

    void paint(QPainter &painter, const QRectF &row, const QPalette &palette) const;

    friend bool operator==(const LayerRowBackground &, const LayerRowBackground &) = default;
};

} // namespace vorla
