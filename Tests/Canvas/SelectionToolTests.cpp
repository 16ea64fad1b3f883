/*
 * Tests the selection tool against a fake host that records selections, previews and cancels. A
 * press selects, a drag of 3 view points turns it into a move that the host previews, and the
 * release hands one transform to the window. An Alt-drag takes another way: it asks the window for
 * copies, previews those and reports the originals through finishDuplicateDrag. The tests also
 * check how a gesture ends early, by Escape or by a replaced layout.
 */
#include "App/Canvas/Tools/SelectionTool.h"
#include "FakeToolHost.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vorla {
namespace {

QByteArray layerAt(const char *name, int x, int y) {
    // The translation runs from the canvas centre at 512 to the centre of the picture. A 100-point
    // picture moved by -200 is centred at 312 and so starts at 262.
    return QStringLiteral(
               R"({"name": "%1", "image-name": "s.svg", "position": {"scale": 1, "translation-in-points": [%2, %3]}})")
        .arg(QLatin1String(name))
        .arg(x)
        .arg(y)
        .toUtf8();
}

// One group of 100-point layers: "a" at canvas (262, 462), "b" at (662, 462) and "c" at (462, 712).
EditorDocument document() {
    const QByteArray json = R"({"groups": [{"name": "G", "layers": [)" + layerAt("a", -200, 0) + ", " +
                            layerAt("b", 200, 0) + ", " + layerAt("c", 0, 250) + "]}]}";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), {{"s.svg", "<svg/>"}}, {}));
}

class SelectionToolTest : public testing::Test {
protected:
    SelectionToolTest() {
        host.shown = document();
        // The layout is built from host.shown, so the document must be set first. The size of
        // s.svg is given here as 100 × 100, which is why its contents need not describe a real
        // picture.
        host.layout = CanvasLayout(*host.shown, ArtworkSizes{{AssetName("s.svg"), QSizeF(100, 100)}},
                                   Rendition(Rendition::default_).appearance());
        // With snapping off a move equals the pointer's way exactly, which the transform checks
        // rely on.
        host.snapping.snapsToPixels = false;
        host.tool = &tool;
        host.actions.transform = [this](const QList<ElementID> &elements, const CanvasTransform &transform) {
            transforms.append({elements, transform});
        };
    }

    ElementID layer(qsizetype group, qsizetype index) const {
        return ElementID(host.shown->layerIDs()[group][index]);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        tool.press(host.at(at, modifiers));
        tool.release(host.at(at, modifiers));
    }

    test::FakeToolHost host;
    // Declared after the host it refers to, so it is made after the host and destroyed before it.
    SelectionTool tool{host};
    QList<std::pair<QList<ElementID>, CanvasTransform>> transforms;
};

// What a click selects, from the selection before it; the selection is reported at the press, except for a click
// inside a selection of several, which selects the element hit alone at the release.
TEST_F(SelectionToolTest, AClickSelectsWhatItHitsAfterTheModifiersRules) {
    const ElementID a = layer(0, 0);
    const ElementID b = layer(0, 1);
    const ElementID c = layer(0, 2);
    const struct {
        const char *name;
        Selection before;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        Selection afterPress;
        Selection afterRelease;
    } cases[] = {
        {"a layer, alone", Selection(b), {300, 500}, {}, Selection(a), Selection(a)},
        {"the icon, on the empty canvas", Selection(a), {100, 100}, {}, Selection::icon(), Selection::icon()},
        {"nothing, beside the canvas", Selection(a), {1100, 100}, {}, Selection(), Selection()},
        {"one of several, alone at the release",
         Selection({a, b}, *host.shown),
         {300, 500},
         {},
         Selection({a, b}, *host.shown),
         Selection(a)},
        {"Shift adds the layer hit",
         Selection(a),
         {700, 500},
         Qt::ShiftModifier,
         Selection({a, b}, *host.shown),
         Selection({a, b}, *host.shown)},
        {"Shift takes a selected layer out",
         Selection({a, c}, *host.shown),
         {500, 750},
         Qt::ShiftModifier,
         Selection(a),
         Selection(a)},
        {"Shift on the empty canvas keeps the selection",
         Selection(a),
         {100, 100},
         Qt::ShiftModifier,
         Selection(a),
         Selection(a)},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        host.selected = t.before;
        tool.press(host.at(t.at, t.modifiers));
        // Checked between press and release because a press on one of several selected layers must
        // leave them all selected: it could still become a drag of the whole selection.
        EXPECT_EQ(host.selected, t.afterPress);
        tool.release(host.at(t.at, t.modifiers));
        EXPECT_EQ(host.selected, t.afterRelease);
        EXPECT_FALSE(tool.gesture());
    }
}

// The press becomes a move once the pointer has gone 3 view points, whatever the zoom.
TEST_F(SelectionToolTest, APressBecomesAMoveAfterThreeViewPoints) {
    const struct {
        double scale;
        double canvasDistance;
        bool moves;
    } cases[] = {{1, 2.9, false}, {1, 3, true}, {4, 0.7, false}, {4, 0.8, true}, {0.5, 5.9, false}, {0.5, 6, true}};
    // Canvas distance times scale must reach 3, and exactly 3 is enough: 0.7 at scale 4 is 2.8 and
    // stays a press, 0.8 is 3.2 and moves, and 6 at scale 0.5 is just 3.
    for (const auto &t : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << t.scale << ", " << t.canvasDistance << " points");
        host.view.scale = t.scale;
        host.selected = Selection(layer(0, 0));
        tool.press(host.at({300, 500}));
        tool.drag(host.at({300 + t.canvasDistance, 500}));
        ASSERT_TRUE(tool.gesture());
        // The press already counts as a gesture; only its kind changes once the pointer has gone
        // far enough.
        EXPECT_EQ(tool.gesture()->is<CanvasDrag::Moving>(), t.moves);
        EXPECT_EQ(host.previewed.has_value(), t.moves);
        tool.cancelGesture();
        // The host keeps its last preview, so it is cleared here or the next case would see this
        // one's.
        host.previewed.reset();
    }
}

// An Alt-drag moves copies the window makes in place; the originals go back with the move at the release, or
// without one when the layout is replaced under the drag, once the canvas's update has returned.
TEST_F(SelectionToolTest, AnAltDragMovesCopiesAndHandsTheOriginalsBack) {
    const ElementID a = layer(0, 0);
    // Layer c plays the copy: the action below makes nothing and just returns its ID.
    const ElementID copy = layer(0, 2);
    QList<QList<ElementID>> duplicated;
    QList<std::pair<QList<ElementID>, std::optional<CanvasTransform>>> finished;
    host.actions.duplicateInPlace = [&](const QList<ElementID> &elements) {
        duplicated.append(elements);
        return std::optional(QList<ElementID>{copy});
    };
    host.actions.finishDuplicateDrag = [&](const QList<ElementID> &originals,
                                           const std::optional<CanvasTransform> &transform) {
        finished.append({originals, transform});
    };

    host.selected = Selection(a);
    tool.press(host.at({300, 500}, Qt::AltModifier));
    tool.drag(host.at({320, 500}, Qt::AltModifier));
    ASSERT_EQ(duplicated, QList<QList<ElementID>>{{a}});
    ASSERT_TRUE(host.previewed);
    // The preview moves the copy, so the original stays in place during the drag.
    EXPECT_EQ(host.previewed->first, QList<ElementID>{copy});
    tool.release(host.at({320, 500}, Qt::AltModifier));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].first, QList<ElementID>{a});
    EXPECT_EQ(finished[0].second, CanvasTransform::move({20, 0}));
    // The move goes out once, with the originals; sending it through the ordinary transform action
    // too would apply it twice.
    EXPECT_TRUE(transforms.isEmpty());

    tool.press(host.at({300, 500}, Qt::AltModifier));
    tool.drag(host.at({320, 500}, Qt::AltModifier));
    tool.layoutReplaced();
    EXPECT_FALSE(tool.gesture());
    // The gesture ends at once, but the report to the window is put off in host.later. It is sent
    // only when the test runs that entry, as the canvas would once its update is done.
    EXPECT_EQ(finished.size(), 1);
    ASSERT_EQ(host.later.size(), 1u);
    host.later[0]();
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[1].first, QList<ElementID>{a});
    // No transform means the originals go back without a move.
    EXPECT_FALSE(finished[1].second);
}

// A move that ends where it started, or is cancelled with Escape, hands nothing to the window.
TEST_F(SelectionToolTest, OnlyAMoveThatMovesIsHandedToTheWindow) {
    host.selected = Selection(layer(0, 0));
    tool.press(host.at({300, 500}));
    tool.drag(host.at({340, 530}));
    // The drag passes the threshold and then returns to the press, so the move is zero. The
    // release cancels the preview instead of handing over a transform, and the host is not left
    // waiting for a commit.
    tool.drag(host.at({300, 500}));
    tool.release(host.at({300, 500}));
    EXPECT_TRUE(transforms.isEmpty());
    EXPECT_EQ(host.cancels, 1);
    EXPECT_FALSE(host.awaitsCommit);

    tool.press(host.at({300, 500}));
    tool.drag(host.at({340, 530}));
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(tool.keyDown(escape));
    EXPECT_FALSE(tool.gesture());
    // The button is still down when Escape ends the gesture, so its release arrives later and must
    // not commit the cancelled move.
    tool.release(host.at({340, 530}));
    EXPECT_TRUE(transforms.isEmpty());

    tool.press(host.at({300, 500}));
    tool.drag(host.at({340, 530}));
    tool.release(host.at({340, 530}));
    ASSERT_EQ(transforms.size(), 1);
    EXPECT_EQ(transforms[0].second, CanvasTransform::move({40, 30}));
    // After a real move the host waits for the commit, unlike after the move that came to nothing
    // above.
    EXPECT_TRUE(host.awaitsCommit);
}

} // namespace
} // namespace vorla
