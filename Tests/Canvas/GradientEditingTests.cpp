/*
 * Checks gradient hit testing, paint regions and previews as plain functions, then plays mouse and
 * key events on a canvas that edits a rectangle's gradient. During a drag the canvas shows a
 * preview and the document stays as it is. The release hands one orientation to the setGradient
 * action, which writes it to the document and calls show, so the canvas meets its own edit again
 * as a new document. The fixture counts these hand-overs, records the ends the canvas reports and
 * can act as a window that refuses.
 */
#include "App/Canvas/CanvasController.h"
#include "App/Canvas/GradientTool.h"
#include "App/Canvas/PaintRegion.h"
#include "ShapeCanvasTest.h"

#include "Editor/Operations/PaintEditing.h"
#include "Support/Colors.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace vorla {
namespace {

using Part = GradientTool::Part;
using Paints = ParametricShape::Paints;
using Position = ParametricShape::StrokePosition;

using vorla::test::blue;
using vorla::test::red;

// The cases bracket each reach: an end takes a press 9 away but not one 12 away, the line takes 5
// but not 5.5. In the first case the press is 5 from the start, 3 from the stop and on the line as
// well, and the stop wins.
TEST(GradientTool, APressTakesTheStopThenTheStartThenTheLine) {
    const struct {
        const char *name;
        QPointF press;
        QPointF start;
        QPointF stop;
        std::optional<Part> part;
    } cases[] = {
        {"both ends within reach: the stop", QPointF(5, 0), QPointF(0, 0), QPointF(8, 0), Part::stop},
        {"the start alone", QPointF(0, 9), QPointF(0, 0), QPointF(100, 0), Part::start},
        {"the line within 5", QPointF(50, 5), QPointF(0, 0), QPointF(100, 0), Part::line},
        {"beside the line", QPointF(50, 5.5), QPointF(0, 0), QPointF(100, 0), std::nullopt},
        {"beyond an end, past its reach", QPointF(112, 0), QPointF(0, 0), QPointF(100, 0), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GradientTool::hit(c.press, c.start, c.stop), c.part);
    }
}

// Before or past the segment the distance runs to the end point: (-3, 4) is 5 from (0, 0), though
// only 4 from the endless line through it. The segment without length needs its own answer, since
// projecting onto it would divide by zero.
TEST(GradientTool, DistanceToASegmentIsToItsNearestPoint) {
    const struct {
        QPointF point;
        QPointF a;
        QPointF b;
        double distance;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3},   // over the segment
        {{-3, 4}, {0, 0}, {10, 0}, 5},  // before its start
        {{13, 4}, {0, 0}, {10, 0}, 5},  // past its end
        {{3, 4}, {0, 0}, {0, 0}, 5},    // a segment without length is its point
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        EXPECT_DOUBLE_EQ(GradientTool::distance(c.point, c.a, c.b), c.distance);
    }
}

// The position argument replaces the one inside the paints, so the centre position a caller writes
// there has no effect. Without paints the argument is ignored.
ParametricShape rectangle(std::optional<Paints> paints, Position position = Position::center) {
    if (paints)
        paints->strokePosition = position;
    ParametricShape::Stroke stroke;
    stroke.width = 20;
    return ParametricShape(ParametricShape::Kind::Rectangle{}, {100, 100}, stroke, std::move(paints), std::nullopt);
}

// Asks for full coverage: a half transparent pixel answers false just like an empty one.
bool opaqueAt(const QImage &image, QPointF point) {
    return qAlpha(image.pixel(point.toPoint())) == 255;
}

// Shape coordinates land at (overhang, overhang) in the region; a centre stroke 20 wide overhangs by 10, an
// outside one by 20. Probes lie at least 3 pixels from any edge, so antialiasing never decides them.
TEST(PaintRegion, FillAndStrokeRegionsFollowTheStrokesPosition) {
    const Fill solid = Fill::solid(red);
    const struct {
        const char *name;
        Position position;
        bool ofStroke;
        double probe; // x in shape coordinates, at the shape's vertical middle
        bool opaque;
    } cases[] = {
        {"centre: the fill leaves out the band", Position::center, false, 5, false},
        {"centre: the fill inside the band", Position::center, false, 50, true},
        {"centre: the stroke is the whole band", Position::center, true, -7, true},
        {"centre: the stroke's inner half", Position::center, true, 7, true},
        {"centre: no stroke in the middle", Position::center, true, 50, false},
        {"inside: the stroke only inside", Position::inside, true, 15, true},
        {"inside: none outside", Position::inside, true, -5, false},
        {"outside: the fill is the whole interior", Position::outside, false, 3, true},
        {"outside: the stroke only outside", Position::outside, true, -15, true},
        {"outside: none inside", Position::outside, true, 5, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ParametricShape shape = rectangle(Paints{solid, solid, Position::center}, c.position);
        // One pixel per shape unit: a centre stroke gives 100 + 2 * 10 = 120 pixels a side, and
        // its probe at -7 is read at x = 3, y = 60. The overhangs are whole numbers, so the int
        // conversion loses nothing.
        const double overhang = shape.strokeOverhang();
        const double drawn = 100 + 2 * overhang;
        const QImage region = PaintRegion::of(shape, c.ofStroke, int(drawn));
        ASSERT_EQ(region.size(), QSize(int(drawn), int(drawn)));
        EXPECT_EQ(opaqueAt(region, QPointF(c.probe + overhang, 50 + overhang)), c.opaque);
    }
}

TEST(GradientTool, ThePreviewRunsTheColoursAlongTheOrientationInsideTheMask) {
    QImage mask(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the lower half has to be cleared before the upper
    // half is painted.
    mask.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so nothing is painting on the mask
    // when the preview reads it.
    QPainter(&mask).fillRect(0, 0, 100, 50, Qt::black);
    // Top to bottom: red at the top, half way to blue at the mask's lower edge; nothing below it.
    const QImage image = GradientTool::preview({red, blue}, GradientOrientation::standard(), mask);
    EXPECT_GE(QColor(image.pixel(50, 0)).red(), 250);
    // The middle of row 49 is 49.5 % of the way down, which gives a blue of about 126; the
    // tolerance leaves room for rounding.
    EXPECT_NEAR(QColor(image.pixel(50, 49)).blue(), 125, 4);
    EXPECT_EQ(qAlpha(image.pixel(50, 60)), 0);
}

// A rectangle layer whose shape fill is a red-to-blue linear gradient, the window's gradient action applying
// the orientation to it.
class GradientEditingCanvas : public test::ShapeCanvasTest {
protected:
    // The fill and both callbacks are in place before the first show, so the canvas meets the
    // layer with its gradient already set.
    GradientEditingCanvas() : ShapeCanvasTest(ParametricShape::Preset::rectangle) {
        setFill(Fill::linearGradient({red, blue}));
        canvas->onPickGradientEnd = [this](const std::optional<GradientEndFocus> &focus) { picked.append(focus); };
        canvas->actions.setGradient = [this](const LayerID &id, GradientTarget target,
                                             const GradientOrientation &orientation) {
            // Counts every hand-over, refused ones included, so a test can tell a refused commit
            // from none.
            ++commits;
            EXPECT_EQ(target, GradientTarget::shapeFill);
            // Only the orientation changes; the colours are read back from the document. A refusal
            // skips this but still shows the unchanged document, and that is how the canvas learns
            // of it.
            if (accepts)
                setFill(Fill::linearGradient(paints(doc, id)->fill->colors(), orientation));
            show();
        };
        show();
    }
    // Changes the document only; the canvas sees the new fill at the next show(). The command is
    // used unchecked, so the call needs a layer whose paints can be set.
    void setFill(const Fill &fill) {
        Paints own = paints(doc, layer).value_or(Paints{});
        own.fill = fill;
        own.stroke.reset();
        doc.apply(*setPaintsCommand(doc, own, layer));
    }
    // Needs a shape fill that is a gradient, since both the paints and the orientation are
    // dereferenced.
    GradientOrientation orientation() const { return *paints(doc, layer)->fill->orientation(); }
    QRectF frame() const { return canvas->canvasLayout()->itemsOf(ElementID(layer)).first().frame.normalized(); }
    QPointF at(GradientPoint p) const {
        const QRectF f = frame();
        return QPointF(f.left() + p.x * f.width(), f.top() + p.y * f.height());
    }

    // What the canvas reported, in order; an empty entry means that no end is focused any more.
    QList<std::optional<GradientEndFocus>> picked;
    int commits = 0;
    // Set to false, the gradient action drops the orientation and shows the old document again.
    bool accepts = true;
};

TEST_F(GradientEditingCanvas, EnteringShowsTheEndsAndAClickOnAnEndFocusesItWithoutACommit) {
    canvas->editGradient();
    ASSERT_EQ(canvas->gradientEditing(), layer);
    EXPECT_EQ(canvas->gradientTarget(), GradientTarget::shapeFill);
    ASSERT_TRUE(canvas->gradientMarks());
    const QPointF top = at(GradientOrientation::standard().start);
    // The mark is expected at the canvas point itself, rounded and moved by half a point, with no
    // view transform in between.
    EXPECT_EQ(canvas->gradientMarks()->line.p1(), QPointF(std::round(top.x()) + 0.5, std::round(top.y()) + 0.5));
    EXPECT_EQ(canvas->gradientMarks()->startFill, QColor(Qt::red));
    EXPECT_EQ(canvas->gradientMarks()->stopFill, QColor(Qt::blue));

    // A press that moves less than the threshold is a click.
    const QPointF stop = at(GradientOrientation::standard().stop);
    mouse(QEvent::MouseButtonPress, stop, Qt::LeftButton);
    mouse(QEvent::MouseMove, stop + QPointF(2, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, stop + QPointF(2, 0), Qt::NoButton);
    EXPECT_EQ(commits, 0);
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.last(), (GradientEndFocus{layer, GradientEnd::stop, GradientTarget::shapeFill}));
}

TEST_F(GradientEditingCanvas, AShiftDragOfAnEndIsOneCommitAtAMultipleOf45Degrees) {
    canvas->editGradient();
    const GradientOrientation before = GradientOrientation::standard();
    const QPointF start = at(before.start);
    const QPointF stop = at(before.stop);
    // 90 across and 100 down from the start is an angle of about 48 degrees, so Shift has to turn
    // the end onto the 45 degree diagonal.
    const QPointF to = start + QPointF(90, 100);
    mouse(QEvent::MouseButtonPress, stop, Qt::LeftButton, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, (stop + to) / 2, Qt::LeftButton, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::ShiftModifier);
    // The gesture previews the gradient over the shape's fill and leaves the document alone.
    ASSERT_TRUE(canvas->gradientPreview(layer));
    // The preview can be present and still hold a null image, hence the two checks.
    EXPECT_FALSE(canvas->gradientPreview(layer)->isNull());
    EXPECT_EQ(commits, 0);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(commits, 1);
    const GradientOrientation after = orientation();
    EXPECT_EQ(after.start, before.start);
    // The angle is measured in canvas points. In units of the frame, equal steps in x and y would
    // mean 45 degrees only for a square frame.
    const QPointF d = at(after.stop) - at(after.start);
    EXPECT_NEAR(d.x(), d.y(), 1e-6);
    EXPECT_GT(d.x(), 0);
}

TEST_F(GradientEditingCanvas, ALineDragMovesBothEndsByTheDragInUnitsOfTheFrame) {
    canvas->editGradient();
    const GradientOrientation before = GradientOrientation::standard();
    const QPointF middle = (at(before.start) + at(before.stop)) / 2;
    drag(middle, middle + QPointF(40, 30));
    EXPECT_EQ(commits, 1);
    const QRectF f = frame();
    // Drags are in canvas points and orientations in units of the frame: in a frame 400 wide, 40
    // points move x by 0.1. Both ends get the same shift, so the gradient keeps its length and
    // angle.
    EXPECT_NEAR(orientation().start.x, before.start.x + 40 / f.width(), 1e-9);
    EXPECT_NEAR(orientation().start.y, before.start.y + 30 / f.height(), 1e-9);
    EXPECT_NEAR(orientation().stop.y, before.stop.y + 30 / f.height(), 1e-9);
    // The document follows: the marks show its orientation and editing goes on.
    EXPECT_EQ(canvas->gradientEditing(), layer);
}

TEST_F(GradientEditingCanvas, ADragBackToItsStartOrARefusalRestoresTheArtworkAndTheGlass) {
    // The glass has to be showing first, or its hiding during the drag and its return afterwards
    // would prove nothing.
    finishGlass();
    ASSERT_TRUE(canvas->isGlassVisible());
    canvas->editGradient();
    const QPointF stop = at(GradientOrientation::standard().stop);
    mouse(QEvent::MouseButtonPress, stop, Qt::LeftButton);
    mouse(QEvent::MouseMove, stop + QPointF(30, 0), Qt::LeftButton);
    EXPECT_FALSE(canvas->isGlassVisible());
    // Back at the press point the orientation equals the document's, so the release commits
    // nothing. No new document will arrive to clean up, and the canvas has to drop the preview and
    // bring back the glass itself.
    mouse(QEvent::MouseMove, stop, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, stop, Qt::NoButton);
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(canvas->gradientPreview(layer));
    EXPECT_TRUE(canvas->isGlassVisible());

    // The window applies nothing: the same document comes back.
    accepts = false;
    drag(stop, stop + QPointF(0, -40));
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(canvas->gradientPreview(layer));
    EXPECT_TRUE(canvas->isGlassVisible());
    // The marks must leave the refused position, 40 points higher, and stand at the stop the
    // document still holds.
    const QPointF shown = canvas->gradientMarks()->line.p2();
    EXPECT_EQ(shown, QPointF(std::round(stop.x()) + 0.5, std::round(stop.y()) + 0.5));
}

TEST_F(GradientEditingCanvas, ASolidPaintWaitsForTheNextDocumentAndEscapeEndsEditingALaterTurn) {
    setFill(Fill::solid(red));
    show();
    // As the inspector's fill rows ask for it.
    canvas->editGradient(std::nullopt, GradientTarget::shapeFill);
    EXPECT_FALSE(canvas->gradientEditing());
    // The request made on the solid fill is still pending, so showing a gradient starts editing
    // without a second call.
    setFill(Fill::linearGradient({red, blue}));
    show();
    ASSERT_EQ(canvas->gradientEditing(), layer);

    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->gradientEditing());
    // Editing ends at once, but the report to the window is posted and arrives only when the event
    // queue runs. Code that relies on the callback can't expect it inside the key event.
    EXPECT_TRUE(picked.isEmpty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.last(), std::nullopt);
}

TEST_F(GradientEditingCanvas, TheControllersFocusHighlightsTheEndAndClearsIt) {
    // Local to the test, the controller is destroyed before the canvas it points to, which belongs
    // to the fixture.
    CanvasController controller;
    controller.setCanvas(canvas.get());
    // Picking an end also enters editing on its layer; no editGradient call comes before it.
    controller.pickGradientEnd(GradientEndFocus{layer, GradientEnd::start, GradientTarget::shapeFill});
    EXPECT_EQ(canvas->gradientEditing(), layer);
    EXPECT_EQ(canvas->gradientHighlight(), GradientEnd::start);
    // Clearing the focus takes away the highlight only, and editing goes on.
    controller.pickGradientEnd(std::nullopt);
    EXPECT_EQ(canvas->gradientHighlight(), std::nullopt);
    EXPECT_EQ(canvas->gradientEditing(), layer);

    // A click on an end reaches the controller through the canvas.
    const QPointF stop = at(GradientOrientation::standard().stop);
    click(stop);
    EXPECT_EQ(controller.gradientEnd(), (GradientEndFocus{layer, GradientEnd::stop, GradientTarget::shapeFill}));
    EXPECT_EQ(canvas->gradientHighlight(), GradientEnd::stop);
}

TEST_F(GradientEditingCanvas, ALayerFillsGradientStandsInForTheRasterDuringTheDragAndEscapeGivesItBack) {
    // With the shape's own fill solid, the layer fill is the only gradient left, so editGradient
    // without arguments has to choose that target.
    setFill(Fill::solid(red));
    IconLayer changed = *doc.layer(layer);
    changed.fill = Specializable<Fill>::plain(Fill::linearGradient({red, blue}));
    doc.apply(EditorCommand::setLayer(layer, changed));
    show();
    // The layer's raster is made in the pool and delivered by a posted event. Both waits are
    // needed, or the contents could still be null here and the later checks would mean nothing.
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(canvas->itemLayer(layer)->contents.isNull());
    canvas->editGradient();
    ASSERT_EQ(canvas->gradientEditing(), layer);
    EXPECT_EQ(canvas->gradientTarget(), GradientTarget::layerFill);

    const QPointF stop = at(GradientOrientation::standard().stop);
    mouse(QEvent::MouseButtonPress, stop, Qt::LeftButton);
    mouse(QEvent::MouseMove, stop + QPointF(0, -60), Qt::LeftButton);
    ASSERT_TRUE(canvas->gradientPreview(layer));
    EXPECT_FALSE(canvas->gradientPreview(layer)->isNull());
    // The raster still shows the old gradient, so it is taken off the layer while the preview
    // stands in for it.
    EXPECT_TRUE(canvas->itemLayer(layer)->contents.isNull());

    // Escape abandons the gesture only; a second one ends editing.
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->gradientPreview(layer));
    EXPECT_FALSE(canvas->itemLayer(layer)->contents.isNull());
    EXPECT_EQ(canvas->gradientEditing(), layer);
    // The button comes up after Escape has dropped the gesture, so this release must not hand
    // anything over.
    mouse(QEvent::MouseButtonRelease, stop + QPointF(0, -60), Qt::NoButton);
    EXPECT_EQ(commits, 0);
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->gradientEditing());
}

} // namespace
} // namespace vorla
