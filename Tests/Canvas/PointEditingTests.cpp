/*
 * Tests point editing on two levels. The first tests call PointEditing directly on a fixed path:
 * which handles show, what a position hits, which points a rectangle holds and where an added
 * point snaps. The rest send mouse and key events to a canvas whose editPoints action plays the
 * window: it applies the new path to the document and shows the document again. That round trip
 * lets them check that one gesture makes one edit, and that the canvas ends up with the document's
 * path whether the edit was taken, refused or without effect.
 */
#include "App/Canvas/PointEditing.h"
#include "ShapeCanvasTest.h"

#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/PointEditing.h"

namespace vorla {
namespace {

// An open path (0, 0) → (100, 0) → (100, 100) with handles on the middle point only, and (200, 100) last.
PointEditing threePoints() {
    // A PathPoint takes its position, then its in-handle, then its out-handle. Point 1 has both,
    // point 2 has only an out-handle at (150, 100), and points 0 and 3 have none.
    PointPath path({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 0), QPointF(90, 0), QPointF(110, 0)),
                    PathPoint(QPointF(100, 100), std::nullopt, QPointF(150, 100)), PathPoint(QPointF(200, 100))},
                   false);
    return PointEditing{LayerID::fresh(), path, {}, std::nullopt};
}

TEST(PointEditing, VisibleHandlesAreTheSelectedPointsAndTheirNeighboursInOrder) {
    PointEditing editing = threePoints();
    EXPECT_TRUE(editing.visibleHandles().isEmpty());
    // The selection is a set, so its order does not matter: the handles come back by point index.
    // Point 2 is a neighbour of both selected points, yet its handle is listed once.
    editing.selected = {3, 1};
    const auto handles = editing.visibleHandles();
    ASSERT_EQ(handles.size(), 3);
    EXPECT_EQ(handles[0].index, 1);
    EXPECT_EQ(handles[0].handle, PointPath::Handle::in);
    EXPECT_EQ(handles[1].index, 1);
    EXPECT_EQ(handles[1].handle, PointPath::Handle::out);
    // Point 3's previous neighbour holds the out-handle that shapes their segment.
    EXPECT_EQ(handles[2].index, 2);
    EXPECT_EQ(handles[2].at, QPointF(150, 100));
}

TEST(PointEditing, HitsHandlesBeforePointsBeforeSegments) {
    PointEditing editing = threePoints();
    editing.selected = {1};
    const struct {
        const char *name;
        QPointF at;
        int kind; // 0 handle, 1 point, 2 segment, -1 none
        int index;
    } cases[] = {
        {"a handle over its own point", QPointF(92, 0), 0, 1},
        {"the point beside the handles", QPointF(100, 4), 1, 1},
        {"the first point", QPointF(3, 3), 1, 0},
        {"a segment", QPointF(50, 4), 2, 0},
        {"nothing", QPointF(50, 50), -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = editing.hit(c.at, 6);
        // The kind is the index of the variant's alternative, so the cases depend on the order
        // handle, point, segment in that type.
        ASSERT_EQ(hit ? int(hit->index()) : -1, c.kind);
        if (const auto *handle = hit ? std::get_if<PointEditing::HandleHit>(&*hit) : nullptr) {
            EXPECT_EQ(handle->index, c.index);
        } else if (const auto *point = hit ? std::get_if<PointEditing::PointHit>(&*hit) : nullptr) {
            EXPECT_EQ(point->index, c.index);
        } else if (const auto *segment = hit ? std::get_if<PointEditing::SegmentHit>(&*hit) : nullptr) {
            EXPECT_EQ(segment->segment, c.index);
        }
    }
}

TEST(PointEditing, PointsInARectangleHoldTheMinimumEdgesOnly) {
    const PointEditing editing = threePoints();
    // Points on the right or bottom edge are left out, so (100, 0) and (100, 100) need the
    // rectangle to reach 100.5. A rectangle of negative size is normalized first: the last one
    // covers the same area as the first and gives the same answer.
    EXPECT_EQ(editing.points(QRectF(0, 0, 100, 100)), QSet<int>{0});
    EXPECT_EQ(editing.points(QRectF(0, 0, 100.5, 100.5)), (QSet<int>{0, 1, 2}));
    EXPECT_EQ(editing.points(QRectF(100, 100, -100, -100)), QSet<int>{0});
}

TEST(PointEditing, AnAdditionSnapsToAGridCrossingBeforeANearerLineCrossing) {
    // A diagonal from (0, 0) to (200, 190): near (64, 61) it crosses x = 64 at y = 60.8 and y = 64 at
    // x = 67.4; neither is a grid crossing. Along y = 2x it crosses (32, 64), a grid crossing.
    const PointPath diagonal({PathPoint(QPointF(0, 0)), PathPoint(QPointF(200, 190))}, false);
    // The arguments after the path are the segment, the position t along it, whether to snap, the
    // grid spacing and the view scale. At t = 0.32 the diagonal is at (64, 60.8), already on the
    // line x = 64, so t stays the same.
    const auto [t, at] = PointEditing::snappedAddition(diagonal, 0, 0.32, true, 32, 1);
    EXPECT_EQ(at, QPointF(64, 60.8));
    EXPECT_NEAR(t, 0.32, 1e-9);

    const PointPath steep({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 200))}, false);
    // At t = 0.33 the point is (33, 66), about 2.2 from the grid crossing (32, 64), so it moves
    // there.
    const auto grid = PointEditing::snappedAddition(steep, 0, 0.33, true, 32, 1);
    EXPECT_EQ(grid.second, QPointF(32, 64));

    // Off, or nothing within 5 view points: the point at t.
    EXPECT_EQ(PointEditing::snappedAddition(steep, 0, 0.33, false, 32, 1).second, QPointF(33, 66));
    // (40, 80) is about 17.9 canvas points from the nearest crossings, (32, 64) and (48, 96), and
    // a larger scale only widens that in view points.
    EXPECT_EQ(PointEditing::snappedAddition(steep, 0, 0.4, true, 32, 10).second, QPointF(40, 80));
    // Never within 6 view points of the segment's ends.
    EXPECT_EQ(PointEditing::snappedAddition(steep, 0, 0.01, true, 32, 1).second, QPointF(1, 2));
}

// A canvas editing the points of a rectangle, the window's point action applying the edit.
class PointEditingCanvas : public test::ShapeCanvasTest {
protected:
    PointEditingCanvas() : ShapeCanvasTest(ParametricShape::Preset::rectangle) {
        canvas->onPointSelection = [this](const std::optional<PointSelection> &s) { published.append(s); };
        canvas->actions.editPoints = [this](const LayerID &id, const PointPath &path) {
            // Counted before the answer, so a refused edit counts as well.
            ++edits;
            if (!accepts)
                return false;
            // There may be no command for the path; the document is then shown unchanged and the
            // edit still counts as taken.
            if (const auto command = pointsCommand(doc, id, path, light))
                doc.apply(*command);
            show();
            return true;
        };
        canvas->actions.remove = [this] { ++removes; };
        show();
    }
    // Read from the document, not the canvas, so it shows only what has been committed. It
    // dereferences the result, so the layer must still exist and have points.
    PointPath documentPoints() const { return *points(doc, layer, light); }
    QPointF corner(int i) const { return documentPoints().points[i].position; }

    QList<std::optional<PointSelection>> published;
    int edits = 0;
    int removes = 0;
    bool accepts = true;
};

TEST_F(PointEditingCanvas, ADoubleClickEntersAndAClickThatMovesNothingCommitsNothing) {
    mouse(QEvent::MouseButtonDblClick, QPointF(512, 512), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(512, 512), Qt::NoButton);
    ASSERT_TRUE(canvas->pointEditing());
    ASSERT_FALSE(published.isEmpty());
    // Entering publishes the layer with an empty point selection, and leaving publishes nullopt,
    // so a listener can tell "no point selected" from "not editing".
    EXPECT_EQ(published.last(), (PointSelection{layer, {}}));

    click(corner(0));
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(published.last(), (PointSelection{layer, {0}}));
    EXPECT_EQ(canvas->pointEditing()->path, documentPoints());

    key(Qt::Key_Return);
    EXPECT_FALSE(canvas->pointEditing());
    EXPECT_EQ(published.last(), std::nullopt);
}

TEST_F(PointEditingCanvas, ADragIsOneEditAndTheDocumentsPathComesBack) {
    canvas->editPoints();
    const QPointF from = corner(0);
    // The pointer goes 30.4 to the right but the point lands 30 away: dragged points keep to whole
    // positions even though the fixture turns the canvas's snapping off.
    drag(from, from + QPointF(30.4, 20));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(corner(0), from + QPointF(30, 20));
    EXPECT_EQ(canvas->pointEditing()->path, documentPoints());
    // Arrows move the selected point and commit once at the key-up.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left, {}, QEvent::KeyRelease);
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(corner(0), from + QPointF(28, 20));
}

TEST_F(PointEditingCanvas, ARefusedEditRestoresThePathAndTheGlass) {
    // The glass has to be finished and visible before the drag, or the checks that it comes back
    // would prove nothing.
    finishGlass();
    ASSERT_TRUE(canvas->isGlassVisible());
    canvas->editPoints();
    accepts = false;
    const QPointF from = corner(1);
    drag(from, from + QPointF(40, 0));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(canvas->pointEditing()->path, documentPoints());
    EXPECT_TRUE(canvas->glassIsCurrent());
    EXPECT_TRUE(canvas->isGlassVisible());

    // Taken, but the window's edit changed nothing: the same document comes back.
    canvas->actions.editPoints = [this](const LayerID &, const PointPath &) {
        ++edits;
        show();
        return true;
    };
    // The same start position works again because the refused drag left corner 1 where it was.
    drag(from, from + QPointF(40, 0));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(canvas->pointEditing()->path, documentPoints());
    EXPECT_TRUE(canvas->isGlassVisible());
}

TEST_F(PointEditingCanvas, DeletingPointsDeletesTheLayerWhenTooFewWouldRemain) {
    canvas->editPoints();
    const int count = int(documentPoints().points.size());
    click(corner(0));
    key(Qt::Key_Delete);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(documentPoints().points.size(), count - 1);

    // With every point selected nothing would remain to edit, so Backspace goes to the remove
    // action instead of editPoints: the edit count stays at 1 and editing ends.
    canvas->perform(EditTarget::Action::selectAll);
    key(Qt::Key_Backspace);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(removes, 1);
    EXPECT_FALSE(canvas->pointEditing());
}

TEST_F(PointEditingCanvas, ASegmentClickInsertsAPointAndEscapeEndsEditingAtRest) {
    canvas->editPoints();
    const int count = int(documentPoints().points.size());
    // The middle of the side between corners 0 and 1 is away from both corners, so the click hits
    // the segment rather than a point.
    const QPointF middle = (corner(0) + corner(1)) / 2;
    click(middle);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(documentPoints().points.size(), count + 1);

    // A press on empty canvas starts a marquee that commits nothing.
    drag(QPointF(5, 5), QPointF(20, 20));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(canvas->pointEditing());
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->pointEditing());
}

TEST_F(PointEditingCanvas, TheShapePreviewStandsInForTheRasterUntilTheEditedArtworkIsShown) {
    canvas->editPoints();
    const QPointF from = corner(0);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPointF(20, 0), Qt::LeftButton);
    ASSERT_TRUE(canvas->pointPreview());
    // The layer's raster is taken away while the preview draws the shape; otherwise the old
    // outline would show beneath the dragged one.
    EXPECT_TRUE(canvas->itemLayer(layer)->contents.isNull());
    // Back where it started: nothing to commit, and the preview goes at once.
    mouse(QEvent::MouseMove, from, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from, Qt::NoButton);
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(canvas->pointPreview());

    drag(from, from + QPointF(30, 0));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(canvas->pointPreview());
    // The artwork is made on the pool and its result arrives as a posted event. Waiting for the
    // pool is not enough: the preview stays until that event is delivered on this thread.
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(canvas->pointPreview());
    EXPECT_FALSE(canvas->itemLayer(layer)->contents.isNull());
}

TEST_F(PointEditingCanvas, ALayerWithTheNoFillCasePreviewsTheShapesOwnColour) {
    ParametricShape::Paints blue;
    // The shape's own paint is blue while the layer's fill is set to the no-fill case, so a
    // preview that took the layer's fill would not come out blue.
    blue.fill = Fill::solid(IconColor::fromParsing("srgb:0,0,1,1"));
    doc.apply(*setPaintsCommand(doc, blue, layer));
    IconLayer changed = *doc.layer(layer);
    changed.fill = Specializable<Fill>::plain(Fill::noFill());
    doc.apply(EditorCommand::setLayer(layer, changed));
    show();
    canvas->editPoints();
    const QPointF from = corner(0);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The button stays down, so nothing is committed and the frame below is painted from the live
    // preview.
    mouse(QEvent::MouseMove, from + QPointF(-20, -20), Qt::LeftButton);
    ASSERT_TRUE(canvas->pointPreview());
    QImage frame(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    canvas->render(&frame);
    // Off the drawing grid's lines, which point editing shows.
    const QPointF inside = (corner(0) + corner(2)) / 2 + QPointF(7, 7);
    EXPECT_EQ(QColor(frame.pixel(inside.toPoint())), QColor(Qt::blue));
}

} // namespace
} // namespace vorla
