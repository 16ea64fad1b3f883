/*
 * Checks what DesktopScreenSampler makes of a portal's colour and which window it names as a
 * pick's parent. Its functions are called on the class, with no sampler made: the first test gives
 * portalColor raw components, the second takes objects to their window with parentWindow, then
 * turns that window into text with parentWindowHandle.
 */
#include "App/Shell/DesktopScreenSampler.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

using namespace vorla;

TEST(DesktopScreenSampler, ThePortalsColourIsClampedIntoSRGB) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char *situation;
        QList<double> given;
        // Three components go in and four come out, the last being 1: 1.25, -0.5, 1 gives 1, 0, 1,
        // 1. Infinities clamp to an end of the range, but NaN has no nearest end, so no colour is
        // given.
        std::optional<QList<double>> expected;
    } cases[] = {
        {"within range", {0.2, 0.4, 0.6}, QList<double>{0.2, 0.4, 0.6, 1}},
        {"above and below", {1.25, -0.5, 1}, QList<double>{1, 0, 1, 1}},
        {"infinite", {infinity, -infinity, 0.5}, QList<double>{1, 0, 0.5, 1}},
        {"not a number", {0.2, nan, 0.6}, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        const std::optional<PlatformColor> color =
            DesktopScreenSampler::portalColor(row.given[0], row.given[1], row.given[2]);
        ASSERT_EQ(color.has_value(), row.expected.has_value());
        if (color) {
            EXPECT_EQ(color->space(), PlatformColor::Space::sRGB);
            EXPECT_EQ(color->components(), *row.expected);
        }
    }
}

// The portal's picker belongs to the window the pick started from: a widget's window, the window a pop-up belongs
// to, else the window with the keyboard; on X11 named by its id, elsewhere not at all.
TEST(DesktopScreenSampler, ThePortalIsToldTheWindowAPickBelongsTo) {
    QWidget window;
    auto *field = new QWidget(&window);
    // Qt::Popup makes this a window of its own despite its parent, so a widget inside must be
    // followed past it.
    auto *popup = new QWidget(&window, Qt::Popup);
    auto *inPopup = new QWidget(popup);
    // Until a top-level widget is shown, its windowHandle() is normally null.
    window.show();
    popup->show();
    const struct {
        const char *from;
        QObject *context;
    } contexts[] = {{"a widget", field}, {"a widget in a pop-up", inPopup}, {"the window itself", &window}};
    for (const auto &c : contexts) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(DesktopScreenSampler::parentWindow(c.context), window.windowHandle());
    }

    // Base 16 without a prefix: an id of 26 reads "x11:1a".
    const QString id = QString::number(quintptr(window.windowHandle()->winId()), 16);
    EXPECT_EQ(DesktopScreenSampler::parentWindowHandle(window.windowHandle(), u"xcb"), QStringLiteral("x11:") + id);
    EXPECT_EQ(DesktopScreenSampler::parentWindowHandle(window.windowHandle(), u"wayland"), QString());
    EXPECT_EQ(DesktopScreenSampler::parentWindowHandle(nullptr, u"xcb"), QString());
}
