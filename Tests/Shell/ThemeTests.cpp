/*
 * Checks that theme colours and symbol icons are derived from the palette they are given, and that
 * a change of the application palette is announced. paletteWith builds the input, so the colour
 * tests do not depend on the desktop's own theme; only the change test touches the global palette,
 * and it puts the old one back.
 */
#include "App/Shell/Symbols.h"
#include "App/Shell/Theme.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// Highlight and placeholder text get fixed, distinct colours, which the accent and secondary text
// are then expected to return unchanged.
QPalette paletteWith(QColor window, QColor text) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, QColor(0, 122, 255));
    palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    return palette;
}

TEST(Theme, DarknessAndColoursComeFromThePalette) {
    // The greys 126 and 129 lie close to either side of the middle, so they pin down where dark
    // turns to light. The text is white in each case, so only the window colour can decide.
    const struct {
        QColor window;
        bool dark;
    } cases[] = {{QColor(30, 30, 30), true}, {QColor(240, 240, 240), false}, {QColor(126, 126, 126), true},
                 {QColor(129, 129, 129), false}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.window.name().toStdString());
        const QPalette palette = paletteWith(row.window, Qt::white);
        EXPECT_EQ(Theme::isDark(palette), row.dark);
        EXPECT_EQ(Theme::accent(palette), QColor(0, 122, 255));
        EXPECT_EQ(Theme::secondaryText(palette), QColor(128, 128, 128));
    }
}

TEST(Theme, TellsOfAPaletteChange) {
    QSignalSpy changed(Theme::instance(), &Theme::changed);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(paletteWith(QColor(20, 20, 20), Qt::white));
    QApplication::setPalette(before);
    // Setting and restoring the palette must each be announced. More than two signals are
    // accepted.
    EXPECT_GE(changed.size(), 2);
}

TEST(Symbols, KnownNamesAreTintedWithTheTextColourAndUnknownNamesGiveNoIcon) {
    for (const QColor text : {QColor(Qt::white), QColor(200, 30, 30)}) {
        SCOPED_TRACE(text.name().toStdString());
        const QIcon icon = Symbols::icon(QStringLiteral("circle"), paletteWith(Qt::black, text));
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        // Only fully opaque pixels are compared, since the soft edges of a shape are partly
        // transparent.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255) {
                    EXPECT_EQ(pixel.rgb(), text.rgb());
                    ++inked;
                }
        // Without this count a blank image would pass, as no pixel would ever be compared.
        EXPECT_GT(inked, 0);
    }
    for (const char *name : {"rectangle", "line.diagonal", "pentagon", "capsule", "circle.circle", "circle.dashed", "eyedropper",
                             "doc.on.doc", "chevron.forward"})
        EXPECT_FALSE(Symbols::icon(QString::fromLatin1(name), QPalette()).isNull()) << name;
    EXPECT_TRUE(Symbols::icon(QStringLiteral("no.such.symbol"), QPalette()).isNull());
    // A name that climbs out of its folder must count as unknown, even though "circle" itself
    // exists.
    EXPECT_TRUE(Symbols::icon(QStringLiteral("../circle"), QPalette()).isNull());
    EXPECT_TRUE(Symbols::icon(QString(), QPalette()).isNull());
}

} // namespace
