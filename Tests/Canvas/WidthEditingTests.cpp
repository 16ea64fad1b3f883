#include "App/Canvas/WidthEditing.h"
#include "ShapeCanvasTest.h"

#include "App/Canvas/CanvasController.h"

#include "Editor/Operations/ShapeEditing.h"

namespace vorla {
namespace {

using Stop = WidthProfile::Stop;

// A straight centre line from (100, 100) to (300, 100), a stroke 24 wide drawn 12 to each side.
WidthEditing straightStroke(std::optional<WidthProfile> profile = std::nullopt) {
    Path line;
    line.moveTo(QPointF(100, 100));
    line.lineTo(QPointF(300, 100));
    return WidthEditing{LayerID::fresh(), line, StrokeTrack(line), 12, 24, std::move(profile), std::nullopt,
                        std::nullopt};
}

TEST(WidthEditing, AddingTakesTheWidthAlreadyThereAndMovingStaysBetweenNeighbours) {
    const auto [uniform, index] = WidthEditing::adding(0.25, std::nullopt);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(uniform.stops, (QList<Stop>{{0, 1}, {0.25, 1}, {1, 1}}));

    const WidthProfile wedge({{0, 0}, {1, 2}});
    const auto [added, at] = WidthEditing::adding(0.5, wedge);
    EXPECT_EQ(at, 1);
    EXPECT_DOUBLE_EQ(added.stops[1].width, wedge.width(0.5));
    EXPECT_EQ(WidthEditing::adding(1, wedge).second, 2);

    const WidthProfile three({{0.2, 1}, {0.4, 1}, {0.8, 1}});
    EXPECT_EQ(WidthEditing::moving(1, three, 0.9).stops[1].position, 0.8);
    EXPECT_EQ(WidthEditing::moving(1, three, 0.1).stops[1].position, 0.2);
    EXPECT_EQ(WidthEditing::moving(0, three, -0.5).stops[0].position, 0);
    EXPECT_EQ(WidthEditing::moving(2, three, 2).stops[2].position, 1);
}

TEST(WidthEditing, HitsBarEndsBeforeStopsThenTheDrawnStroke) {
    const WidthEditing editing = straightStroke(WidthProfile({{0, 1}, {0.5, 0.25}, {1, 1}}));
    const struct {
        const char *name;
        QPointF at;
        int kind; // 0 bar end, 1 stop, 2 track, -1 none
        double value;
    } cases[] = {
        // The middle stop's bar ends lie 3 points from the line: within 6 of the stop point too.
        {"the bar end wins over its stop", QPointF(200, 100), 0, 1},
        {"an end stop's bar end", QPointF(100, 112), 0, 0},
        {"a stop point", QPointF(300, 100), 1, 2},
        {"the stroke beside a stop", QPointF(150, 110), 2, 0.25},
        {"just outside the narrow middle", QPointF(240, 115), -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = editing.hit(c.at, 6);
        ASSERT_EQ(hit ? int(hit->index()) : -1, c.kind);
        if (const auto *end = hit ? std::get_if<WidthEditing::BarEndHit>(&*hit) : nullptr) {
            EXPECT_EQ(end->index, int(c.value));
        } else if (const auto *stop = hit ? std::get_if<WidthEditing::StopHit>(&*hit) : nullptr) {
            EXPECT_EQ(stop->index, int(c.value));
        } else if (const auto *track = hit ? std::get_if<WidthEditing::TrackHit>(&*hit) : nullptr) {
            EXPECT_NEAR(track->fraction, c.value, 1e-9);
        }
    }
}

TEST(WidthEditing, DraggedWidthsAreWholeUnitsWithinTheLimits) {
    const WidthEditing editing = straightStroke();
    const struct {
        double distance;
        double applied;
        double relative;
    } cases[] = {
        {18, 36, 1.5},    // 6 points further out: 24 × (1 + 6 / 12)
        {12.2, 24, 1},    // rounded to a whole unit
        {-50, 0, 0},      // never below 0
        {1000, 240, 10},  // never past 10 times the stroke, and the label says so
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distance);
        const auto [applied, relative] = editing.draggedWidth(1, c.distance, 12);
        EXPECT_EQ(applied, c.applied);
        EXPECT_DOUBLE_EQ(relative, c.relative);
    }
}

// A canvas editing the widths of a line shape, the window's action applying the profile.
class WidthEditingCanvas : public test::ShapeCanvasTest {
protected:
    WidthEditingCanvas() : ShapeCanvasTest(ParametricShape::Preset::line) {
        canvas->onWidthPoint = [this](const std::optional<WidthPointSelection> &p) { published.append(p); };
        canvas->actions.setStrokeProfile = [this](const LayerID &id, const std::optional<WidthProfile> &profile) {
            ++commits;
            if (!accepts)
                return false;
            ParametricShape shape = *doc.shape(id);
            shape.stroke.profile = profile;
            if (const auto command = setShapeCommand(doc, shape, id))
                doc.apply(*command);
            show();
            return true;
        };
        show();
    }
    std::optional<WidthProfile> documentProfile() const { return doc.shape(layer)->stroke.profile; }
    QPointF along(double fraction) const { return canvas->widthEditing()->track.point(fraction).point; }

    QList<std::optional<WidthPointSelection>> published;
    int commits = 0;
    bool accepts = true;
};

TEST_F(WidthEditingCanvas, ShiftWTogglesAndAClickOnTheStrokeAddsOneStop) {
    key(Qt::Key_W, Qt::ShiftModifier);
    ASSERT_TRUE(canvas->widthEditing());
    EXPECT_EQ(canvas->widthEditing()->shownProfile().stops.size(), 2);
    // The two stops of a uniform stroke cannot be deleted.
    click(along(0));
    key(Qt::Key_Delete);
    EXPECT_EQ(commits, 0);

    click(along(0.5));
    EXPECT_EQ(commits, 1);
    ASSERT_TRUE(documentProfile());
    EXPECT_EQ(documentProfile()->stops.size(), 3);
    EXPECT_EQ(published.last(), (WidthPointSelection{layer, 1}));

    // Deleting it leaves the two end stops; deleting the last stop of a profile gives the uniform stroke.
    key(Qt::Key_Delete);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(documentProfile()->stops.size(), 2);

    key(Qt::Key_W, Qt::ShiftModifier);
    EXPECT_FALSE(canvas->widthEditing());
    EXPECT_EQ(published.last(), std::nullopt);
}

TEST_F(WidthEditingCanvas, ARefusedProfileRestoresTheDocumentsAndTheGlass) {
    finishGlass();
    ASSERT_TRUE(canvas->isGlassVisible());
    canvas->editWidths();
    accepts = false;
    click(along(0.5));
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(canvas->widthEditing()->profile);
    EXPECT_TRUE(canvas->isGlassVisible());

    // Escape at rest ends width editing.
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->widthEditing());
}

TEST_F(WidthEditingCanvas, APressOnABarEndReleasedInPlaceCommitsNothing) {
    canvas->editWidths();
    const WidthEditing &editing = *canvas->widthEditing();
    const StrokeTrack::Place end = editing.track.point(1);
    const QPointF barEnd = end.point + end.normal * editing.halfWidth;
    mouse(QEvent::MouseButtonPress, barEnd, Qt::LeftButton);
    mouse(QEvent::MouseMove, barEnd + QPointF(1, 1), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, barEnd + QPointF(1, 1), Qt::NoButton);
    EXPECT_EQ(commits, 0);

    // Dragged 6 points further out, the end stop widens by half the stroke.
    mouse(QEvent::MouseButtonPress, barEnd, Qt::LeftButton);
    mouse(QEvent::MouseMove, barEnd + end.normal * 3, Qt::LeftButton);
    mouse(QEvent::MouseMove, barEnd + end.normal * 6, Qt::LeftButton);
    EXPECT_TRUE(canvas->labelText());
    // The stroke is shown live with the dragged profile.
    ASSERT_TRUE(canvas->pointPreview());
    EXPECT_TRUE(canvas->pointPreview()->stroke.profile);
    mouse(QEvent::MouseButtonRelease, barEnd + end.normal * 6, Qt::NoButton);
    EXPECT_EQ(commits, 1);
    ASSERT_TRUE(documentProfile());
    EXPECT_EQ(documentProfile()->stops.size(), 2);
    EXPECT_GT(documentProfile()->stops[1].width, 1);
}

// The drawing tools and width editing are each the canvas's active tool: arming one ends the other, and the
// window hears that no stop is selected any more.
TEST_F(WidthEditingCanvas, ArmingADrawingToolEndsWidthEditing) {
    const std::function<void()> arms[] = {[this] { canvas->armDrawing(ParametricShape::Preset::rectangle); },
                                          [this] { canvas->armPen(); }};
    for (const auto &arm : arms) {
        canvas->editWidths();
        ASSERT_TRUE(canvas->widthEditing());
        click(along(0));
        EXPECT_EQ(published.last(), (WidthPointSelection{layer, 0}));
        arm();
        EXPECT_FALSE(canvas->widthEditing());
        EXPECT_TRUE(canvas->drawingTool() || canvas->pen());
        EXPECT_EQ(published.last(), std::nullopt);
    }
}

// The menu's toggle reaches the canvas through the controller, which publishes the selected stop, and does
// nothing once the canvas is gone.
TEST_F(WidthEditingCanvas, TheControllerTogglesWidthEditingWhileTheCanvasExists) {
    CanvasController controller;
    controller.setCanvas(canvas.get());
    controller.toggleWidthEditing();
    ASSERT_TRUE(canvas->widthEditing());
    click(along(0.5));
    EXPECT_EQ(controller.widthPoint(), (WidthPointSelection{layer, 1}));
    controller.toggleWidthEditing();
    EXPECT_FALSE(canvas->widthEditing());
    EXPECT_FALSE(controller.widthPoint());

    canvas.reset();
    EXPECT_FALSE(controller.canvas);
    controller.toggleWidthEditing();
    EXPECT_EQ(controller.view(), nullptr);
}

} // namespace
} // namespace vorla
