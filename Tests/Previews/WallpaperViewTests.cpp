/*
 * Checks what WallpaperView draws behind an icon, by grabbing its pixels, and when it repaints, by
 * counting paint events. showBackdrop() sets the picture, the side as a multiple of the icon's and
 * the colour; follow() sets the icon's place, and the tests call the two in either order. The view
 * starts 100 pixels below the top of its window, so the placement tests also check the conversion
 * from window coordinates, which follow() takes, to the view's own.
 */
#include "App/Previews/WallpaperView.h"
#include "Support/HeldQtPool.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Counts its own paints, to show when input changed nothing.
class CountingWallpaperView : public WallpaperView {
public:
    using WallpaperView::WallpaperView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override {
        ++paints;
        WallpaperView::paintEvent(event);
    }
};

QImage picture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A window whose lower part holds the view, as the canvas column does.
class WallpaperViewTest : public testing::Test {
protected:
    // The view is a child of m_window, which deletes it. m_window has to be declared before
    // m_view, because the view is constructed with it as parent while the members are initialised.
    WallpaperViewTest() : m_view(new CountingWallpaperView(&m_window)) {
        m_window.resize(400, 400);
        m_view->setGeometry(0, 100, 400, 300);
        m_window.show();
        settle();
        m_paints = m_view->paints;
    }

    void settle() { QApplication::processEvents(); }
    // Reports paints since the previous call, or since the constructor for the first one, and
    // moves the baseline on. Pending events are handled first because a widget's update() only
    // schedules a paint.
    bool repainted() {
        settle();
        const bool painted = m_view->paints != m_paints;
        m_paints = m_view->paints;
        return painted;
    }
    // Takes a point in the view's coordinates. grab() renders through paintEvent() and so raises
    // the count; a test that uses both has to ask repainted() first.
    QColor pixel(QPoint point) { return m_view->grab().toImage().pixelColor(point); }

    QWidget m_window;
    CountingWallpaperView *m_view;
    int m_paints = 0;
};

TEST_F(WallpaperViewTest, ItsFirstStateIsNoPictureSideOneAndNoColour) {
    m_view->showBackdrop(QImage(), 1.0, std::nullopt);
    EXPECT_FALSE(repainted());
    EXPECT_EQ(pixel({10, 10}), m_window.palette().color(QPalette::Window)) << "nothing drawn over the window";
}

TEST_F(WallpaperViewTest, APictureFillsASquareAroundTheIconOnBlack) {
    m_view->showBackdrop(picture({200, 100}, QColor(0, 200, 0)), 2.0, QColor(255, 0, 0));
    EXPECT_TRUE(m_view->pictureSquare().isEmpty()) << "not placed before the icon's place is known";
    // The icon's 50-point square at (150, 150) of the window is at (150, 50) in the view.
    m_view->follow(QRectF(150, 150, 50, 50));
    // The side is 50 × 2.0 = 100 around the icon's centre at (175, 75), hence the corner at (125,
    // 25).
    EXPECT_EQ(m_view->pictureSquare(), QRectF(125, 25, 100, 100));
    EXPECT_EQ(pixel({175, 75}), QColor(0, 200, 0));
    EXPECT_EQ(pixel({126, 26}), QColor(0, 200, 0)) << "the picture is cropped to cover the whole square";
    EXPECT_EQ(pixel({10, 10}), QColor(0, 0, 0)) << "outside the square: black, whatever the colour";
    EXPECT_EQ(pixel({300, 200}), QColor(0, 0, 0));
}

TEST_F(WallpaperViewTest, WithoutAPictureTheColourFillsTheView) {
    m_view->follow(QRectF(150, 150, 50, 50));
    m_view->showBackdrop(QImage(), 7.8, QColor(30, 60, 90));
    EXPECT_EQ(pixel({10, 10}), QColor(30, 60, 90));
    EXPECT_EQ(pixel({175, 75}), QColor(30, 60, 90));
}

TEST_F(WallpaperViewTest, EqualInputChangesNothing) {
    const QImage shown = picture({64, 64}, Qt::blue);
    m_view->follow(QRectF(150, 150, 50, 50));
    m_view->showBackdrop(shown, 3.0, std::nullopt);
    EXPECT_TRUE(repainted());
    m_view->showBackdrop(shown, 3.0, std::nullopt);
    m_view->follow(QRectF(150, 150, 50, 50));
    EXPECT_FALSE(repainted());
    const QImage copy = shown;
    m_view->showBackdrop(copy, 3.0, std::nullopt);
    EXPECT_FALSE(repainted()) << "a copy shares the picture";

    m_view->showBackdrop(shown, 7.8, std::nullopt);
    EXPECT_TRUE(repainted());
    EXPECT_DOUBLE_EQ(m_view->pictureSquare().width(), 50 * 7.8);
    m_view->follow(QRectF(160, 150, 50, 50));
    EXPECT_TRUE(repainted());
    // The centre follows the icon: 160 + 50 / 2 = 185.
    EXPECT_DOUBLE_EQ(m_view->pictureSquare().center().x(), 185);
}

TEST_F(WallpaperViewTest, TheSquareFollowsWhenTheViewMoves) {
    m_view->showBackdrop(picture({64, 64}, Qt::blue), 1.0, std::nullopt);
    m_view->follow(QRectF(150, 150, 50, 50));
    // follow() is not called again: the icon stays at y 150 in the window, so in the view, which
    // now starts at 120, it is at 30.
    m_view->setGeometry(0, 120, 400, 280);
    EXPECT_EQ(m_view->pictureSquare(), QRectF(150, 30, 50, 50));
}

// Qt 6.4 splits a smooth scaling across its global pool and the painting thread waits for the parts: with that pool
// full of work that waits (until let go after a bound), a frame of a wallpaper scaled for the view still ends.
TEST_F(WallpaperViewTest, AFrameOfALargePictureScaledForTheViewWaitsForNothingOfQtsPool) {
    m_view->follow(QRectF(150, 150, 50, 50));
    m_view->showBackdrop(picture({3000, 2000}, QColor(0, 200, 0)), 7.0, std::nullopt);
    // The wait comes before the pool is held, so that the grab below tests painting alone and not
    // the making of the scaled picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->showsScaledPicture(); }, 10000));

    QImage frame;
    {
        const test::HeldQtPool held;
        frame = m_view->grab().toImage();
        EXPECT_FALSE(held.released()) << "the frame waited for Qt's pool";
    }
    EXPECT_EQ(frame.pixelColor(175, 75), QColor(0, 200, 0));
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(0, 200, 0)) << "the square covers the whole view";
}

TEST_F(WallpaperViewTest, ClicksGoToWhatLiesInFront) {
    auto *behind = new QPushButton(QStringLiteral("Behind"), &m_window);
    behind->setGeometry(0, 100, 100, 40);
    behind->show();
    // The view now lies above the button and covers it, but childAt() passes over widgets that are
    // transparent for mouse events. At (300, 300) there is nothing but the view, so no child is
    // found.
    m_view->raise();
    EXPECT_EQ(m_window.childAt(QPoint(20, 120)), behind);
    EXPECT_EQ(m_window.childAt(QPoint(300, 300)), nullptr);
}

} // namespace
} // namespace vorla
