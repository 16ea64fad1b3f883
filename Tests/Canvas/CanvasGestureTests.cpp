/*
 * Drives a real CanvasWidget with synthetic mouse and key events and checks what it asks of its
 * window. The fixture fills canvas->onSelect and canvas->actions with recording callbacks, so
 * those requests end up in one Calls value, while a fake renderer and fake timers take the place
 * of rendering and the clock. Nothing the canvas asks for is applied to the fixture's document:
 * the canvas shows its own preview until a test calls show() or select(), which hands over the
 * document again as the window's answer. Event positions equal canvas points until a test pans,
 * because the widget is 1024 × 1024 at scale 1.
 */
#include "App/Canvas/CanvasWidget.h"
#include "FakeGlassRenderer.h"
#include "FakeTimers.h"
#include "Support/ShownText.h"

#include "Editor/Operations/Stretch.h"
#include "Editor/Operations/Visibility.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using namespace std::chrono_literals;

QByteArray square() {
    // The drawing fills its whole view box, so a layer's frame and its visible artwork are the
    // same 100 × 100 square.
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
                             "viewBox=\"0 0 100 100\"><rect width=\"100\" height=\"100\" fill=\"red\"/></svg>");
}

// Group "G" holds "a" at canvas (262, 462) and "b" at (662, 462); group "H" holds "c" at (462, 712); all
// 100 × 100 points. "n" is placed so that its left edge lies at 100.3.
EditorDocument document() {
    // Translations count from the canvas centre (512, 512) to the layer's centre. For "a" the left
    // edge is 512 - 200 - 50 = 262 and the top 512 - 50 = 462; for "n" the left edge is 512 -
    // 361.7 - 50 = 100.3.
    const QByteArray json = R"({"groups": [
        {"name": "G", "layers": [
            {"name": "a", "image-name": "s.svg", "position": {"scale": 1, "translation-in-points": [-200, 0]}},
            {"name": "b", "image-name": "s.svg", "position": {"scale": 1, "translation-in-points": [200, 0]}}]},
        {"name": "H", "layers": [
            {"name": "c", "image-name": "s.svg", "position": {"scale": 1, "translation-in-points": [0, 250]}},
            {"name": "n", "image-name": "s.svg", "position": {"scale": 1, "translation-in-points": [-361.7, -300]}}]}
    ]})";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), {{"s.svg", square()}}, {}));
}

// Looks a name up by position: the index in the bundle's groups and layers is also the index in
// groupIDs() and layerIDs(). A group is compared before its own layers and the first match wins,
// so names in the test document have to be unique.
ElementID named(const EditorDocument &document, const QString &name) {
    const auto &groups = document.bundle().document.groups;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (groups[g].name == name)
            return document.groupIDs()[g];
        for (qsizetype l = 0; l < groups[g].layers.size(); ++l)
            if (groups[g].layers[l].name == name)
                return document.layerIDs()[g][l];
    }
    // ADD_FAILURE does not leave the function, so an ID still has to be returned; the test goes on
    // and is reported as failed.
    ADD_FAILURE() << "no element " << name.toStdString();
    return ElementID(LayerID{});
}

// Every call the canvas makes to the window.
struct Calls {
    QList<Selection> selections;
    // The movement arrives here once per committed gesture; previews during a drag leave no entry.
    QList<std::pair<QList<ElementID>, CanvasTransform>> transforms;
    QList<std::tuple<LayerID, QRectF, QPointF>> stretches;
    QList<QList<ElementID>> duplicatesInPlace;
    // An empty transform means that the drag was dropped and the copies are to be taken out again.
    QList<std::pair<QList<ElementID>, std::optional<CanvasTransform>>> finishedDuplicates;
    // The second point is empty when the gesture spanned no area, as with a click.
    QList<std::tuple<ParametricShape::Preset, QPointF, std::optional<QPointF>>> shapes;
    QList<PointPath> paths;
    QList<Align> aligns;
    QList<Distribute> distributes;
    int removes = 0;
    int pickColors = 0;
    int endPreviews = 0;
};

class CanvasGestureTest : public testing::Test {
protected:
    CanvasGestureTest() : doc(document()), renderer(std::make_shared<test::FakeGlassRenderer>()) {
        // One thread makes the jobs given to this pool run one after the other.
        pool.setMaxThreadCount(1);
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        // With 1024 widget pixels for the 1024 point canvas, scale 1 leaves the origin at (0, 0).
        // Another size or scale would shift every coordinate used in the tests.
        canvas->resize(1024, 1024);
        canvas->show();
        canvas->zoomToScale(1);
        // Snapping would pull drags to other positions, so exact offsets such as (40, 10) need it
        // off. The shape test turns it on for itself.
        canvas->snaps = false;
        canvas->onSelect = [this](const Selection &s) { calls.selections.append(s); };
        CanvasActions &a = canvas->actions;
        a.transform = [this](const QList<ElementID> &e, const CanvasTransform &t) { calls.transforms.append({e, t}); };
        a.stretch = [this](const LayerID &l, const QRectF &r, QPointF anchor) {
            calls.stretches.append({l, r, anchor});
            // Tests set stretchAnswer to false to play a window that refuses the stretch.
            return stretchAnswer;
        };
        // Answers with the IDs it was given, as if the originals were the copies. That is why the
        // tests find "a" itself in finishedDuplicates.
        a.duplicateInPlace = [this](const QList<ElementID> &e) -> std::optional<QList<ElementID>> {
            calls.duplicatesInPlace.append(e);
            return e;
        };
        a.finishDuplicateDrag = [this](const QList<ElementID> &e, const std::optional<CanvasTransform> &t) {
            calls.finishedDuplicates.append({e, t});
        };
        a.drawShape = [this](ParametricShape::Preset p, QPointF from, const std::optional<QPointF> &to) {
            calls.shapes.append({p, from, to});
        };
        a.drawPath = [this](const PointPath &path) { calls.paths.append(path); };
        a.remove = [this] { ++calls.removes; };
        a.align = [this](const QList<ElementID> &, Align value) { calls.aligns.append(value); };
        a.distribute = [this](const QList<ElementID> &, Distribute value) { calls.distributes.append(value); };
        a.pickColor = [this] { ++calls.pickColors; };
        a.endPreview = [this] { ++calls.endPreviews; };
        // The first update comes after the callbacks are in place and brings the document with
        // nothing selected.
        show();
    }
    ~CanvasGestureTest() override {
        // The canvas goes first, so that it can hand no more work to the pool while the pool is
        // waited for. Events that finished jobs have queued are then delivered while the fixture's
        // members still exist.
        canvas.reset();
        pool.waitForDone();
        QCoreApplication::processEvents();
    }

    // Plays the window's answer. Passing an unchanged doc after a commit tells the canvas that its
    // edit did not happen, so the preview is dropped. The selection is replaced too, and it
    // becomes empty when none is given.
    void show(const Selection &selection = {}) {
        canvas->update(doc, selection, renderer, Rendition::default_, Tint::standard());
    }
    void select(const QString &name) { show(Selection(named(doc, name))); }

    // A move has no causing button, so button is NoButton there and Qt::LeftButton for press and
    // release; buttons is the state after the event, hence NoButton on release. sendEvent delivers
    // synchronously, so the results can be checked on the next line.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    void dragTo(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, at, Qt::LeftButton, modifiers);
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    // Goes through the halfway point, so the canvas sees two moves and has to measure from the
    // press, not add up a single step. The modifiers are held from press to release.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        press(from, modifiers);
        dragTo((from + to) / 2, modifiers);
        dragTo(to, modifiers);
        release(to, modifiers);
    }
    // Goes straight to the canvas, so the test needs no keyboard focus. The event carries no text;
    // only the key code, modifiers and repeat flag can have an effect.
    void key(int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }
    void keyUp(int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false) {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }
    // A held key as X11 sends it: the press, then release and press pairs marked as repeats, then the real
    // release.
    void hold(int k, int events, Qt::KeyboardModifiers modifiers = {}) {
        // events counts the presses, the first included: 25 means one real press and 24 repeats.
        key(k, modifiers);
        for (int i = 1; i < events; ++i) {
            keyUp(k, modifiers, true);
            key(k, modifiers, true);
        }
        keyUp(k, modifiers);
    }
    // Gives the frame as now shown, with any running or unanswered preview in it. The name has to
    // be a layer's, since a group has no layerID() to dereference.
    QRectF frameOf(const QString &name) { return canvas->itemLayer(*named(doc, name).layerID())->frame; }

    EditorDocument doc;
    test::FakeTimers timers;
    std::shared_ptr<test::FakeGlassRenderer> renderer;
    QThreadPool pool;
    std::unique_ptr<CanvasWidget> canvas;
    // Declared after the canvas and therefore destroyed before it, although the canvas's callbacks
    // write here. The destructor resets the canvas by hand for that reason.
    Calls calls;
    bool stretchAnswer = true;
};

TEST_F(CanvasGestureTest, AClickSelectsAtOnceAndOnlyADragPastThreePointsMoves) {
    // (300, 500) lies inside "a", which spans 262 to 362 across and 462 to 562 down. The selection
    // is reported on the press, before it is known whether a drag follows.
    press({300, 500});
    ASSERT_EQ(calls.selections.size(), 1);
    EXPECT_EQ(calls.selections[0], Selection(named(doc, "a")));
    // Two points are below the threshold, so the press stays a click and no drag exists.
    dragTo({302, 500});
    release({302, 500});
    EXPECT_TRUE(calls.transforms.isEmpty());
    EXPECT_FALSE(canvas->drag());

    drag({300, 500}, {340, 510});
    ASSERT_EQ(calls.transforms.size(), 1);
    EXPECT_EQ(calls.transforms[0].first, QList<ElementID>{named(doc, "a")});
    // The offset is the whole way from the press, (340 - 300, 510 - 500), and not what is left
    // after the threshold.
    EXPECT_EQ(calls.transforms[0].second, CanvasTransform::move({40, 10}));
    // The layer shows where the drag left it until the window answers.
    EXPECT_EQ(frameOf("a"), QRectF(302, 472, 100, 100));
}

// What counts is the offset at release, not whether the layer has moved in between: 50 points out
// and 50 back give zero and no edit. After Escape the button is still down, and its later release
// must not commit either.
TEST_F(CanvasGestureTest, AMoveReleasedWhereItStartedCommitsNothingAndEscapeCancelsOne) {
    select("a");
    press({300, 500});
    dragTo({350, 500});
    dragTo({300, 500});
    release({300, 500});
    EXPECT_TRUE(calls.transforms.isEmpty());
    EXPECT_EQ(frameOf("a"), QRectF(262, 462, 100, 100));

    press({300, 500});
    dragTo({350, 500});
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->drag());
    EXPECT_EQ(frameOf("a"), QRectF(262, 462, 100, 100));
    release({350, 500});
    EXPECT_TRUE(calls.transforms.isEmpty());
}

TEST_F(CanvasGestureTest, TwoSelectedLayersMoveTogetherAndAClickWithoutDragKeepsTheClickedOne) {
    const Selection both(QList<ElementID>{named(doc, "a"), named(doc, "b")}, doc);
    show(both);
    press({300, 500});
    // A press on a member of a larger selection may be the start of moving them all, so narrowing
    // the selection waits for the release.
    EXPECT_TRUE(calls.selections.isEmpty());
    release({300, 500});
    ASSERT_EQ(calls.selections.size(), 1);
    EXPECT_EQ(calls.selections[0], Selection(named(doc, "a")));

    // The click above left only "a" selected, so both have to be selected again before the drag.
    show(both);
    drag({300, 500}, {300, 540});
    ASSERT_EQ(calls.transforms.size(), 1);
    EXPECT_EQ(calls.transforms[0].first, both.elements);
}

// Alt is read when the drag begins. The second move and the release come without it, yet the
// gesture stays a copy, no second copy is made, and the movement goes through finishDuplicateDrag
// instead of transform.
TEST_F(CanvasGestureTest, AltDragCopiesOnceAndReportsTheCopyWithItsMovement) {
    select("a");
    press({300, 500}, Qt::AltModifier);
    dragTo({330, 500}, Qt::AltModifier);
    dragTo({360, 500});
    release({360, 500});
    ASSERT_EQ(calls.duplicatesInPlace.size(), 1);
    ASSERT_EQ(calls.finishedDuplicates.size(), 1);
    EXPECT_EQ(calls.finishedDuplicates[0].first, QList<ElementID>{named(doc, "a")});
    // The movement is the full 360 - 300 = 60 points, including the 30 made before the copy was
    // reported as finished.
    EXPECT_EQ(calls.finishedDuplicates[0].second, CanvasTransform::move({60, 0}));
    EXPECT_TRUE(calls.transforms.isEmpty());
}

TEST_F(CanvasGestureTest, AnAltCopyWhoseDragVanishesIsReportedAfterTheUpdate) {
    select("a");
    press({300, 500}, Qt::AltModifier);
    dragTo({330, 500}, Qt::AltModifier);
    // A new document arrives mid-drag: the move is dropped and the copies are to be taken out.
    doc = EditorDocument(document());
    show(Selection(named(doc, "a")));
    EXPECT_FALSE(canvas->drag());
    // The report is posted to the event loop and not made from within update(), so the window is
    // not called back while it is still handing over a document.
    EXPECT_TRUE(calls.finishedDuplicates.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.finishedDuplicates.size(), 1);
    EXPECT_FALSE(calls.finishedDuplicates[0].second);
    // The drag is gone by now, so the release of the still pressed button must not report the
    // copies a second time.
    release({330, 500});
    EXPECT_EQ(calls.finishedDuplicates.size(), 1);
    EXPECT_TRUE(calls.transforms.isEmpty());
}

TEST_F(CanvasGestureTest, TheMarqueeSelectsTouchedLayersAndReportsOnceAtMouseUp) {
    // The press hits no layer, and without Ctrl that selects the icon itself, which is reported at
    // once.
    press({600, 100});
    ASSERT_EQ(calls.selections.size(), 1);
    EXPECT_TRUE(calls.selections[0].isIcon);
    dragTo({500, 300});
    // The band now covers 300 to 600 across and 100 to 470 down. It overlaps "a" by 62 × 8 points,
    // which is enough, and misses "b", which begins at 662.
    dragTo({300, 470});
    // The canvas's own selection follows the band live, while onSelect stays silent until the
    // release.
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "a")));
    EXPECT_FALSE(canvas->marqueePath().isEmpty());
    release({300, 470});
    ASSERT_EQ(calls.selections.size(), 2);
    EXPECT_EQ(calls.selections[1], Selection(named(doc, "a")));
    EXPECT_TRUE(canvas->marqueePath().isEmpty());

    // Escape during a band brings back the selection it started from.
    press({600, 100}, Qt::ShiftModifier);
    // With Shift the band adds to the selection: it reaches "b" at 662, so "a" and "b" make two.
    dragTo({700, 470}, Qt::ShiftModifier);
    EXPECT_EQ(canvas->selection().count(), 2);
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "a")));
}

// The first Shift press adds "b" to "a" and the second takes it out. The removing press starts no
// drag, since the layer under the pointer is no longer selected. Ctrl on empty canvas gives an
// empty selection and no band, unlike the plain press, which selects the icon.
TEST_F(CanvasGestureTest, ShiftClickTogglesAndCtrlClickOnEmptyCanvasSelectsNothing) {
    select("a");
    press({700, 500}, Qt::ShiftModifier);
    release({700, 500}, Qt::ShiftModifier);
    EXPECT_EQ(canvas->selection().count(), 2);
    press({700, 500}, Qt::ShiftModifier);
    EXPECT_FALSE(canvas->drag());
    release({700, 500}, Qt::ShiftModifier);
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "a")));

    press({50, 50}, Qt::ControlModifier);
    EXPECT_TRUE(canvas->selection().isEmpty());
    EXPECT_FALSE(canvas->drag());
    release({50, 50}, Qt::ControlModifier);
}

TEST_F(CanvasGestureTest, ACornerScalesAboutTheOppositeCornerOrTheCentreWithAlt) {
    select("a");
    // The bottom right corner goes 50 points out both ways: 150 / 100 = 1.5, with the top left
    // corner (262, 462) fixed.
    drag({362, 562}, {412, 612});
    ASSERT_EQ(calls.transforms.size(), 1);
    EXPECT_EQ(calls.transforms[0].second, (CanvasTransform{1.5, QPointF(262, 462), QPointF()}));

    // No update has come since the first drag, yet the corner is again taken at (362, 562) and the
    // centre is that of the 100 point frame. The gesture is measured from the document and not
    // from the preview left behind.
    drag({362, 562}, {412, 612}, Qt::AltModifier);
    ASSERT_EQ(calls.transforms.size(), 2);
    EXPECT_EQ(calls.transforms[1].second.anchor, QPointF(312, 512));

    // Past the anchor the width stops at one point: never mirrored.
    drag({362, 562}, {100, 300});
    ASSERT_EQ(calls.transforms.size(), 3);
    // One point of the 100 point width is a scale of 0.01.
    EXPECT_EQ(calls.transforms[2].second.scale, 0.01);
}

TEST_F(CanvasGestureTest, AnEdgeStretchesOneLayerAndARefusalPutsItBack) {
    select("a");
    // Checked first, so that a layer that cannot be stretched fails here and not as a puzzling
    // missing call below.
    ASSERT_TRUE(canStretch(doc, *named(doc, "a").layerID(), Appearance(Appearance::Kind::light)));
    EXPECT_EQ(canvas->cursorAt({362, 512}), Qt::SizeHorCursor);
    drag({362, 512}, {392.3, 512});
    ASSERT_EQ(calls.stretches.size(), 1);
    // The width would be 392.3 - 262 = 130.3 and is rounded to a whole 130 points.
    EXPECT_EQ(std::get<1>(calls.stretches[0]), QRectF(262, 462, 130, 100));
    // The anchor is given in fractions of the frame: (0, 0.5) is the middle of the left edge,
    // which stays put while the right one is pulled.
    EXPECT_EQ(std::get<2>(calls.stretches[0]), QPointF(0, 0.5));

    stretchAnswer = false;
    drag({312, 462}, {312, 400}, Qt::AltModifier);
    ASSERT_EQ(calls.stretches.size(), 2);
    EXPECT_EQ(std::get<2>(calls.stretches[1]), QPointF(0.5, 0.5));
    // The callback's false takes effect at once: the frame is the document's again without any
    // update.
    EXPECT_EQ(frameOf("a"), QRectF(262, 462, 100, 100));

    // With Ctrl an edge does not stretch.
    press({362, 512}, Qt::ControlModifier);
    EXPECT_FALSE(canvas->drag() && canvas->drag()->is<CanvasDrag::Stretching>());
    release({362, 512}, Qt::ControlModifier);
}

// Each press adds one point, or ten with Shift, to a single running nudge, so 25 events give (25,
// 0) and 3 with Shift give (0, 30). The second nudge starts again from zero although no update
// came in between. Releases marked as repeats must not end it, or one held key would make 25
// edits.
TEST_F(CanvasGestureTest, AHeldArrowIsOneNudgeCommittedAtTheRealKeyUp) {
    select("a");
    hold(Qt::Key_Right, 25);
    ASSERT_EQ(calls.transforms.size(), 1);
    EXPECT_EQ(calls.transforms[0].second, CanvasTransform::move({25, 0}));

    hold(Qt::Key_Down, 3, Qt::ShiftModifier);
    ASSERT_EQ(calls.transforms.size(), 2);
    EXPECT_EQ(calls.transforms[1].second, CanvasTransform::move({0, 30}));

    // Left, then Right before Left is up: back where it started, nothing to commit.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    // The release of Left ends the nudge although Right has not been released. The offsets -1 and
    // +1 cancel out, so nothing is sent.
    keyUp(Qt::Key_Left);
    EXPECT_EQ(calls.transforms.size(), 2);
    EXPECT_FALSE(canvas->drag());

    // A nudge still running when the mouse goes down is committed first.
    key(Qt::Key_Up);
    press({50, 50});
    EXPECT_EQ(calls.transforms.size(), 3);
    release({50, 50});
}

// Where the display server reports a held key as plain release and press pairs, the pairs are told apart by
// their timestamps: one instant in either order.
TEST_F(CanvasGestureTest, AHeldArrowReportedAsPlainPairsIsOneNudge) {
    // None of these events carries the repeat flag, so only the timestamps show that a release
    // belongs to a held key.
    const auto send = [this](QEvent::Type type, ulong timestamp) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier);
        event.setTimestamp(timestamp);
        QCoreApplication::sendEvent(canvas.get(), &event);
    };
    const struct {
        const char *name;
        QEvent::Type first, second;
    } orders[] = {{"release then press", QEvent::KeyRelease, QEvent::KeyPress},
                  {"press then release", QEvent::KeyPress, QEvent::KeyRelease}};
    ulong now = 1000;
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        // Brings the document again, which drops the preview of the row before, so both rows start
        // from 262.
        select("a");
        calls.transforms.clear();
        send(QEvent::KeyPress, now);
        for (int i = 1; i < 25; ++i) {
            // Both halves of a pair share one time, and pairs lie 33 apart. The first press and 24
            // pairs make 25 presses, thus 25 points.
            now += 33;
            send(order.first, now);
            send(order.second, now);
        }
        EXPECT_TRUE(calls.transforms.isEmpty());
        // No press shares this release's time, which makes it the real one.
        now += 500;
        send(QEvent::KeyRelease, now);
        // The commit is checked only after the fake timers have moved on, which lets a release
        // that waits for a matching press run out of time.
        timers.advance(100ms);
        ASSERT_EQ(calls.transforms.size(), 1);
        EXPECT_EQ(calls.transforms[0].second, CanvasTransform::move({25, 0}));
        EXPECT_FALSE(canvas->drag());
        // Moves on, so that the first press of the next row does not share a time with this row's
        // release.
        now += 1000;
    }
}

TEST_F(CanvasGestureTest, WithThePixelGridANudgePutsTheLeftEdgeOnHalfPoints) {
    select("n");
    ASSERT_NEAR(frameOf("n").left(), 100.3, 1e-9);
    key(Qt::Key_Right);
    // One point on would be 101.3; the edge goes to the nearest half position, 101.5. From there a
    // step is exactly one point.
    EXPECT_NEAR(frameOf("n").left(), 101.5, 1e-9);
    key(Qt::Key_Right);
    EXPECT_NEAR(frameOf("n").left(), 102.5, 1e-9);
    key(Qt::Key_Down);
    EXPECT_NEAR(frameOf("n").left(), 102.5, 1e-9);
    // Right was never released, but letting go of Down ends the one nudge that both keys built.
    // Its offset is 102.5 - 100.3 = 2.2 across and 1 down.
    keyUp(Qt::Key_Down);
    ASSERT_EQ(calls.transforms.size(), 1);
    EXPECT_NEAR(calls.transforms[0].second.offset.x(), 2.2, 1e-9);
    EXPECT_NEAR(calls.transforms[0].second.offset.y(), 1, 1e-9);
}

TEST_F(CanvasGestureTest, ARefusedTransformPutsTheLayersBackAndAsksForGlass) {
    select("a");
    key(Qt::Key_Right);
    keyUp(Qt::Key_Right);
    ASSERT_EQ(calls.transforms.size(), 1);
    EXPECT_EQ(frameOf("a").left(), 263);
    // Counted after the commit, so that a rise can only come from the update that follows.
    const int requests = canvas->timeline().glassRequests;
    // The window's edit failed: the next update brings the same document.
    select("a");
    EXPECT_EQ(frameOf("a").left(), 262);
    EXPECT_GT(canvas->timeline().glassRequests, requests);
}

// A glass image arriving while layers are moved is refused, so the moved flat artwork stays; cancelling the
// move asks for glass again.
TEST_F(CanvasGestureTest, NoGlassIsTakenWhileLayersMoveAndACancelledMoveBringsItBack) {
    select("a");
    // Without a render already under way there would be no image to refuse below.
    ASSERT_FALSE(renderer->renders.isEmpty());
    press({312, 512});
    dragTo({340, 512});
    ASSERT_TRUE(canvas->isTransformingArtwork());
    // Kept because cancelling the move appends new renders: those before this index are the old
    // ones, those from it on are the new ones.
    const qsizetype started = renderer->renders.size();
    for (qsizetype i = 0; i < started; ++i)
        renderer->finish(i);
    EXPECT_FALSE(canvas->isGlassVisible());
    EXPECT_TRUE(canvas->timeline().glassShown.isEmpty());

    key(Qt::Key_Escape);
    EXPECT_EQ(frameOf("a").left(), 262);
    ASSERT_GT(renderer->renders.size(), started);
    // The size is read again on each pass, so a render that is started by finishing another is
    // finished too.
    for (qsizetype i = started; i < renderer->renders.size(); ++i)
        renderer->finish(i);
    EXPECT_TRUE(canvas->isGlassVisible());
    release({340, 512});
    EXPECT_TRUE(calls.transforms.isEmpty());
}

TEST_F(CanvasGestureTest, AnUpdateDuringAMarqueeKeepsTheSelectionTheMarqueeBuilds) {
    press({600, 100});
    dragTo({300, 470});
    // The window still holds an older selection and sends "b" with its update. The band is the
    // newer source and wins until the release reports it.
    show(Selection(named(doc, "b")));
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "a")));
    release({300, 470});
    EXPECT_EQ(calls.selections.last(), Selection(named(doc, "a")));
}

// A document that arrives while layers move was made without the move: the drag goes. A nudge lives on and
// keeps its preview over the new document.
TEST_F(CanvasGestureTest, ANewDocumentDropsAMoveButKeepsANudge) {
    // A copy of the document, with the same IDs, so those looked up in doc are valid in it as
    // well. The change is made to "c", which leaves "a" where the drags expect it.
    EditorDocument changed = doc;
    changed.apply(*toggleVisibility(changed, named(changed, "c"), Appearance(Appearance::Kind::light)));
    select("a");
    press({312, 512});
    dragTo({340, 512});
    ASSERT_TRUE(canvas->drag() && canvas->drag()->is<CanvasDrag::Moving>());
    canvas->update(changed, Selection(named(doc, "a")), renderer, Rendition::default_, Tint::standard());
    EXPECT_FALSE(canvas->drag());
    EXPECT_EQ(frameOf("a").left(), 262);
    release({340, 512});
    EXPECT_TRUE(calls.transforms.isEmpty());

    // Goes back to the unchanged document, so that the update below brings a different one again.
    select("a");
    key(Qt::Key_Right);
    canvas->update(changed, Selection(named(doc, "a")), renderer, Rendition::default_, Tint::standard());
    ASSERT_TRUE(canvas->drag() && canvas->drag()->is<CanvasDrag::Nudging>());
    // The document's 262 plus the one point of the running nudge.
    EXPECT_EQ(frameOf("a").left(), 263);
    keyUp(Qt::Key_Right);
    ASSERT_EQ(calls.transforms.size(), 1);
}

TEST_F(CanvasGestureTest, EscapeClimbsFromALayerToItsGroupThenToNothing) {
    select("a");
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "G")));
    key(Qt::Key_Escape);
    EXPECT_TRUE(canvas->selection().isEmpty());
    // Both steps are reported; select() itself goes through update() and adds no report.
    EXPECT_EQ(calls.selections.size(), 2);
}

TEST_F(CanvasGestureTest, ReturnTabAndTheirShiftsNavigate) {
    // Layers are listed front to back: "a" comes before "b" in the document and is the front one.
    // Shift+Tab is sent as Key_Backtab, the key Qt reports for it, and Key_Enter is the one on the
    // keypad.
    const struct {
        const char *name;
        std::optional<QString> from;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> to;
    } cases[] = {
        {"Return on a group: its front layer", QStringLiteral("G"), Qt::Key_Return, {}, QStringLiteral("a")},
        {"Shift+Enter on a layer: its group", QStringLiteral("c"), Qt::Key_Enter, Qt::ShiftModifier, QStringLiteral("H")},
        {"Tab from a layer: the one in front", QStringLiteral("b"), Qt::Key_Tab, {}, QStringLiteral("a")},
        {"Shift+Tab from a layer: the one behind", QStringLiteral("a"), Qt::Key_Backtab, Qt::ShiftModifier,
         QStringLiteral("b")},
        {"Tab with nothing selected: the last layer", std::nullopt, Qt::Key_Tab, {}, QStringLiteral("n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets its own start, so no row depends on the result of the one before.
        show(c.from ? Selection(named(doc, *c.from)) : Selection());
        key(c.key, c.modifiers);
        EXPECT_EQ(canvas->selection(), c.to ? Selection(named(doc, *c.to)) : Selection());
    }
}

TEST_F(CanvasGestureTest, LettersDeleteAndSpaceAct) {
    key(Qt::Key_I);
    key(Qt::Key_I, {}, true);
    EXPECT_EQ(calls.pickColors, 1);
    key(Qt::Key_Backspace);
    key(Qt::Key_Delete);
    EXPECT_EQ(calls.removes, 2);

    // With Shift the letter does not arm the pen.
    key(Qt::Key_P, Qt::ShiftModifier);
    EXPECT_FALSE(canvas->pen());
    key(Qt::Key_P);
    EXPECT_TRUE(canvas->pen());
    // Only one tool is armed at a time: the rectangle takes the place of the pen.
    key(Qt::Key_R);
    EXPECT_FALSE(canvas->pen());
    EXPECT_EQ(canvas->drawingTool(), ParametricShape::Preset::rectangle);
    select("a");
    // Escape disarms the tool first and leaves the selection alone; only with no tool armed does
    // it climb to the group.
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->drawingTool());
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "a")));

    key(Qt::Key_Space);
    // This is the corner handle of "a", but while Space is held panning goes before handles and
    // layers.
    EXPECT_EQ(canvas->cursorAt({362, 562}), Qt::OpenHandCursor);
    drag({500, 500}, {520, 530});
    EXPECT_EQ(canvas->viewport().origin, QPointF(20, 30));
    keyUp(Qt::Key_Space);
    // The view moved by (20, 30), so the same corner is now found at (362 + 20, 562 + 30).
    EXPECT_EQ(canvas->cursorAt({382, 592}), Qt::SizeFDiagCursor);
    EXPECT_TRUE(calls.transforms.isEmpty());
}

// In preview the editing keys and the mouse have no effect on the document or the selection:
// Delete removes nothing and a press on "a" selects nothing. Escape asks the window to end the
// preview through endPreview.
TEST_F(CanvasGestureTest, PreviewPassesKeysOnButEscapeEndsIt) {
    canvas->setPreviewing(true);
    key(Qt::Key_Delete);
    EXPECT_EQ(calls.removes, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(calls.endPreviews, 1);
    press({300, 500});
    EXPECT_TRUE(calls.selections.isEmpty());
    release({300, 500});
}

TEST_F(CanvasGestureTest, TheShapeToolSnapsToTheGridAndDisarmsAfterOneShape) {
    canvas->snaps = true;
    key(Qt::Key_R);
    drag({50, 70}, {200, 150});
    ASSERT_EQ(calls.shapes.size(), 1);
    // Both points go to the nearest multiple of 32: 50 and 70 become 64, 200 becomes 192 and 150
    // becomes 160.
    EXPECT_EQ(std::get<1>(calls.shapes[0]), QPointF(64, 64));
    EXPECT_EQ(std::get<2>(calls.shapes[0]), QPointF(192, 160));
    EXPECT_FALSE(canvas->drawingTool());

    // A click, and a drag without height, report no second point.
    key(Qt::Key_R);
    press({50, 70});
    release({51, 70});
    key(Qt::Key_R);
    drag({100, 100}, {300, 100});
    ASSERT_EQ(calls.shapes.size(), 3);
    EXPECT_FALSE(std::get<2>(calls.shapes[1]));
    EXPECT_FALSE(std::get<2>(calls.shapes[2]));

    // A line with Shift goes along 45 degrees; Ctrl turns the grid off and leaves whole points.
    key(Qt::Key_L);
    // Ctrl rounds the start to (100, 100). The way to (200, 130) runs at about 17 degrees, nearer
    // to 0 than to 45, so the line is laid flat and ends at (200, 100).
    drag({100.4, 100.2}, {200, 130}, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(calls.shapes.size(), 4);
    EXPECT_EQ(std::get<1>(calls.shapes[3]), QPointF(100, 100));
    EXPECT_EQ(std::get<2>(calls.shapes[3]), QPointF(200, 100));

    // Alt draws from the centre.
    canvas->snaps = false;
    key(Qt::Key_O);
    drag({500, 500}, {600, 550}, Qt::AltModifier);
    // The start is the centre (500, 500) and the far corner (600, 550), so the first point is its
    // mirror image: 2 × 500 - 600 = 400 and 2 × 500 - 550 = 450.
    EXPECT_EQ(std::get<1>(calls.shapes[4]), QPointF(400, 450));
}

TEST_F(CanvasGestureTest, ThePenFinishesOnReturnAndClosesOnItsFirstPoint) {
    key(Qt::Key_P);
    for (const QPointF p : {QPointF(100, 100), QPointF(200, 100), QPointF(200, 200)}) {
        press(p);
        release(p);
    }
    // While the pen is in use Backspace takes back its last point, leaving two for the path.
    key(Qt::Key_Backspace);
    EXPECT_EQ(canvas->pen()->points.size(), 2);
    key(Qt::Key_Return);
    ASSERT_EQ(calls.paths.size(), 1);
    EXPECT_FALSE(calls.paths[0].isClosed);
    EXPECT_EQ(calls.paths[0].points.size(), 2);
    EXPECT_FALSE(canvas->pen());

    key(Qt::Key_P);
    // The last click is 4 across and 3 down from the first point, thus 5 points away. That is near
    // enough to close the path, and it adds no fourth point.
    for (const QPointF p : {QPointF(100, 100), QPointF(200, 100), QPointF(200, 200), QPointF(104, 103)}) {
        press(p);
        release(p);
    }
    ASSERT_EQ(calls.paths.size(), 2);
    EXPECT_TRUE(calls.paths[1].isClosed);
    EXPECT_EQ(calls.paths[1].points.size(), 3);

    // Dragging out a point gives it handles; one point is not a path.
    key(Qt::Key_P);
    press({300, 300});
    dragTo({340, 300});
    release({340, 300});
    // The handle is kept as a position on the canvas and not as an offset from the point.
    EXPECT_EQ(canvas->pen()->points[0].handleOut, QPointF(340, 300));
    EXPECT_FALSE(canvas->pen()->points[0].handleIn);
    key(Qt::Key_Escape);
    EXPECT_EQ(calls.paths.size(), 2);
}

TEST_F(CanvasGestureTest, PreviewReportsAnOpenPenPathOfTwoPoints) {
    key(Qt::Key_P);
    press({100, 100});
    release({100, 100});
    press({200, 100});
    release({200, 100});
    // Entering preview ends the pen like Return does, so two points already set are not lost.
    canvas->setPreviewing(true);
    ASSERT_EQ(calls.paths.size(), 1);
    EXPECT_FALSE(canvas->pen());
}

TEST_F(CanvasGestureTest, TheContextMenuSelectsWhatItOpensOn) {
    select("G");
    std::unique_ptr<QMenu> menu = canvas->contextMenu({300, 500});
    ASSERT_TRUE(menu);
    // A layer of the selected group keeps the group selected.
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "G")));
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Only the first nine entries and the last are compared, so entries between them can change
    // without breaking this test.
    EXPECT_EQ(titles.mid(0, 9), (QStringList{"Select Layer", "-", "Duplicate", "Group Selection", "-",
                                             "Bring Forward", "Send Backward", "Bring to Front", "Send to Back"}));
    EXPECT_EQ(titles.last(), QStringLiteral("Delete"));

    // The point lies exactly on the top edge of "c", which counts as a hit.
    menu = canvas->contextMenu({512, 712});
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "c")));
    // Empty canvas leaves the selection as it is, and with no layer under the pointer the "Select
    // Layer" entry is left out.
    menu = canvas->contextMenu({20, 20});
    EXPECT_EQ(canvas->selection(), Selection(named(doc, "c")));
    EXPECT_NE(menu->actions().first()->text(), QStringLiteral("Select Layer"));

    canvas->setPreviewing(true);
    EXPECT_FALSE(canvas->contextMenu({300, 500}));
}

TEST_F(CanvasGestureTest, TheSelectLayerMenuShowsLayerNamesAsTheyAre) {
    // Taken before the loop, because after the first rename there is no layer called "a" to look
    // up.
    const LayerID layer = *named(doc, "a").layerID();
    for (const QString &name : {QStringLiteral("Salt & Pepper"), QStringLiteral("R&&D")}) {
        SCOPED_TRACE(name.toStdString());
        IconLayer renamed = *doc.layer(layer);
        renamed.name = name;
        doc.apply(EditorCommand::setLayer(layer, renamed));
        show();
        std::unique_ptr<QMenu> menu = canvas->contextMenu({312, 512});
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->actions().first()->menu());
        const QList<QAction *> items = menu->actions().first()->menu()->actions();
        ASSERT_FALSE(items.isEmpty());
        // In an action's text a single & marks a shortcut letter and && shows as one &. A name put
        // in as it is would thus lose characters, for example "R&&D" would be shown as "R&D". The
        // comparison is made on the text as shown.
        EXPECT_EQ(test::shownText(items.first()->text()), name);
    }
}

// With nothing selected Alt+H does nothing, and during a move it is ignored, so the count stays at
// one. The distribute key reaches the window with a single layer selected; the limit of three is
// tested on the menu below.
TEST_F(CanvasGestureTest, AlignKeysActOnATransformableSelectionWhenNoGestureRuns) {
    key(Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(calls.aligns.isEmpty());
    select("a");
    key(Qt::Key_H, Qt::AltModifier);
    key(Qt::Key_V, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(calls.aligns, QList<Align>{Align::center});
    EXPECT_EQ(calls.distributes, QList<Distribute>{Distribute::vertically});
    press({300, 500});
    dragTo({350, 500});
    key(Qt::Key_H, Qt::AltModifier);
    release({350, 500});
    EXPECT_EQ(calls.aligns.size(), 1);
}

TEST_F(CanvasGestureTest, DistributeNeedsThreeTransformableElementsInTheContextMenu) {
    // Takes the first entry of the submenu as the sign for all of it. The menu passed in is a
    // temporary that lives until the end of the calling expression, long enough for this call.
    const auto distributeEnabled = [](QMenu &menu) {
        for (QAction *item : menu.actions())
            if (item->text() == QStringLiteral("Distribute Objects"))
                return item->menu()->actions().first()->isEnabled();
        ADD_FAILURE() << "no distribute menu";
        return false;
    };
    show(Selection(QList<ElementID>{named(doc, "a"), named(doc, "b")}, doc));
    // The menu opens on "a", which is part of both selections, so opening it does not narrow them.
    EXPECT_FALSE(distributeEnabled(*canvas->contextMenu({300, 500})));
    show(Selection(QList<ElementID>{named(doc, "a"), named(doc, "b"), named(doc, "c")}, doc));
    EXPECT_TRUE(distributeEnabled(*canvas->contextMenu({300, 500})));
}

TEST_F(CanvasGestureTest, HoverOutlinesWhatIsNotSelectedAndReportsChangesOnce) {
    QList<std::optional<ElementID>> hovers;
    canvas->onHover = [&](const std::optional<ElementID> &e) { hovers.append(e); };
    // No button is down, which makes these moves a hover and not a drag. Both lie on "a", so the
    // second is not reported.
    mouse(QEvent::MouseMove, {300, 500}, Qt::NoButton);
    mouse(QEvent::MouseMove, {301, 500}, Qt::NoButton);
    EXPECT_EQ(hovers, (QList<std::optional<ElementID>>{named(doc, "a")}));
    EXPECT_FALSE(canvas->hoverPath().isEmpty());
    select("G");
    // The outline goes because the group of "a" is now selected, though the pointer has not moved
    // and no hover change is reported.
    EXPECT_TRUE(canvas->hoverPath().isEmpty());
    mouse(QEvent::MouseMove, {2000, 2000}, Qt::NoButton);
    EXPECT_EQ(hovers.size(), 2);
    // Leaving all elements is reported as an empty value.
    EXPECT_FALSE(hovers.last());
}

TEST_F(CanvasGestureTest, TheSizeLabelShowsOverAHandle) {
    select("a");
    // One point off the corner (362, 562) still counts as being over the handle.
    mouse(QEvent::MouseMove, {363, 563}, Qt::NoButton);
    EXPECT_EQ(canvas->labelText(), QStringLiteral("W 100  H 100"));
    mouse(QEvent::MouseMove, {312, 512}, Qt::NoButton);
    EXPECT_FALSE(canvas->labelText());
}

} // namespace
} // namespace vorla
