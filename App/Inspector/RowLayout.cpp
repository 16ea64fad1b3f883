/*
 * Computes the frames of a row's label and controls as plain geometry, touching no widgets.
 * layout() works out how far the contents overflow, takes that from number fields and then from
 * choices, and lets the last control fill the row if asked. It then places the controls from the
 * right edge leftwards and gives the label what remains.
 */
#include "App/Inspector/RowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorla {

namespace {

// Takes one equal step off every item of the kind, bounded by the smallest slack, and leaves the
// rest in overflow for the next call. Widths 72 and 50 with minimum 46 and overflow 30 give a step
// of 4: 68 and 46, with 22 left over.
void shrink(QList<RowLayout::Item> &items, RowLayout::Shrink kind, double minimum, double &overflow) {
    if (overflow <= 0)
        return;
    qsizetype count = 0;
    double smallestSlack = std::numeric_limits<double>::infinity();
    for (const auto &item : items) {
        if (item.shrink != kind)
            continue;
        ++count;
        // An item already below the minimum counts as slack 0, so the step never turns negative
        // and widens items.
        smallestSlack = std::min(smallestSlack, std::max(0.0, item.width - minimum));
    }
    if (count == 0)
        return;
    const double step = std::min(smallestSlack, overflow / double(count));
    for (auto &item : items) {
        if (item.shrink == kind)
            item.width -= step;
    }
    overflow -= step * double(count);
}

} // namespace

RowLayout::Result RowLayout::layout(QSizeF row, QSizeF label, const QList<Item> &controls, double trailing,
                                    bool fills) {
    QList<Item> items = controls;
    const double width = row.width();
    const double height = row.height();
    const double t = items.isEmpty() ? 0 : trailing;
    const double gap = fills ? 0 : 4;
    const double n = double(items.size());
    const double available = width - 20 - t;
    double sum = 0;
    for (const auto &item : items)
        sum += item.width;
    // The 6 points per control include the gap between the label and the first one.
    double overflow = label.width() + 6 * n + gap + sum - available;
    shrink(items, Shrink::numberField, numberFieldMinimum, overflow);
    shrink(items, Shrink::choice, choiceMinimum, overflow);
    if (fills && !items.isEmpty()) {
        double others = 0;
        for (qsizetype index = 0; index + 1 < items.size(); ++index)
            others += items[index].width;
        // Replaces any shrunken width. A 300-point row with a label of 80, one control and no
        // trailing room gives it 280 - 80 - 6 = 194.
        items.back().width = std::max(fillingMinimum, available - label.width() - 6 * n - others);
    }

    Result result;
    result.frames.resize(items.size());
    double x = width - 10 - t;
    for (qsizetype index = items.size() - 1; index >= 0; --index) {
        const Item &item = items[index];
        const double h = std::min(item.height > 0 ? item.height : height, height);
        result.frames[index] = QRectF(x - item.width, std::round((height - h) / 2), item.width, h);
        x -= item.width + 6;
    }
    // x now lies 6 points left of the leftmost control, or at the right inset when there are none.
    const double labelWidth = std::max(0.0, std::min(label.width(), x - gap - 10));
    result.label = QRectF(10, std::round((height - label.height()) / 2), labelWidth, label.height());
    return result;
}

double RowLayout::height(const QList<double> &intrinsicHeights) {
    if (intrinsicHeights.isEmpty())
        return 38;
    // With the 20 points of padding, this floor keeps every row at least as high as an empty one.
    double tallest = 18;
    for (double h : intrinsicHeights)
        tallest = std::max(tallest, h);
    return tallest + 20;
}

} // namespace vorla
