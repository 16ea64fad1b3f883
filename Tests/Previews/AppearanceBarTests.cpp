/*
 * Drives an appearance bar with synthetic mouse, key and hover events and checks the resulting
 * rendition, mark, hovered name and painted pixels. Each test gets a fresh canvas with the bar as
 * its child, and reads results through the bar's accessors, its signals or a grab of its painting.
 * Three states are kept apart throughout: the shown rendition, the keyboard's mark and the hovered
 * thumbnail. A pick by mouse or keyboard changes the first and emits renditionPicked; moving the
 * mark or the pointer does not.
 */
#include "App/Previews/AppearanceBar.h"

#include "App/Shell/NameLabel.h"
#include "App/Previews/ThumbnailButton.h"
#include "App/Previews/TintSlider.h"

#include "HoverEvents.h"

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::enter;
using test::leave;

// The bar on a canvas-sized parent, as the window floats it.
class AppearanceBarTest : public testing::Test {
protected:
    // The bar is made before the canvas is shown, so showing the canvas shows it too; a child
    // added to a visible parent would need its own show(), and the isVisible() checks below depend
    // on it.
    AppearanceBarTest() : m_bar(new AppearanceBar(&m_canvas)) {
        m_canvas.resize(600, 400);
        m_bar->move(100, 300);
        m_canvas.show();
    }

    QWidget m_canvas;
    // Owned by m_canvas as its Qt parent, so the fixture never deletes it. It must stay declared
    // after m_canvas, whose address its initialiser passes on.
    AppearanceBar *m_bar;
};

TEST_F(AppearanceBarTest, AClickActsOnReleaseInsideOnly) {
    QList<Rendition> picked;
    QObject::connect(m_bar, &AppearanceBar::renditionPicked, [&](Rendition r) { picked.append(r); });
    ThumbnailButton *dark = m_bar->thumbnail(Rendition::dark);
    QTest::mousePress(dark, Qt::LeftButton, {}, QPoint(17, 17));
    EXPECT_EQ(picked.count(), 0) << "a press alone does nothing";
    QTest::mouseRelease(dark, Qt::LeftButton, {}, QPoint(17, 17));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.first(), Rendition::dark);
    EXPECT_EQ(m_bar->rendition(), Rendition::dark);
    EXPECT_TRUE(dark->isChecked());
    EXPECT_FALSE(m_bar->thumbnail(Rendition::default_)->isChecked());

    ThumbnailButton *clear = m_bar->thumbnail(Rendition::clearLight);
    // Press, move and release all go to the same button, as a mouse grab would deliver them, so
    // the release at x = 60 reaches it although the point lies outside.
    QTest::mousePress(clear, Qt::LeftButton, {}, QPoint(17, 17));
    QTest::mouseMove(clear, QPoint(60, 17));
    QTest::mouseRelease(clear, Qt::LeftButton, {}, QPoint(60, 17));
    EXPECT_EQ(picked.count(), 1) << "released outside: nothing picked";
    EXPECT_EQ(m_bar->rendition(), Rendition::dark);

    // Clicking the selected one keeps it selected.
    QTest::mouseClick(dark, Qt::LeftButton, {}, QPoint(17, 17));
    EXPECT_TRUE(dark->isChecked());
}

TEST_F(AppearanceBarTest, TheKeyboardMovesAMarkAndPicksWithSpaceOrReturnAsAClickDoes) {
    QList<Rendition> picked;
    QObject::connect(m_bar, &AppearanceBar::renditionPicked, [&](Rendition r) { picked.append(r); });
    EXPECT_EQ(m_bar->focusPolicy(), Qt::TabFocus) << "reached with the keyboard, never focused by a click";
    m_bar->setRendition(Rendition::dark);
    // hasFocus() is true only in the active window, so the canvas is activated first. Activation
    // may itself focus the bar; clearing that makes the setFocus() below a real focus change,
    // which is where the mark is set.
    QApplication::setActiveWindow(&m_canvas);
    m_bar->clearFocus();
    m_bar->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(m_bar->hasFocus());
    EXPECT_EQ(m_bar->marked(), Rendition::dark) << "the mark starts on the shown rendition";

    // A thumbnail's cell and the room around it where the focus ring goes, as drawn.
    const auto around = [this](Rendition rendition) {
        return m_bar->grab(m_bar->thumbnail(rendition)->geometry().adjusted(-2, -2, 2, 2)).toImage();
    };
    // Taken while the mark is on dark. The default rendition is never the shown one in the steps
    // below, so a difference from this image can come only from the ring around the mark.
    const QImage defaultUnmarked = around(Rendition::default_);
    // The second Left shows that the mark stops at the first thumbnail instead of wrapping. Arrows
    // change marked alone; Space and Return bring shown up to it. The picks therefore add up to
    // clearLight, then dark.
    const struct {
        Qt::Key key;
        Rendition marked;
        Rendition shown;
    } steps[] = {{Qt::Key_Left, Rendition::default_, Rendition::dark},
                 {Qt::Key_Left, Rendition::default_, Rendition::dark},
                 {Qt::Key_Right, Rendition::dark, Rendition::dark},
                 {Qt::Key_Right, Rendition::clearLight, Rendition::dark},
                 {Qt::Key_Space, Rendition::clearLight, Rendition::clearLight},
                 {Qt::Key_Left, Rendition::dark, Rendition::clearLight},
                 {Qt::Key_Return, Rendition::dark, Rendition::dark}};
    QList<Rendition> expectedPicks;
    for (const auto &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        const bool picks = step.key == Qt::Key_Space || step.key == Qt::Key_Return;
        QTest::keyClick(m_bar, step.key);
        if (picks)
            expectedPicks.append(step.marked);
        EXPECT_EQ(m_bar->marked(), step.marked);
        EXPECT_EQ(m_bar->rendition(), step.shown);
        EXPECT_TRUE(m_bar->thumbnail(step.shown)->isChecked());
        EXPECT_EQ(picked, expectedPicks);
        EXPECT_EQ(around(Rendition::default_) == defaultUnmarked, step.marked != Rendition::default_)
            << "the focus ring follows the mark";
    }
    // The last step leaves dark both marked and shown, so its selection is drawn in both images
    // and the focus ring is what differs.
    const QImage focused = around(Rendition::dark);
    m_bar->clearFocus();
    EXPECT_NE(around(Rendition::dark), focused) << "no ring without the focus";
}

TEST_F(AppearanceBarTest, TheHoveredNameFloatsAboveItsThumbnailAndLetsClicksThrough) {
    ThumbnailButton *first = m_bar->thumbnail(Rendition::default_);
    ThumbnailButton *second = m_bar->thumbnail(Rendition::dark);
    NameLabel *label = m_bar->nameLabel();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isVisible());

    enter(first);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Default"));
    // Moving straight on: the next one is entered before the first one is left.
    enter(second);
    // A late leave from a thumbnail that is no longer the hovered one must not clear the hover its
    // neighbour has just set.
    leave(first);
    EXPECT_EQ(m_bar->hovered(), Rendition::dark);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Dark"));
    // The label is placed in the canvas's coordinates, not the bar's, hence the mapping. The
    // tolerance of one pixel absorbs rounding to whole-pixel geometry.
    const QPointF secondCentre = m_bar->mapToParent(QRectF(second->geometry()).center());
    EXPECT_NEAR(QRectF(label->geometry()).center().x(), secondCentre.x(), 1.0);
    EXPECT_NEAR(QRectF(label->geometry()).center().y(), m_bar->y() - AppearanceBar::labelLift, 1.0);
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    // childAt() passes over widgets that are transparent for mouse events, so a click at the
    // label's centre goes to whatever lies beneath.
    EXPECT_NE(m_canvas.childAt(label->geometry().center()), label);

    leave(second);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(m_bar->hovered());
}

// Starts on a tinted rendition, with the slider out and the bar wide. Picking the default one
// hides the slider, and centring moves the left edge right by half the lost width: on the 600 px
// canvas a 300 px bar sits at x = 150, a 200 px one at x = 200.
TEST_F(AppearanceBarTest, TheNameGoesWhenAClickSlidesItsThumbnailFromUnderThePointer) {
    // As the window keeps it: centred on its parent, so that it narrows from both sides as the slider goes.
    const auto centre = [&] { m_bar->move((m_canvas.width() - m_bar->width()) / 2, 300); };
    m_bar->setRendition(Rendition::tintedDark);
    centre();
    QObject::connect(m_bar, &AppearanceBar::renditionPicked, m_bar, centre);
    ThumbnailButton *first = m_bar->thumbnail(Rendition::default_);
    // Kept in canvas coordinates, which stay put while the bar and its thumbnails move.
    const QPoint pointer = first->mapTo(&m_canvas, first->rect().center());
    // The system cursor and the delivered event are put at the same point, so that code reading
    // either finds the pointer over the thumbnail.
    QCursor::setPos(m_canvas.mapToGlobal(pointer));
    QTest::mouseMove(&m_canvas, pointer);
    ASSERT_EQ(m_bar->hovered(), Rendition::default_);
    ASSERT_TRUE(m_bar->nameLabel()->isVisible());

    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_EQ(m_bar->rendition(), Rendition::default_);
    // Guards the premise: were the thumbnail still under the pointer, the hover would rightly
    // remain and the checks below would mean nothing.
    ASSERT_FALSE(first->geometry().contains(m_bar->mapFrom(&m_canvas, pointer))) << "the thumbnail stayed put";
    EXPECT_FALSE(m_bar->hovered());
    EXPECT_FALSE(m_bar->nameLabel()->isVisible()) << "the name of a thumbnail no longer under the pointer";
}

TEST_F(AppearanceBarTest, LeavingTheBarTakesTheNameAwayEvenWhereAThumbnailsLeaveWasLost) {
    enter(m_bar->thumbnail(Rendition::clearLight));
    ASSERT_TRUE(m_bar->nameLabel()->isVisible());
    leave(m_bar);
    EXPECT_FALSE(m_bar->hovered());
    EXPECT_FALSE(m_bar->nameLabel()->isVisible());
}

TEST_F(AppearanceBarTest, HidingTheBarForgetsTheHover) {
    enter(m_bar->thumbnail(Rendition::clearDark));
    m_bar->hide();
    EXPECT_FALSE(m_bar->nameLabel()->isVisible());
    m_bar->show();
    EXPECT_FALSE(m_bar->hovered());
    EXPECT_FALSE(m_bar->nameLabel()->isVisible());
}

TEST_F(AppearanceBarTest, TheTintSliderShowsOnlyForTintedRenditions) {
    // The width before any rendition is set, which serves as the width without the slider.
    const int narrow = m_bar->width();
    for (const Rendition rendition : Rendition::allCases()) {
        SCOPED_TRACE(rendition.title().toStdString());
        m_bar->setRendition(rendition);
        EXPECT_EQ(m_bar->tintSlider()->isVisible(), rendition.isTinted());
        EXPECT_EQ(m_bar->width() > narrow, rendition.isTinted());
    }
    m_bar->setRendition(Rendition::tintedDark);
    TintSlider *slider = m_bar->tintSlider();
    EXPECT_EQ(slider->toolTip(), QStringLiteral("Tint Color"));
    EXPECT_GT(slider->x(), m_bar->thumbnail(Rendition::tintedDark)->geometry().right());

    QSignalSpy hues(m_bar, &AppearanceBar::tintHueChanged);
    m_bar->setTintHue(0.25);
    EXPECT_EQ(hues.count(), 0) << "showing the stored hue reports nothing";
    // The inner slider counts in thousandths of the hue, so 500 is reported as 0.5. It must differ
    // from the position that 0.25 gave, as QSlider signals only a changed value.
    slider->findChild<QSlider *>()->setValue(500);
    ASSERT_EQ(hues.count(), 1);
    EXPECT_DOUBLE_EQ(hues.first().first().toDouble(), 0.5);
    EXPECT_EQ(TintSlider::swatchColor(0.5), QColor::fromHsvF(0.5f, 0.65f, 0.9f));
}

TEST_F(AppearanceBarTest, ImagesPlaceholdersRingsAndDots) {
    QPalette palette = m_bar->palette();
    // Pure red for the accent and pure blue for the image let single pixels be compared exactly. A
    // uniform image also keeps its colour however it is scaled to the thumbnail.
    palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    m_bar->setPalette(palette);
    QImage rendered(56, 56, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(QColor(0, 0, 255));
    m_bar->setThumbnails({{Rendition::dark, rendered}});
    m_bar->setRendition(Rendition::dark);
    m_bar->setOverridden({Rendition::clearLight});

    const QImage shot = m_bar->grab().toImage();
    // Offsets count from the cell's top left corner, and widget coordinates serve directly as
    // pixel indices, which holds at a device pixel ratio of 1. toPoint() rounds, so {17, 0.5}
    // samples row 1 of the cell, within the ring.
    const auto at = [&](Rendition rendition, QPointF offset) {
        const QRectF cell(m_bar->thumbnail(rendition)->geometry());
        return shot.pixelColor((cell.topLeft() + offset).toPoint());
    };
    EXPECT_EQ(at(Rendition::dark, {17, 17}), QColor(0, 0, 255)) << "the image fills the thumbnail";
    EXPECT_NE(at(Rendition::default_, {17, 17}), QColor(0, 0, 255)) << "no image: the placeholder";
    EXPECT_EQ(at(Rendition::dark, {17, 0.5}), QColor(255, 0, 0)) << "the selected one's accent ring";
    EXPECT_NE(at(Rendition::default_, {17, 0.5}), QColor(255, 0, 0));
    // Dark is selected and clearLight overridden, so ring and dot are checked on different
    // thumbnails, each against one that has neither.
    EXPECT_EQ(at(Rendition::clearLight, {17, 34 + AppearanceBar::dotDrop - 2}), QColor(255, 0, 0)) << "the dot";
    EXPECT_NE(at(Rendition::clearDark, {17, 34 + AppearanceBar::dotDrop - 2}), QColor(255, 0, 0));
}

} // namespace
} // namespace vorla
