#include "App/Canvas/Tools/PointEditTool.h"
#include "App/Canvas/Tools/WidthEditTool.h"
#include "FakeToolHost.h"

#include "Editor/Operations/Insertion.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Point editing of a closed square (0, 0) to (100, 100) with point 0 selected, on a fake canvas where the
// square's layer lies under the square and another layer to its right.
struct SquareEditing {
    SquareEditing() {
        host.tool = &tool;
        host.hits = [this](QPointF p) -> std::optional<ElementID> {
            if (QRectF(0, 0, 100, 100).contains(p))
                return ElementID(layer);
            if (QRectF(200, 0, 100, 100).contains(p))
                return ElementID(other);
            return std::nullopt;
        };
    }
    static PointEditing square(const LayerID &layer) {
        const PointPath path({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 0)), PathPoint(QPointF(100, 100)),
                              PathPoint(QPointF(0, 100))},
                             true);
        return PointEditing{layer, path, {0}, std::nullopt};
    }
    bool key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return tool.keyDown(event);
    }
    CanvasTool::Pointer at(QPointF canvas, int clickCount = 1) const {
        CanvasTool::Pointer pointer = host.at(canvas);
        pointer.clickCount = clickCount;
        return pointer;
    }

    const LayerID layer = LayerID::fresh();
    const LayerID other = LayerID::fresh();
    test::FakeToolHost host;
    PointEditTool tool{host, square(layer)};
};

// Return and Backspace wait for a gesture to end, even the canvas's pan; Escape drops the tool's own gesture
// before it ends the mode; other keys are left to the canvas.
TEST(ShapeEditTool, TheSharedKeysEndCancelOrRemoveOnlyAtRest) {
    const struct {
        const char *name;
        int key;
        bool panning;
        bool dragging;
        bool taken;
        bool ends;
        bool cancels;
        bool removes;
    } cases[] = {
        {"Return at rest", Qt::Key_Return, false, false, true, true, false, false},
        {"Return during a pan", Qt::Key_Return, true, false, true, false, false, false},
        {"Escape during a drag", Qt::Key_Escape, false, true, true, false, true, false},
        {"Escape at rest", Qt::Key_Escape, false, false, true, true, false, false},
        {"Backspace at rest", Qt::Key_Backspace, false, false, true, false, false, true},
        {"Delete during a pan", Qt::Key_Delete, true, false, true, false, false, false},
        {"a letter", Qt::Key_A, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SquareEditing editing;
        editing.host.panning = c.panning;
        if (c.dragging) {
            ASSERT_TRUE(editing.tool.press(editing.at(QPointF(0, 0))) && editing.tool.gesture());
        }
        EXPECT_EQ(editing.key(c.key), c.taken);
        EXPECT_EQ(editing.host.ends, c.ends ? 1 : 0);
        EXPECT_EQ(editing.host.events.contains(QStringLiteral("cancel")), c.cancels);
        EXPECT_FALSE(editing.tool.gesture());
        EXPECT_EQ(editing.tool.editing().selected.isEmpty(), c.removes);
    }
}

// A press on nothing or on the edited layer stays in the mode (a marquee starts), a press on another layer ends
// the mode and is passed on to selecting, a double click anywhere off the marks ends it.
TEST(ShapeEditTool, APressOffTheMarksStaysEndsOrPassesOn) {
    const struct {
        const char *name;
        QPointF at;
        int clicks;
        bool used;
        bool ends;
    } cases[] = {
        {"empty canvas", {150, 150}, 1, true, false},
        {"inside the edited layer", {50, 50}, 1, true, false},
        {"another layer", {250, 50}, 1, false, true},
        {"a double click on empty canvas", {150, 150}, 2, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SquareEditing editing;
        EXPECT_EQ(editing.tool.press(editing.at(c.at, c.clicks)), c.used);
        EXPECT_EQ(editing.host.ends, c.ends ? 1 : 0);
        const std::optional<CanvasDrag> gesture = editing.tool.gesture();
        EXPECT_EQ(gesture && std::holds_alternative<PointEditing::Marquee>(gesture->as<CanvasDrag::Points>()->drag),
                  !c.ends);
    }
}

// Dragging a point moves the artwork (the canvas shows it flat meanwhile); a rubber band moves nothing.
TEST(ShapeEditTool, APointDragMovesTheArtworkAndARubberBandDoesNot) {
    const struct {
        const char *name;
        QPointF at;
        bool moves;
    } cases[] = {{"a point", {0, 0}, true}, {"empty canvas", {150, 150}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SquareEditing editing;
        ASSERT_TRUE(editing.tool.press(editing.at(c.at)) && editing.tool.gesture());
        editing.tool.drag(editing.at(c.at + QPointF(20, 20)));
        EXPECT_EQ(editing.tool.movesArtwork(), c.moves);
    }
}

// Ending during a drag drops the drag first; the canvas goes back to selecting before the layer's raster and
// outline come back, and the window hears that no points are selected.
TEST(ShapeEditTool, EndingDropsTheGestureThenLeavesTheToolAndShowsTheOutline) {
    SquareEditing editing;
    ASSERT_TRUE(editing.tool.press(editing.at(QPointF(0, 0))));
    editing.tool.end();
    EXPECT_EQ(editing.host.events, (QStringList{"cancel", "artwork", "end", "artwork", "outline"}));
    ASSERT_FALSE(editing.host.pointSelections.isEmpty());
    EXPECT_EQ(editing.host.pointSelections.last(), std::nullopt);
    // A second end, from a call that goes on after the first, does nothing.
    editing.tool.end();
    EXPECT_EQ(editing.host.ends, 1);
}

// An edit hides the glass while the window takes it: a refusal shows the glass again as it was, while an edit
// the window applied makes that glass history, so a later restore leaves it hidden.
TEST(ShapeEditTool, TheGlassComesBackAsItWasOnlyWhenTheWindowRefusesTheEdit) {
    EditorDocument document(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}));
    const NewLayer line = insertShapeCommand(document, ParametricShape::Preset::line, Selection());
    document.apply(line.command);
    test::FakeToolHost host;
    host.shown = document;
    bool accepts = false;
    host.actions.setStrokeProfile = [&](const LayerID &, const std::optional<WidthProfile> &) { return accepts; };
    const std::unique_ptr<WidthEditTool> tool = WidthEditTool::make(host, line.layer);
    ASSERT_TRUE(tool);
    host.tool = tool.get();
    const auto addStop = [&] {
        const QPointF middle = tool->editing().track.point(0.5).point;
        ASSERT_TRUE(tool->press(host.at(middle)));
        tool->release(host.at(middle));
    };

    host.glassIsCurrent = true;
    addStop();
    EXPECT_TRUE(host.glassIsCurrent);
    EXPECT_TRUE(host.glassVisible);
    EXPECT_FALSE(tool->editing().profile);

    accepts = true;
    addStop();
    EXPECT_FALSE(host.glassIsCurrent);
    ASSERT_FALSE(host.widthPoints.isEmpty());
    EXPECT_EQ(host.widthPoints.last(), (WidthPointSelection{line.layer, 1}));
    ASSERT_TRUE(tool->takeAwaited());
    tool->editApplied();
    host.glassVisible = false;
    tool->restore();
    EXPECT_FALSE(host.glassIsCurrent);
    EXPECT_FALSE(host.glassVisible);
}

} // namespace
} // namespace vorla
