/*
 * Checks the arithmetic that puts a row's label at the left and its controls at the right, on
 * plain rectangles without widgets. The layout call takes the row's size, the label's natural
 * size, the controls, an extra inset at the right and whether the last control fills the row.
 * Widths are settled first; positions and the cut of the label follow from them.
 */
#include "App/Inspector/RowLayout.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

using Shrink = RowLayout::Shrink;

RowLayout::Item numberField() { return {RowLayout::numberFieldWidth, 24, Shrink::numberField}; }
RowLayout::Item popUp(double width) { return {width, 22, Shrink::choice}; }

QList<double> widths(const RowLayout::Result &result) {
    QList<double> list;
    for (const QRectF &frame : result.frames)
        list.append(frame.width());
    return list;
}

} // namespace

TEST(RowLayout, PlacesControlsFromTheRightWithSixPointGaps) {
    // The row keeps 10 points free at its sides: the pop-up ends at 240 and starts at 160, and the
    // field ends 6 points before it, at 154, and starts at 82.
    const auto result = RowLayout::layout({250, 44}, {60, 16}, {numberField(), popUp(80)}, 0, false);
    ASSERT_EQ(result.frames.size(), 2);
    EXPECT_EQ(result.frames[1], QRectF(160, 11, 80, 22));
    EXPECT_EQ(result.frames[0], QRectF(82, 10, 72, 24));
    EXPECT_EQ(result.label, QRectF(10, 14, 60, 16));
}

TEST(RowLayout, ShrinksNumberFieldsFirstThenChoicesTogether) {
    // Controls share what the margins, the label, 10 points beside it and the gaps leave: 256 - 20
    // - 40 - 10 - 12 is 174, or 58 for each of three fields. Pop-ups lose equal amounts until the
    // narrowest reaches 60, so 100 and 90 stop at 70 and 60, and one of 50 holds the other at 100.
    struct Case {
        const char *name;
        double width;
        QList<RowLayout::Item> items;
        QList<double> expected;
    } cases[] = {
        {"three fields share the overflow", 256, {numberField(), numberField(), numberField()}, {58, 58, 58}},
        {"fields stop at 46", 150, {numberField(), numberField(), numberField()}, {46, 46, 46}},
        {"then the pop-ups shrink", 200, {numberField(), popUp(100), popUp(90)}, {46, 70, 60}},
        {"a narrow pop-up holds the others", 200, {popUp(50), popUp(100)}, {50, 100}},
        {"room enough: nothing shrinks", 400, {numberField(), popUp(100)}, {72, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(widths(RowLayout::layout({c.width, 44}, {40, 16}, c.items, 0, false)), c.expected);
    }
}

TEST(RowLayout, FillingRowGivesItsLastControlTheRestAndAtLeastForty) {
    // The rest is 250 - 20 - 50 - 30 less two gaps of 6, or 138. In a row of 100 that falls below
    // zero and the floor of 40 holds.
    EXPECT_EQ(widths(RowLayout::layout({250, 44}, {50, 16}, {{30, 20}, {10, 20}}, 0, true)), (QList<double>{30, 138}));
    EXPECT_EQ(widths(RowLayout::layout({100, 44}, {50, 16}, {{30, 20}, {10, 20}}, 0, true)),
              (QList<double>{30, 40}));
}

TEST(RowLayout, CutsTheLabelShortOfTheLeftmostControl) {
    // The inset of 7 moves the right edge to 143, so the field of 46 starts at 97 and the label
    // ends 10 points before it, at 87.
    const auto result = RowLayout::layout({160, 44}, {120, 16}, {numberField()}, 7, false);
    EXPECT_EQ(result.frames[0], QRectF(97, 10, 46, 24));
    EXPECT_EQ(result.label, QRectF(10, 14, 77, 16));
    const auto filling = RowLayout::layout({160, 44}, {120, 16}, {{30, 20}}, 0, true);
    EXPECT_EQ(filling.label.right(), filling.frames[0].left() - 6);
    const auto crowded = RowLayout::layout({60, 44}, {120, 16}, {numberField()}, 0, false);
    EXPECT_EQ(crowded.label.width(), 0);
}

TEST(RowLayout, CentresVerticallyRoundingHalvesAwayFromZero) {
    // A height of 0 stands for the full row, and 60 is cut to the row's 45. The first control's
    // top is (45 - 24) / 2, or 10.5, rounded to 11.
    const auto result = RowLayout::layout({250, 45}, {30, 16}, {{40, 24}, {40, 0}, {40, 60}}, 0, false);
    EXPECT_EQ(result.frames[0].top(), 11);
    EXPECT_EQ(result.frames[1], QRectF(result.frames[1].left(), 0, 40, 45));
    EXPECT_EQ(result.frames[2].height(), 45);
    EXPECT_EQ(result.label.top(), 15);
}

TEST(RowLayout, HeightFromTheTallestPieceOrThirtyEightWhenEmpty) {
    EXPECT_EQ(RowLayout::height({}), 38);
    EXPECT_EQ(RowLayout::height({14}), 38);
    EXPECT_EQ(RowLayout::height({16, 24}), 44);
}
