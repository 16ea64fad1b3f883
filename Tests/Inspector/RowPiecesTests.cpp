/*
 * Checks the small pieces inspector rows are built from: the marker that tells of values differing
 * between appearances, the box's separator, the refraction pad and the names of gradient knobs.
 * Much of it calls static functions with plain numbers or texts, so no window is needed. The tests
 * of accessibility and of the drawn marker show real widgets, the last one reading pixels from a
 * grabbed image.
 */
#include "App/Inspector/GradientStopBar.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/OverrideMarker.h"
#include "App/Inspector/RefractionPadView.h"
#include "App/Inspector/RowLabelView.h"
#include "Support/Appearances.h"
#include "Support/ShownText.h"

#include <QAccessible>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

using vorla::test::dark;
using vorla::test::light;
using vorla::test::tinted;

} // namespace

TEST(OverrideMarker, ExplainsWhichAppearancesHaveValuesOfTheirOwn) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The overrides hold whether the edited appearance has its own value, which others have one,
    // and a flag that in Default turns the reset title from Use Shared to Use Default. Without an
    // own value the text changes from "so does" to "Differs in". An appearance the app does not
    // know appears under its raw name.
    struct Case {
        AppearanceOverrides overrides;
        Appearance edited;
        const char *text;
        const char *reset;
    } cases[] = {
        {{true, {}, false}, dark, "Dark has its own value", "Remove Dark's Value"},
        {{true, {tinted}, false}, dark, "Dark has its own value; so does Clear & Tinted", "Remove Dark's Value"},
        {{true, {dark}, true}, light, "Default has its own value; so does Dark", "Use Default"},
        {{true, {dark}, false}, light, "Default has its own value; so does Dark", "Use Shared"},
        {{false, {dark}, true}, light, "Differs in Dark", "Use Default"},
        {{false, {dark, tinted}, true}, light, "Differs in Dark and Clear & Tinted", "Use Default"},
        {{true, {}, false}, Appearance(QStringLiteral("sepia")), "sepia has its own value", "Remove sepia's Value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OverrideMarker::text(c.overrides, c.edited), QString::fromUtf8(c.text));
        EXPECT_EQ(OverrideMarker::resetTitle(c.overrides, c.edited), QString::fromUtf8(c.reset));
    }
}

TEST(OverrideMarker, MenuOffersTheResetOnlyForAnOwnValueWithAResetAction) {
    struct Case {
        const char *name;
        AppearanceOverrides overrides;
        bool hasReset;
        qsizetype items;
    } cases[] = {
        {"own value with reset", {true, {}, false}, true, 2},
        {"own value without reset", {true, {}, false}, false, 1},
        {"only elsewhere", {false, {dark}, true}, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OverrideMarker marker;
        int resets = 0;
        // The cast gives both branches of the conditional one type; nullptr then becomes an empty
        // function, which the marker takes as having no reset to offer.
        marker.showValues(c.overrides, dark, c.hasReset ? std::function<void()>([&] { ++resets; }) : nullptr);
        // The menu is handed over to the test. Declared after the marker, it is destroyed first,
        // which matters if the marker is its parent and would delete it as well.
        std::unique_ptr<QMenu> menu(marker.makeMenu());
        ASSERT_EQ(menu->actions().size(), c.items);
        // The first item only explains, so it is disabled; the reset, where there is one, follows
        // at index 1.
        EXPECT_FALSE(menu->actions().front()->isEnabled());
        EXPECT_EQ(marker.toolTip(), marker.text());
        if (c.items == 2) {
            menu->actions()[1]->trigger();
            EXPECT_EQ(resets, 1);
        }
    }
}

TEST(OverrideMarker, MenuShowsItsTextsAsTheyAre) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        AppearanceOverrides overrides;
        Appearance edited;
        // Qt reads a single ampersand in an action's text as a keyboard mnemonic and hides it.
        // Names such as Clear & Tinted and R&D must therefore be escaped on the way into the menu
        // to be shown whole.
        QStringList items;
    } cases[] = {
        {{true, {tinted}, false}, dark, {"Dark has its own value; so does Clear & Tinted", "Remove Dark's Value"}},
        {{true, {dark}, false},
         tinted,
         {"Clear & Tinted has its own value; so does Dark", "Remove Clear & Tinted's Value"}},
        {{false, {dark, tinted}, true}, light, {"Differs in Dark and Clear & Tinted"}},
        {{true, {}, false}, Appearance(QStringLiteral("R&D")), {"R&D has its own value", "Remove R&D's Value"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items.front().toStdString());
        OverrideMarker marker;
        marker.showValues(c.overrides, c.edited, [] {});
        std::unique_ptr<QMenu> menu(marker.makeMenu());
        QStringList shown;
        for (const QAction *action : menu->actions())
            shown.append(test::shownText(action->text()));
        EXPECT_EQ(shown, c.items);
    }
}

TEST(InspectorBox, SeparatorSitsOnADevicePixelHalfAPointAboveTheRow) {
    // The wanted place is half a point above the row, rounded to a whole device pixel. At scale
    // 1.5 a row at 38 gives 37.5 * 1.5 = 56.25, so pixel 56, which is 37.33 points; at scale 1 the
    // tie of 37.5 goes to 38.
    struct Case {
        double y, scale, top;
    } cases[] = {
        {37.3, 2, 37.0},
        {38, 2, 37.5},
        {38, 1, 38},
        {37.3, 1, 37},
        {38, 1.5, 37.333333333333336},
        {44, 1.5, 43.333333333333336},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " at " << c.scale);
        EXPECT_DOUBLE_EQ(InspectorBox::separatorTop(c.y, c.scale), c.top);
    }
}

TEST(RefractionPad, MapsPointsToStrengthAndDepth) {
    const QSizeF pad(220, 104);
    // The knob travels within a margin of 10 points, so x from 10 to 210 covers -1 to 1 and y from
    // 94 up to 10 covers 0 to 1. Points outside are clamped and results rounded to hundredths: x
    // 113.1 gives 0.031, so 0.03. Near the centre the strength snaps to zero, as x 112 shows,
    // where 0.02 becomes 0.
    struct Case {
        QPointF point;
        double strength, depth;
    } cases[] = {
        {{110, 10}, 0, 1},        {{10, 94}, -1, 0},   {{210, 52}, 1, 0.5}, {{112, 52}, 0, 0.5},
        {{113.1, 52}, 0.03, 0.5}, {{-50, 200}, -1, 0}, {{400, -40}, 1, 1},  {{60, 30}, -0.5, 0.76},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        const auto [strength, depth] = RefractionPadView::valuesAt(c.point, pad);
        EXPECT_DOUBLE_EQ(strength, c.strength);
        EXPECT_DOUBLE_EQ(depth, c.depth);
    }
    // A pad of 12 points is smaller than its two margins and leaves no travel, yet the values must
    // stay finite and in range.
    const auto [narrowStrength, narrowDepth] = RefractionPadView::valuesAt({15, 15}, {12, 12});
    EXPECT_DOUBLE_EQ(narrowStrength, 1);
    EXPECT_DOUBLE_EQ(narrowDepth, 0);
    // The knob's place is the reverse mapping, so a knob drawn for a value sits where a press
    // would give that value.
    EXPECT_EQ(RefractionPadView::knobCentre(0, 1, pad), QPointF(110, 10));
    EXPECT_EQ(RefractionPadView::knobCentre(-1, 0, pad), QPointF(10, 94));
}

// A reader passes over the pad while it cannot take the focus (its fields carry the values); once it can, it reads
// as "Refraction" with both values as the fields show them.
TEST(RefractionPad, IsReadOnlyWhereItCanTakeTheFocus) {
    const struct {
        Qt::FocusPolicy policy;
        bool read;
    } cases[] = {{Qt::NoFocus, false}, {Qt::StrongFocus, true}, {Qt::TabFocus, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.policy);
        RefractionPadView pad;
        pad.setFocusPolicy(c.policy);
        pad.setValues(-0.25, 0.5);
        pad.show();
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&pad);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->state().invisible, !c.read);
        if (c.read) {
            EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Refraction"));
            EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("Strength -25%, depth 50%"));
        }
    }
}

TEST(GradientStopBar, NamesItsKnobsStartStopsAndEnd) {
    // The first and last knobs go by their place, the ones between by their number counted from
    // one, so index 1 is End among two knobs but Stop 2 among three.
    EXPECT_EQ(GradientStopBar::knobName(0, 2), QStringLiteral("Start"));
    EXPECT_EQ(GradientStopBar::knobName(1, 2), QStringLiteral("End"));
    EXPECT_EQ(GradientStopBar::knobName(1, 3), QStringLiteral("Stop 2"));
    EXPECT_EQ(GradientStopBar::knobName(2, 4), QStringLiteral("Stop 3"));
}

TEST(OverrideMarker, ShowsWholeOnTheSymbolsCornerReachingAboveTheLabel) {
    const struct {
        const char *name;
        AppearanceOverrides overrides;
    } cases[] = {
        {"own value: the accent dot", {true, {}, false}},
        {"only elsewhere: the ring", {false, {dark}, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *label = new RowLabelView(QStringLiteral("Opacity"), QString());
        InspectorRow row(label, {}, false);
        QPalette palette = row.palette();
        // Plain colours make the marker easy to find: the background is white with lightness 255,
        // while black and pure red lie far below the threshold of 230 used when scanning.
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Highlight, Qt::red);
        row.setPalette(palette);
        row.resize(240, row.sizeHint().height());
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        label->showOverrides(c.overrides, dark, [] {});
        const QImage image = row.grab().toImage();

        // The badge is centred on the symbol column's upper-right corner: (18, (h - 16) / 2) in the label.
        const QPointF centre = QPointF(label->pos()) + QPointF(18, (label->height() - 16) / 2.0);
        const QRect around = QRectF(centre - QPointF(6, 6), QSizeF(12, 12)).toAlignedRect();
        // The rectangle starts empty and grows to enclose each dark pixel found, so it ends as the
        // bounds of the drawn marker.
        QRect ink;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (image.pixelColor(x, y).lightness() < 230)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(ink.isEmpty()) << "the marker is drawn";
        // The marker is centred on a corner near the label's top, so part of it lies outside the
        // label. Clipped to the label it would lose its upper part, which the height and centre
        // checks would also notice.
        EXPECT_LT(ink.top(), label->y()) << "it reaches above the label";
        EXPECT_GE(ink.height(), 6) << "the whole outline, not its lower half";
        EXPECT_NEAR(ink.center().y(), centre.y(), 1.5);
        EXPECT_NEAR(ink.center().x(), centre.x(), 1.5);
    }
}
