/*
 * Paints the background of one list row as stacked fills of the accent colour. paint insets the
 * row, then lays the drop block, the selection block or hover, and the selected row's highlight
 * over each other. Each shape becomes a pair of corner radii, from which path builds the outline.
 * Rows are painted one at a time, so a block looks whole because neighbouring rows meet with
 * straight edges.
 */
#include "App/Sidebar/LayerRowBackground.h"

#include "App/Shell/Theme.h"

#include <QPainter>

namespace vorla {

namespace {

struct Radii {
    double top;
    double bottom;
};

// Only the outer ends of a block are round: a top row gives {7, 0}, a bottom row {0, 7}, and a
// middle row {0, 0}.
Radii radiiOf(LayerRowBackground::Block block) {
    using Block = LayerRowBackground::Block;
    constexpr double r = LayerRowBackground::radius;
    switch (block) {
    case Block::single:
        return {r, r};
    case Block::top:
        return {r, 0};
    case Block::bottom:
        return {0, r};
    case Block::none:
    case Block::middle:
        break;
    }
    return {0, 0};
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// Walks clockwise from the end of the top left corner; each arc sweeps -90 degrees, which is
// clockwise in Qt. With left 10, right 190 and a top radius of 7, the path starts at x = 17 and
// the first arc takes it from x = 183 to x = 190.
QPainterPath LayerRowBackground::path(const QRectF &rect, double top, double bottom) {
    const double l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();
    // A corner of radius 0 is a plain corner: arcTo would skip an empty rectangle without reaching it.
    auto corner = [](QPainterPath &path, const QPointF &point, double radius, const QRectF &box, double start) {
        if (radius > 0)
            path.arcTo(box, start, -90);
        else
            path.lineTo(point);
    };
    QPainterPath path;
    path.moveTo(l + top, t);
    corner(path, {r, t}, top, QRectF(r - 2 * top, t, 2 * top, 2 * top), 90);
    corner(path, {r, b}, bottom, QRectF(r - 2 * bottom, b - 2 * bottom, 2 * bottom, 2 * bottom), 0);
    corner(path, {l, b}, bottom, QRectF(l, b - 2 * bottom, 2 * bottom, 2 * bottom), 270);
    corner(path, {l, t}, top, QRectF(l, t, 2 * top, 2 * top), 180);
    path.closeSubpath();
    return path;
}

// The order of the fills matters: the translucent blocks come first and the opaque accent of a
// selected row last, covering them. Hover is left out inside a block and on a selected row.
void LayerRowBackground::paint(QPainter &painter, const QRectF &row, const QPalette &palette) const {
    const QRectF rect = row.adjusted(inset, 0, -inset, 0);
    const QColor accent = Theme::accent(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    auto fill = [&](Block shape, const QColor &color) {
        const Radii radii = radiiOf(shape);
        painter.fillPath(path(rect, radii.top, radii.bottom), color);
    };
    if (dropBlock != Block::none)
        fill(dropBlock, withAlpha(accent, 0.18));
    if (block != Block::none)
        fill(block, withAlpha(accent, 0.16));
    else if (isHovered && !isSelected)
        fill(Block::single, withAlpha(palette.color(QPalette::Text), 0.07));
    // The selected row itself: the group row opening a block keeps its straight bottom edge.
    if (isSelected)
        fill(block == Block::top || block == Block::middle || block == Block::bottom ? block : Block::single, accent);
    painter.restore();
}

} // namespace vorla
