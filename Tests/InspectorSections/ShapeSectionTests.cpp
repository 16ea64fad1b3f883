/*
 * Checks how shape properties are edited from the inspector, first through static helpers for
 * chart text and arc angles, then through the section's own fields. The fixture inserts layers
 * into a file, hands a selection to an inspector holding just a ShapeSection, sets a field, and
 * reads the resulting kind and the undo stack back. A selection has to go through update before
 * fields are read or set, because that ties them to the layers; shows is asked directly with a
 * context instead.
 */
#include "App/Inspector/CommitField.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/ShapeSection.h"
#include "App/Shell/IconFileDocument.h"
#include "ShapeLayersTest.h"
#include "Support/Appearances.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace vorla;

namespace {

using Kind = ParametricShape::Kind;

using vorla::test::light;

// Pieces that are not usable numbers are skipped instead of failing the whole text, so "1,x,2"
// gives 1 and 2. The result is nullopt once fewer than two remain: "-inf, 4, 1e999" leaves just 4.
TEST(ShapeSectionText, ChartValuesAreReadBetweenCommasAndSpaces) {
    struct Case {
        const char *text;
        std::optional<QList<double>> values;
    };
    const Case cases[] = {
        {"3, 1 4", QList<double>{3, 1, 4}},
        {"1,x,2", QList<double>{1, 2}},
        {"  -2.5\t+7 ", QList<double>{-2.5, 7}},
        {"1.5,2.5", QList<double>{1.5, 2.5}},
        {"1e3 2E-2", QList<double>{1000, 0.02}},
        {"5", std::nullopt},
        {"no numbers", std::nullopt},
        {"", std::nullopt},
        // Numbers the shape would drop never count towards the two it needs.
        {"nan, inf", std::nullopt},
        {"1, nan", std::nullopt},
        {"1e12 3", std::nullopt},
        {"-inf, 4, 1e999", std::nullopt},
        {"2, 1e300, 3", QList<double>{2, 3}},
        {"1\n2", QList<double>{1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShapeSection::chartValues(QString::fromUtf8(c.text)), c.values);
    }
}

// Each piece is one digit from 0 to 6, so the text has 100000 digits and 99999 spaces; the count
// shows that no value is cut off at the end.
TEST(ShapeSectionText, ALongChartTextIsReadWhole) {
    QStringList pieces;
    for (int index = 0; index < 100000; ++index)
        pieces.append(QString::number(index % 7));
    const auto values = ShapeSection::chartValues(pieces.join(QLatin1Char(' ')));
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->size(), 100000);
}

// Minus zero loses its sign, and both 999999999999 and 0.0001 are written in plain digits, where a
// short general number format would turn to an exponent or round.
TEST(ShapeSectionText, ChartTextIsShortestWithoutPointsForWholeNumbers) {
    struct Case {
        QList<double> values;
        const char *text;
    };
    const Case cases[] = {
        {{2, 0.5, 2.25}, "2, 0.5, 2.25"},
        {{-0.0, 1}, "0, 1"},
        {{0.1, 999999999999}, "0.1, 999999999999"},
        {{0.0001, -3}, "0.0001, -3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShapeSection::chartText(c.values), QString::fromUtf8(c.text));
    }
}

// From an arc of 0 to 270, a start of 300 passes the end and takes it along to 300, while an end
// of -30 pulls the start down to -30. The helpers do not limit the span: a start of -200 leaves
// 470 degrees. That limit shows when the same values go through the fields, in the last test here.
TEST(ShapeSectionText, ArcEndsFollowEachOther) {
    struct Case {
        bool start;
        double value;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {true, 300, 300, 300}, {true, -200, -200, 270}, {true, 100, 100, 270},
        {false, -30, -30, -30}, {false, 90, 0, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.start ? "start " : "end ") << c.value);
        const Kind::Arc arc{0, 270};
        const Kind::Arc changed = c.start ? ShapeSection::withStart(arc, c.value) : ShapeSection::withEnd(arc, c.value);
        EXPECT_EQ(changed.start, c.expectedStart);
        EXPECT_EQ(changed.end, c.expectedEnd);
    }
}

ParametricShape shapeOf(Kind kind, QSizeF size) {
    ParametricShape shape;
    shape.kind = std::move(kind);
    shape.size = size;
    return shape;
}

class ShapeSectionTest : public test::ShapeLayersTest {
protected:
    void update(const QList<LayerID> &selected) { inspector.update(context(selected), file.editing()); }
    // The cast is unchecked and relies on the factory below putting a ShapeSection at index 0.
    ShapeSection &section() const { return static_cast<ShapeSection &>(*inspector.sections()[0]); }
    // Returns a copy, and needs a layer that has a shape, since the lookup's result is
    // dereferenced unchecked.
    Kind kindOf(const LayerID &layer) const { return file.editor().shape(layer)->kind; }

    // Built after the base class, whose file it takes the editor from.
    InspectorController inspector{file.editor(), nullptr, nullptr, [](InspectorController &controller) {
                                      std::vector<std::unique_ptr<InspectorSection>> sections;
                                      sections.push_back(std::make_unique<ShapeSection>(controller));
                                      return sections;
                                  }};
};

} // namespace

// Both selections hold the same two layers, so only their order can change the answer: the
// rectangle has to come last for the corner rows to show.
TEST_F(ShapeSectionTest, TheLastShapesKindDecides) {
    const LayerID rectangle = insert(shapeOf(Kind::Rectangle{12, false}, QSizeF(200, 100)));
    const LayerID ellipse = insert(shapeOf(Kind::Ellipse{}, QSizeF(200, 100)));
    EXPECT_TRUE(section().shows(context({ellipse, rectangle})));
    EXPECT_FALSE(section().shows(context({rectangle, ellipse})));
    update({ellipse, rectangle});
    EXPECT_FALSE(section().radiusRow().row->isHidden());
    EXPECT_FALSE(section().smoothRow().row->isHidden());
    EXPECT_TRUE(section().valuesRow()->isHidden());
    EXPECT_EQ(section().radiusRow().field->value(), 12);
    // Half the rectangle's shorter side: 100 / 2 = 50.
    EXPECT_EQ(section().radiusRow().label->scrub()->maximum, 50);
}

TEST_F(ShapeSectionTest, SelectedPenPointsHandOverToThePointSection) {
    const LayerID rectangle = insert(shapeOf(Kind::Rectangle{}, QSizeF(200, 100)));
    // Only a selection with point indices hides the section; the empty index list in the next
    // check leaves it shown.
    EXPECT_FALSE(section().shows(context({rectangle}, light, {PointSelection{rectangle, {0}}, std::nullopt, std::nullopt})));
    EXPECT_TRUE(section().shows(context({rectangle}, light, {PointSelection{rectangle, {}}, std::nullopt, std::nullopt})));
}

TEST_F(ShapeSectionTest, ARadiusReachesRectanglesAndEveryPathPointInOneEntry) {
    const LayerID rectangle = insert(shapeOf(Kind::Rectangle{10, false}, QSizeF(200, 100)));
    const PathPoint corner(QPointF(0, 0), std::nullopt, std::nullopt, std::nullopt, 0);
    const PathPoint rounded(QPointF(1, 0), std::nullopt, std::nullopt, std::nullopt, 4);
    const PathPoint last(QPointF(0.5, 1), std::nullopt, std::nullopt, std::nullopt, 0);
    const LayerID path = insert(shapeOf(Kind::Path{{corner, rounded, last}, true, false}, QSizeF(100, 100)));
    update({path, rectangle});
    EXPECT_TRUE(section().radiusRow().field->isMixed());
    section().radiusRow().field->set(6, false);
    // An absolute count, so it also depends on insert adding no undo entries of its own.
    EXPECT_EQ(file.undoStack()->count(), 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Corners"));
    EXPECT_EQ(kindOf(rectangle).as<Kind::Rectangle>()->cornerRadius, 6);
    // Kept in a local because kindOf returns by value: before C++23, looping straight over its
    // points would refer into a temporary already destroyed.
    const Kind edited = kindOf(path);
    for (const PathPoint &point : edited.as<Kind::Path>()->points)
        EXPECT_EQ(point.cornerRadius, 6);
    update({path});
    // A path's limit does not follow its box, where half of 100 would be 50.
    EXPECT_EQ(section().radiusRow().label->scrub()->maximum, 10000);
    EXPECT_FALSE(section().radiusRow().row->toolTip().isEmpty());
    EXPECT_TRUE(section().smoothRow().row->isHidden());
}

TEST_F(ShapeSectionTest, LineEndsAreShownAndTakenInBoxPoints) {
    const LayerID line = insert(shapeOf(Kind::Line{{0, 0.5}, {0.5, 0.5}}, QSizeF(100, 40)));
    update({line});
    EXPECT_EQ(section().startX()->value(), 0);
    EXPECT_EQ(section().startY()->value(), 20);
    EXPECT_EQ(section().endX()->value(), 50);
    section().endX()->set(150, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Line End"));
    EXPECT_EQ(kindOf(line).as<Kind::Line>()->to, QPointF(1, 0.5));
    section().startY()->set(10, false);
    EXPECT_EQ(kindOf(line).as<Kind::Line>()->from, QPointF(0, 0.25));
}

TEST_F(ShapeSectionTest, ChartValuesCommitToEveryChartAndMixedChartsShowNoText) {
    const LayerID first = insert(shapeOf(Kind::Chart{{1, 2, 3}}, QSizeF(100, 100)));
    const LayerID second = insert(shapeOf(Kind::Chart{{4, 5}}, QSizeF(100, 100)));
    update({first, second});
    EXPECT_EQ(section().valuesField()->placeholderText(), QStringLiteral("Mixed"));
    EXPECT_TRUE(section().valuesField()->text().isEmpty());
    section().valuesField()->onCommit(QStringLiteral("1 2"));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Values"));
    EXPECT_EQ(kindOf(first), Kind(Kind::Chart{{1, 2}}));
    EXPECT_EQ(kindOf(second), Kind(Kind::Chart{{1, 2}}));
    // Taken after the good commit, so that the two texts below, each with a single usable number,
    // can be shown to add no entry.
    const int entries = file.undoStack()->count();
    section().valuesField()->onCommit(QStringLiteral("1, nan"));
    section().valuesField()->onCommit(QStringLiteral("7"));
    EXPECT_EQ(file.undoStack()->count(), entries);
    // With one chart selected the field shows its values again, in chartText's form with a comma,
    // not as the "1 2" that was typed.
    update({first});
    EXPECT_EQ(section().valuesField()->text(), QStringLiteral("1, 2"));
}

// The field first applies the coupling, then keeps the span between 1 and 360 degrees by moving
// the end. A start of 300 gives 300 to 300, widened to 301; a start of -200 gives -200 to 270, cut
// to -200 + 360 = 160.
TEST_F(ShapeSectionTest, ArcAnglesAreCoupledThenHeldWithinATurn) {
    struct Case {
        bool start;
        double value;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {{true, 300, 300, 301}, {false, -30, -30, -29}, {true, -200, -200, 160}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.start ? "start " : "end ") << c.value);
        // A fresh arc for each case, so that no edit builds on the one before.
        const LayerID arc = insert(shapeOf(Kind::Arc{0, 270}, QSizeF(100, 100)));
        update({arc});
        (c.start ? section().startAngleRow() : section().endAngleRow()).field->set(c.value, false);
        EXPECT_EQ(lastUndoName(), QStringLiteral("Change Arc"));
        EXPECT_EQ(kindOf(arc), Kind(Kind::Arc{c.expectedStart, c.expectedEnd}));
    }
}
