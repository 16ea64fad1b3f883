#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace vorla {

// The hand layout of a control row: a label at the left, the shown controls right-aligned with 6-point gaps.
// When the row is too narrow, number fields shrink first (to 46 points at the least), then pop-ups and commit
// fields together (to 60); a filling row gives its last control the rest of the width (at least 40). The label
// is cut short rather than overlap the leftmost control. Roundings are half away from zero.
class RowLayout {
public:
    enum class Shrink { none, numberField, choice };

    struct Item {
        // The width before shrinking: 72 for a number field, else the intrinsic width rounded up (0 for none).
        double width = 0;
        // The intrinsic height; 0 or less takes the row's height.
        double height = 0;
        Shrink shrink = Shrink::none;
    };

    struct Result {
        // The controls' alignment rectangles, in the items' order.
        QList<QRectF> frames;
        QRectF label;
    };

    static constexpr double numberFieldWidth = 72;
    static constexpr double numberFieldMinimum = 46;
    static constexpr double choiceMinimum = 60;
    static constexpr double fillingMinimum = 40;

    // `trailing` is the room the last control keeps from the edge (7 for a right-aligned commit field, 5 for a
    // borderless button that is not a symbol button). The label's width and height are its intrinsic ones.
    static Result layout(QSizeF row, QSizeF label, const QList<Item> &items, double trailing, bool fills);

    // The row's intrinsic height from the intrinsic heights of its label and every control, hidden ones too;
    // 38 for a row with neither.
    static double height(const QList<double> &intrinsicHeights);
};

} // namespace vorla
