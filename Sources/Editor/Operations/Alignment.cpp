/*
 * Turns aligning and distributing into move commands. Both operations read the elements' frames
 * from the layout, work out a distance along one axis for each, and hand the list to a shared step
 * that drops negligible moves and builds one batch. Elements without a frame are left out from the
 * start and do not affect the result. The pixel grid only alters the target positions, before the
 * distances are taken.
 */
#include "Editor/Operations/Alignment.h"
#include "IconFormat/IconCanvas.h"

#include "Editor/CanvasLayout.h"
#include "Editor/GeometryRounding.h"
#include "Editor/Operations/Transform.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// In points, and equal to the step that translations are rounded to, so a smaller move would
// hardly survive the rounding.
constexpr double noMove = 0.0001;

struct Framed {
    ElementID element;
    QRectF frame;
};

struct Move {
    ElementID element;
    QPointF by;
};

// The elements with a frame, each with its frame running from its minimum to its maximum corner.
QList<Framed> framed(const QList<ElementID> &elements, const CanvasLayout &layout) {
    QList<Framed> result;
    for (const ElementID &element : elements) {
        // Normalizing makes left and top the minimum even for a frame of negative size, which the
        // edge and length calculations rely on.
        if (const std::optional<QRectF> frame = layout.frame(element))
            result.append(Framed{element, frame->normalized()});
    }
    return result;
}

// Unlike QRectF::united, a frame of zero size still counts with its position.
QRectF united(const QList<Framed> &items) {
    // Needs at least one item; alignCommand returns before calling this with an empty list.
    double left = items.front().frame.left(), top = items.front().frame.top();
    double right = items.front().frame.right(), bottom = items.front().frame.bottom();
    for (const Framed &item : items) {
        left = std::min(left, item.frame.left());
        top = std::min(top, item.frame.top());
        right = std::max(right, item.frame.right());
        bottom = std::max(bottom, item.frame.bottom());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

double line(const QRectF &frame, Align align) {
    switch (align) {
    case Align::left:
        return frame.left();
    case Align::center:
        return frame.center().x();
    case Align::right:
        return frame.right();
    case Align::top:
        return frame.top();
    case Align::middle:
        return frame.center().y();
    case Align::bottom:
        return frame.bottom();
    }
    return 0;
}

// Every element moves, or none does; moves of a hair or less are no moves.
std::optional<EditorCommand> moveCommand(const EditorDocument &document, const QList<Move> &moves,
                                         const Appearance &appearance) {
    std::vector<EditorCommand> commands;
    for (const Move &move : moves) {
        // Skipped before a command is asked for, so an element that cannot be moved does not block
        // the others as long as it is already in place.
        if (std::abs(move.by.x()) <= noMove && std::abs(move.by.y()) <= noMove)
            continue;
        std::optional<EditorCommand> command =
            transformCommand(document, move.element, CanvasTransform::move(move.by), appearance);
        if (!command)
            return std::nullopt;
        commands.push_back(std::move(*command));
    }
    return EditorCommand::batchOrNone(std::move(commands));
}

} // namespace

std::optional<EditorCommand> alignCommand(const EditorDocument &document, const QList<ElementID> &elements, Align align,
                                          const CanvasLayout &layout, bool onPixelGrid) {
    const QList<Framed> items = framed(elements, layout);
    if (items.isEmpty())
        return std::nullopt;
    // A single element's own union would give a distance of zero, so it is aligned to the canvas
    // instead.
    const QRectF reference = items.size() == 1 ? QRectF(0, 0, IconCanvas::side, IconCanvas::side) : united(items);
    double target = line(reference, align);
    const bool isEdge = align != Align::center && align != Align::middle;
    if (onPixelGrid && isEdge) {
        // An element that already lies on the line but cannot move would be left off the grid line alone.
        const QPointF probe = align.isHorizontal() ? QPointF(1, 0) : QPointF(0, 1);
        // Only elements already on the line are probed, with a trial move of one point whose
        // command is discarded. Those off the line have to move anyway, and moveCommand gives up
        // if one of them cannot.
        const bool allMovable = std::ranges::all_of(items, [&](const Framed &item) {
            return std::abs(line(item.frame, align) - target) >= noMove ||
                   transformCommand(document, item.element, CanvasTransform::move(probe), layout.appearance())
                       .has_value();
        });
        if (allMovable)
            target = roundedToHalf(target);
    }
    QList<Move> moves;
    for (const Framed &item : items) {
        double distance = target - line(item.frame, align);
        if (onPixelGrid && !isEdge) {
            // For centre lines the left or top edge is put on the grid, not the centre. A frame at
            // 10 with width 25.5 and target 512 would start at 499.25; that rounds to 499.5, so
            // the distance becomes 489.5 and the centre lands on 512.25.
            const double minimum = align.isHorizontal() ? item.frame.left() : item.frame.top();
            distance = roundedToHalf(minimum + distance) - minimum;
        }
        moves.append(Move{item.element, align.isHorizontal() ? QPointF(distance, 0) : QPointF(0, distance)});
    }
    return moveCommand(document, moves, layout.appearance());
}

std::optional<EditorCommand> distributeCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                               Distribute distribute, const CanvasLayout &layout, bool onPixelGrid) {
    const bool horizontally = distribute == Distribute::horizontally;
    const auto minimum = [&](const QRectF &frame) { return horizontally ? frame.left() : frame.top(); };
    const auto length = [&](const QRectF &frame) { return horizontally ? frame.width() : frame.height(); };
    QList<Framed> items = framed(elements, layout);
    // The stable sort keeps elements with the same minimum in the order they were given.
    std::ranges::stable_sort(items, {}, [&](const Framed &item) { return minimum(item.frame); });
    if (items.size() < 3)
        return std::nullopt;
    const double start = minimum(items.front().frame);
    // The span ends at the far edge of the element that starts last, which is what keeps that
    // element in place.
    const double end = horizontally ? items.back().frame.right() : items.back().frame.bottom();
    double total = 0;
    for (const Framed &item : items)
        total += length(item.frame);
    // Lengths 10, 20 and 10 between 0 and 100 leave a gap of (100 - 40) / 2 = 30, so the elements
    // start at 0, 40 and 90. The gap is negative when the lengths add up to more than the span,
    // and the elements then overlap evenly.
    const double gap = (end - start - total) / double(items.size() - 1);

    QList<Move> moves;
    double position = start;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool isInner = i > 0 && i < items.size() - 1;
        // The outer two keep their places, even off the grid. Rounding goes into the target only,
        // while position runs on unrounded, so rounding errors do not add up from one element to
        // the next.
        const double target = onPixelGrid && isInner ? roundedToHalf(position) : position;
        const double distance = target - minimum(items[i].frame);
        moves.append(Move{items[i].element, horizontally ? QPointF(distance, 0) : QPointF(0, distance)});
        position += gap + length(items[i].frame);
    }
    return moveCommand(document, moves, layout.appearance());
}

} // namespace vorla
