/*
 * Drives the drawing tool on a fake canvas and checks what it reports during a drag and what it
 * hands over on release. The fixture replaces the host's drawShape action with one that logs
 * "draw" in the host's event list and keeps the points it was given, so tests can compare the
 * order of calls as well as the geometry. A gesture runs press, drag, release in canvas
 * coordinates, and the shape reaches the action at the release.
 */
#include "App/Canvas/Tools/ShapeTool.h"
#include "FakeToolHost.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vorla {
namespace {

struct Drawn {
    QPointF from;
    // Empty when the gesture counted as a click, which gives a place but no size.
    std::optional<QPointF> to;
};

class ShapeToolTest : public testing::Test {
protected:
    ShapeToolTest() {
        host.actions.drawShape = [this](ParametricShape::Preset, QPointF from, const std::optional<QPointF> &to) {
            host.events.append(QStringLiteral("draw"));
            shapes.append({from, to});
        };
    }
    void drag(ShapeTool &tool, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        tool.press(host.at(from, modifiers));
        tool.drag(host.at(to, modifiers));
        tool.release(host.at(to, modifiers));
    }

    test::FakeToolHost host;
    QList<Drawn> shapes;
};

TEST_F(ShapeToolTest, ShiftDrawsSquaresAndTheLabelGivesTheSize) {
    // The longer side sets the square and each axis keeps its direction: (-30, -80) becomes (-80,
    // -80), so the drag ends at (20, 20). A line is projected onto the diagonal instead: (100, 90)
    // gives (95, 95), whose length is 95 × √2 = 134.35.
    const struct {
        const char *name;
        ParametricShape::Preset preset;
        QPointF to;
        QPointF expected;
        const char *label;
    } cases[] = {
        {"wider than high", ParametricShape::Preset::rectangle, {160, 130}, {160, 160}, "W 60  H 60"},
        {"up and left", ParametricShape::Preset::ellipse, {70, 20}, {20, 20}, "W 80  H 80"},
        {"a line along 45 degrees", ParametricShape::Preset::line, {200, 190}, {195, 195}, "134.35 pt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShapeTool tool(host, c.preset);
        tool.press(host.at({100, 100}, Qt::ShiftModifier));
        tool.drag(host.at(c.to, Qt::ShiftModifier));
        ASSERT_TRUE(host.label);
        EXPECT_EQ(host.label->toStdString(), c.label);
        EXPECT_FALSE(tool.previewPath().isEmpty());
        tool.release(host.at(c.to, Qt::ShiftModifier));
        ASSERT_FALSE(shapes.isEmpty());
        EXPECT_EQ(shapes.last().to, c.expected);
    }
}

// The window may show the new document while it inserts the shape: the tool has ended by then.
TEST_F(ShapeToolTest, TheToolEndsBeforeTheShapeGoesToTheWindow) {
    ShapeTool tool(host, ParametricShape::Preset::rectangle);
    drag(tool, {100, 100}, {200, 200});
    // Comparing the whole list also shows that nothing else was logged between or around the two.
    EXPECT_EQ(host.events, (QStringList{"end", "draw"}));
    EXPECT_FALSE(tool.gesture());
}

// The shape is added when the drag ends: nothing on the canvas moves while it is drawn.
TEST_F(ShapeToolTest, DrawingMovesNoArtwork) {
    ShapeTool tool(host, ParametricShape::Preset::rectangle);
    tool.press(host.at({100, 100}));
    tool.drag(host.at({200, 200}));
    ASSERT_TRUE(tool.gesture());
    EXPECT_FALSE(tool.movesArtwork());
}

TEST_F(ShapeToolTest, AMoveWithinTheThresholdIsAClickAtAnyZoom) {
    host.view = Viewport(4, {});
    ShapeTool tool(host, ParametricShape::Preset::rectangle);
    tool.press(host.at({100, 100}));
    // Half a canvas point each way is 2 view pixels at a scale of 4, still too short for a drag,
    // so neither preview nor label may appear.
    tool.drag(host.at({100.5, 100.5}));
    EXPECT_TRUE(tool.previewPath().isEmpty());
    EXPECT_FALSE(host.label);
    tool.release(host.at({100.5, 100.5}));
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].from, QPointF(100, 100));
    EXPECT_FALSE(shapes[0].to);
}

TEST_F(ShapeToolTest, EscapeEndsTheToolAndOtherKeysPassOn) {
    ShapeTool tool(host, ParametricShape::Preset::ellipse);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(tool.keyDown(other));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(tool.keyDown(escape));
    EXPECT_EQ(host.ends, 1);
    EXPECT_TRUE(shapes.isEmpty());
}

} // namespace
} // namespace vorla
