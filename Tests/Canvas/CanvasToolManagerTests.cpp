#include "App/Canvas/CanvasToolManager.h"
#include "App/Canvas/Tools/PenTool.h"
#include "FakeToolHost.h"

#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Support/Colors.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorla {
namespace {

// A fake canvas whose tools a real manager runs: a tool's end goes to the manager, and the manager's view steps
// are recorded in the host's events beside the tools' own.
class ManagedCanvas : public test::FakeToolHost, public CanvasToolManager::View {
public:
    void endTool() override {
        FakeToolHost::endTool();
        manager.endTool();
    }
    bool hasGesture() const override { return panning || manager.hasGesture(); }
    void showDrawingArmed() override { events.append(QStringLiteral("armed")); }
    void showToolEnded() override { events.append(QStringLiteral("ended")); }
    void updateDrawingGrid() override {}

    CanvasToolManager manager{*this, *this};
};

// One selected rectangle layer filled with a red-to-blue linear gradient, shown on the managed canvas; the
// window's path and gradient actions are recorded.
class CanvasToolManagerTest : public testing::Test {
protected:
    CanvasToolManagerTest() : doc(EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}))) {
        const NewLayer inserted = insertShapeCommand(doc, ParametricShape::Preset::rectangle, Selection());
        doc.apply(inserted.command);
        layer = inserted.layer;
        ParametricShape::Paints own = paints(doc, layer).value_or(ParametricShape::Paints{});
        own.fill = Fill::linearGradient({test::red, test::blue});
        if (const std::optional<EditorCommand> command = setPaintsCommand(doc, own, layer))
            doc.apply(*command);
        canvas.show(doc);
        canvas.selected = Selection(ElementID(layer));
        canvas.actions.drawPath = [this](const PointPath &) { canvas.events.append(QStringLiteral("path")); };
    }
    // Arms the pen and places two points away from the layer.
    void drawTwoPenPoints() {
        canvas.manager.armPen();
        for (const QPointF point : {QPointF(900, 900), QPointF(1000, 900)}) {
            ASSERT_EQ(canvas.manager.press(canvas.at(point)), CanvasToolManager::Press::byTool);
            canvas.manager.tool()->release(canvas.at(point));
        }
        canvas.events.clear();
    }

    EditorDocument doc;
    LayerID layer;
    ManagedCanvas canvas;
};

// Whatever mode starts while the pen has a path, the pen is put away first: its path reaches the window before the
// new mode shows anything, and the pen is no longer the active tool.
TEST_F(CanvasToolManagerTest, EveryModeThatStartsPutsThePenAwayFirst) {
    const struct {
        const char *name;
        std::function<void(CanvasToolManager &, const LayerID &)> start;
        // The new mode's first step on the view, none when no mode follows.
        const char *shown;
        bool toolAfter;
    } cases[] = {
        {"shape", [](CanvasToolManager &m, const LayerID &) { m.armDrawing(ParametricShape::Preset::ellipse); },
         "armed", true},
        {"pen", [](CanvasToolManager &m, const LayerID &) { m.armPen(); }, "armed", true},
        {"points", [](CanvasToolManager &m, const LayerID &l) { m.editPoints(l); }, "show editing", true},
        {"gradient", [](CanvasToolManager &m, const LayerID &) { m.editGradient(std::nullopt, std::nullopt); },
         "show editing", true},
        {"preview", [](CanvasToolManager &m, const LayerID &) { m.previewStarts(); }, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        drawTwoPenPoints();
        c.start(canvas.manager, layer);
        const qsizetype path = canvas.events.indexOf(QStringLiteral("path"));
        ASSERT_NE(path, -1) << canvas.events.join(", ").toStdString();
        EXPECT_EQ(canvas.events.count(QStringLiteral("path")), 1);
        if (c.shown) {
            EXPECT_GT(canvas.events.indexOf(QLatin1String(c.shown), path), path)
                << canvas.events.join(", ").toStdString();
        }
        EXPECT_EQ(canvas.manager.tool() != nullptr, c.toolAfter);
        EXPECT_EQ(canvas.manager.penTool() != nullptr, std::string(c.name) == "pen");
        canvas.manager.previewStarts();
        canvas.manager.endPointEditing();
    }
}

// The glass a gradient preview hid is given back when the window's next document refuses the edit, and only then:
// after an applied edit the glass from before it is history, and nothing is waited for any more.
TEST_F(CanvasToolManagerTest, TheGlassKeptAsideComesBackOnlyWhenTheEditIsRefused) {
    const struct {
        const char *name;
        bool refused;
        bool glassShownAgain;
    } cases[] = {
        {"refused", true, true},
        {"applied", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas.glassIsCurrent = true;
        canvas.glassVisible = true;
        canvas.manager.keepGlass(canvas.hideGlass());
        canvas.manager.awaitEdit(false);

        const CanvasToolManager::Awaited awaited = canvas.manager.takeAwaited();
        EXPECT_TRUE(awaited.edit);
        EXPECT_FALSE(awaited.commit);
        if (c.refused)
            canvas.manager.restoreRefusedEdit();
        else
            canvas.manager.editApplied(awaited);
        EXPECT_EQ(canvas.glassVisible, c.glassShownAgain);
        EXPECT_EQ(canvas.glassIsCurrent, c.glassShownAgain);

        // The preview ending later has no glass left to give back, and nothing is waited for any more.
        canvas.glassVisible = false;
        canvas.manager.giveGlassBack();
        EXPECT_FALSE(canvas.glassVisible);
        EXPECT_FALSE(canvas.manager.takeAwaited().edit);
    }
}

} // namespace
} // namespace vorla
