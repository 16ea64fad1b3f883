/*
 * Drives a GradientEditTool directly against a fake canvas host, so a gesture's result is read
 * from what the host recorded. The fixture builds a document with one rectangle layer, has the
 * host lay it out and gives the host each tool it makes. Tests send presses, drags and releases at
 * canvas points, then check the orientations handed over, the order of host events, the reported
 * ends and the marks. Since the recorded action leaves the document alone, a hand-over stays open
 * until a test calls restoreRefusedEdit or layoutChanged.
 */
#include "App/Canvas/Tools/GradientEditTool.h"
#include "FakeToolHost.h"

#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Support/Colors.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vorla {
namespace {

using Paints = ParametricShape::Paints;

using vorla::test::blue;
using vorla::test::red;

// A rectangle layer whose shape fill is a red-to-blue linear gradient from top to bottom, laid out on the fake
// canvas; the window's gradient action is recorded and applies nothing.
class GradientEditToolTest : public testing::Test {
protected:
    GradientEditToolTest() : doc(EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}))) {
        const NewLayer inserted = insertShapeCommand(doc, ParametricShape::Preset::rectangle, Selection());
        // The layer's ID comes from the insertion and must be stored before setFill, which reads
        // and writes the paints of that layer.
        doc.apply(inserted.command);
        layer = inserted.layer;
        setFill(Fill::linearGradient({red, blue}));
        // Logging "set" into the host's own event list lets a test compare its order with the
        // host's "await" and "restore".
        host.actions.setGradient = [this](const LayerID &, GradientTarget, const GradientOrientation &orientation) {
            host.events.append(QStringLiteral("set"));
            handed.append(orientation);
        };
    }
    void setFill(const Fill &fill) {
        Paints own = paints(doc, layer).value_or(Paints{});
        own.fill = fill;
        own.stroke.reset();
        // Without a command the document stays as it is, but the host still lays it out again.
        if (const std::optional<EditorCommand> command = setPaintsCommand(doc, own, layer))
            doc.apply(*command);
        host.show(doc);
    }
    std::unique_ptr<GradientEditTool> makeTool() {
        auto tool = std::make_unique<GradientEditTool>(
            host, GradientEditTool::Request{layer, std::nullopt, GradientTarget::shapeFill});
        // The caller owns the tool and the host gets only its address, so the returned pointer has
        // to stay alive while events go through the host. Each call replaces the tool set before.
        host.tool = tool.get();
        return tool;
    }
    QRectF frame() const { return host.layout->itemsOf(ElementID(layer)).first().frame.normalized(); }
    // Turns a point in units of the frame into canvas points: with a frame starting at 10 and 200
    // wide, x = 0.5 gives 10 + 0.5 * 200 = 110.
    QPointF at(GradientPoint p) const {
        const QRectF f = frame();
        return QPointF(f.left() + p.x * f.width(), f.top() + p.y * f.height());
    }
    // The view point the marks put a canvas point on at the fake's viewport.
    QPointF marked(QPointF canvas) const {
        // Rounding happens after the map to the view, not before: a view x of 12.3 becomes 12.5
        // and 12.6 becomes 13.5. Tests can therefore compare marks for equality.
        const QPointF view = host.canvasTransform().map(canvas);
        return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
    }
    // Goes to the target in a single move and releases there, with the modifiers held through all
    // three events.
    static void drag(GradientEditTool &tool, const test::FakeToolHost &host, QPointF from, QPointF to,
                     Qt::KeyboardModifiers modifiers = {}) {
        tool.press(host.at(from, modifiers));
        tool.drag(host.at(to, modifiers));
        tool.release(host.at(to, modifiers));
    }

    EditorDocument doc;
    LayerID layer;
    test::FakeToolHost host;
    QList<GradientOrientation> handed;
};

// The dragged end snaps to the other end's lines (besides the canvas's own targets) within 5 view points.
TEST_F(GradientEditToolTest, ADraggedEndLinesUpWithTheOtherEndWithinFiveViewPoints) {
    const struct {
        const char *name;
        double scale;
        double off; // canvas points beside the start's vertical line
        Qt::KeyboardModifiers modifiers;
        bool snapping;
        bool snaps;
    } cases[] = {
        {"3 points off at scale 1", 1, 3, {}, true, true},
        {"6 points off at scale 1", 1, 6, {}, true, false},
        {"8 points off at scale 0.5 are 4 view points", 0.5, 8, {}, true, true},
        {"3 points off at scale 2 are 6 view points", 2, 3, {}, true, false},
        {"Control holds snapping back", 1, 3, Qt::ControlModifier, true, false},
        {"snapping is off", 1, 3, {}, false, false},
    };
    const GradientOrientation standard = GradientOrientation::standard();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.view.scale = c.scale;
        // No targets at all stands for snapping switched off; a default SnapTargets leaves it on.
        host.snapTargets = c.snapping ? std::optional(SnapTargets()) : std::nullopt;
        handed.clear();
        const auto tool = makeTool();
        // The drop lies 40 below the old stop, far from the start's horizontal line, so the start
        // can only catch it sideways.
        const QPointF to(at(standard.start).x() + c.off, at(standard.stop).y() + 40);
        drag(*tool, host, at(standard.stop), to, c.modifiers);
        ASSERT_EQ(handed.size(), 1);
        const double x = at(handed.first().stop).x();
        // A drag that doesn't snap must end exactly under the pointer, and guides may show only
        // when a line caught the end.
        EXPECT_NEAR(x, c.snaps ? at(standard.start).x() : to.x(), 1e-9);
        EXPECT_EQ(!host.guides.isEmpty(), c.snaps);
    }
}

TEST_F(GradientEditToolTest, APressAwayFromTheMarksEscapeOrAPaintNoLongerAGradientEndEditing) {
    const QPointF line = (at(GradientOrientation::standard().start) + at(GradientOrientation::standard().stop)) / 2;
    const struct {
        const char *name;
        std::function<void(GradientEditTool &)> act;
        bool ends;
    } cases[] = {
        {"a press on the line", [&](GradientEditTool &tool) { EXPECT_TRUE(tool.press(host.at(line))); }, false},
        {"a press beside the line passes on",
         [&](GradientEditTool &tool) { EXPECT_FALSE(tool.press(host.at(line + QPointF(6, 0)))); }, true},
        {"Escape",
         [](GradientEditTool &tool) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             EXPECT_TRUE(tool.keyDown(escape));
         },
         true},
        {"another key is left to the canvas",
         [](GradientEditTool &tool) {
             QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             EXPECT_FALSE(tool.keyDown(returnKey));
         },
         false},
        {"a layout where the paint is solid",
         [&](GradientEditTool &tool) {
             setFill(Fill::solid(red));
             tool.layoutChanged();
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The host's counters add up over the cases and a case may leave the fill solid, so each
        // one starts from a gradient and cleared records. The tool is made after that, so a report
        // sent while it is created would count too.
        setFill(Fill::linearGradient({red, blue}));
        host.ends = 0;
        host.reportedEnds.clear();
        const auto tool = makeTool();
        c.act(*tool);
        EXPECT_EQ(host.ends, c.ends ? 1 : 0);
        // The window's focused end goes with editing.
        EXPECT_EQ(host.reportedEnds, c.ends ? QList<std::optional<GradientEndFocus>>{std::nullopt}
                                            : QList<std::optional<GradientEndFocus>>{});
    }
}

TEST_F(GradientEditToolTest, TheHandedOverGradientShowsUntilTheNextLayoutAndARefusalRestoresTheArtworkOnce) {
    const auto tool = makeTool();
    const QPointF stop = at(GradientOrientation::standard().stop);
    drag(*tool, host, stop, stop + QPointF(0, -40));
    // The canvas waits for the document before the window gets the gradient.
    EXPECT_EQ(host.events, (QStringList{QStringLiteral("await"), QStringLiteral("set")}));
    ASSERT_TRUE(tool->marks());
    EXPECT_EQ(tool->marks()->line.p2(), marked(stop + QPointF(0, -40)));

    // The window refused: the artwork comes back and the marks show the document's gradient again.
    EXPECT_TRUE(tool->restoreRefusedEdit());
    EXPECT_EQ(host.events.last(), QStringLiteral("restore"));
    EXPECT_EQ(tool->marks()->line.p2(), marked(stop));
    EXPECT_FALSE(tool->restoreRefusedEdit());

    // A document that follows answers the hand-over instead.
    drag(*tool, host, stop, stop + QPointF(0, -40));
    // The document never took the new orientation, so this layout puts the marks back at the old
    // stop. It also closes the hand-over, which leaves nothing for restoreRefusedEdit to bring
    // back.
    tool->layoutChanged();
    EXPECT_EQ(tool->marks()->line.p2(), marked(stop));
    EXPECT_FALSE(tool->restoreRefusedEdit());
}

} // namespace
} // namespace vorla
