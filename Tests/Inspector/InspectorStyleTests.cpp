/*
 * Goes through the installed font families and checks which font InspectorStyle picks for numbers:
 * the given one if its digits are even, the system's fixed-pitch font otherwise.
 */
#include "App/Inspector/InspectorStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace vorla;

TEST(InspectorStyle, DigitsAreTheInterfaceFontWhereItsDigitsAreEvenElseFixedPitch) {
    const QStringList families = QFontDatabase::families();
    int even = 0;
    for (const QString &family : families) {
        SCOPED_TRACE(family.toStdString());
        QFont ui(family);
        ui.setPixelSize(13);
        const QFont digits = InspectorStyle::digitsFont(ui);
        EXPECT_TRUE(InspectorStyle::hasEvenDigits(digits)) << "numbers never jitter";
        EXPECT_EQ(QFontInfo(digits).pixelSize(), 13);
        if (InspectorStyle::hasEvenDigits(ui)) {
            ++even;
            EXPECT_EQ(digits.family(), ui.family()) << "numbers match the labels beside them";
        } else {
            EXPECT_EQ(digits.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        }
    }
    // With no such font the first branch above would never have run, and the test would pass half
    // checked.
    ASSERT_GT(even, 0) << "no installed font has even digits";

    // Without an argument digitsFont() starts from the application's font, checked here if that
    // has even digits.
    const QFont application = QApplication::font();
    if (InspectorStyle::hasEvenDigits(application)) {
        EXPECT_EQ(InspectorStyle::digitsFont().family(), application.family());
    }
}
