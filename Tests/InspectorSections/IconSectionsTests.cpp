/*
 * Drives the inspector's icon-level sections through a real document: a test opens JSON, selects
 * an appearance or a layer, then reads what the section shows or calls the callback its rows would
 * call. Edits go through that callback into the document, so the results are read back from the
 * fill and from the undo stack. The section reflects the last selection made, which is why tests
 * select again after changing the document or the hosted widget. The export test hands plain
 * widgets to the inspector and follows which one the host section holds.
 */
#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/BackgroundSection.h"
#include "App/InspectorSections/ExportHostSection.h"
#include "App/InspectorSections/PaintRows.h"
#include "SectionsFixture.h"

using namespace vorla;
using namespace vorla::test;

namespace {

// A plain fill with no appearance of its own, plus one group holding one empty layer, so that a
// test can also select layer (0, 0).
const char *const solidWhite =
    R"({"fill": {"solid": "srgb:1.00000,1.00000,1.00000,1.00000"}, "groups": [{"layers": [{}]}]})";

class IconSectionsTest : public SectionsTest {
protected:
    BackgroundSection &background() const { return section<BackgroundSection>(); }
    // Builds the expected titles with the function under the pop-up's own rows, so a comparison
    // checks which kinds are listed and in what order, not their wording.
    QStringList kindTitles(std::initializer_list<PaintRows::Kind> kinds) const {
        QStringList titles;
        for (PaintRows::Kind kind : kinds)
            titles.append(PaintRows::title(kind, QStringLiteral("None")));
        return titles;
    }
    // Reads the document anew at each call, so an expectation after an edit or a reset sees the
    // current fill.
    const std::optional<Specializable<Fill>> &fill() const { return document().bundle().document.fill; }
};

TEST_F(IconSectionsTest, BackgroundNotesAndChoicesFollowTheAppearanceAndTheFill) {
    using Kind = PaintRows::Kind;
    struct Case {
        const char *name;
        const char *json;
        Appearance appearance;
        bool showsNone;
        bool enabled;
        const char *defaultFirst; // none: hidden
        bool darkNote;
    };
    // Without a fill, Default may choose one while Dark and Tinted are disabled and point to
    // Default. With a plain fill the pop-up is enabled in all three, None is gone, and the dark
    // note appears for Dark alone.
    const Case cases[] = {
        {"NoFillDefault", R"({"groups": []})", light, true, true, nullptr, false},
        {"NoFillDark", R"({"groups": []})", dark, true, false,
         "Give the icon a background fill in Default first; then Dark can have its own.", false},
        {"NoFillTinted", R"({"groups": []})", tinted, true, false,
         "Give the icon a background fill in Default first; then Clear & Tinted can have its own.", false},
        {"SolidDefault", solidWhite, light, false, true, nullptr, false},
        {"SolidDark", solidWhite, dark, false, true, nullptr, true},
        {"SolidTinted", solidWhite, tinted, false, true, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(QByteArray(c.json));
        select({}, c.appearance);
        ASSERT_TRUE(showing<BackgroundSection>());
        PaintRows *paint = background().paint();
        EXPECT_EQ(paint->kindPopUp()->titles(),
                  c.showsNone ? kindTitles({Kind::none, Kind::solid, Kind::automaticGradient, Kind::linearGradient})
                              : kindTitles({Kind::solid, Kind::automaticGradient, Kind::linearGradient}));
        EXPECT_EQ(paint->kindPopUp()->isEnabled(), c.enabled);
        EXPECT_EQ(background().defaultFirstRow()->isHidden(), c.defaultFirst == nullptr);
        // The text is compared only where a row is expected, since a null pointer here means
        // hidden rather than empty.
        if (c.defaultFirst) {
            EXPECT_EQ(background().defaultFirstLabel()->text(), QString::fromUtf8(c.defaultFirst));
        }
        EXPECT_EQ(background().darkNote()->isHidden(), !c.darkNote);
    }
}

TEST_F(IconSectionsTest, ABackgroundChangeInDarkGivesDarkItsOwnFillWhichItsMarkerResets) {
    open(QByteArray(solidWhite));
    select({}, dark);
    const Fill black = Fill::solid(IconColor::black());
    // Two live edits with the same colour, then a commit, must leave one undo entry. The empty
    // name makes the section supply its own, including the appearance.
    background().paint()->set(black, true, QString());
    background().paint()->set(black, true, QString());
    inspector->commitLiveEdit();
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Background in Dark"));
    EXPECT_EQ(fill()->value(dark), black);
    EXPECT_EQ(fill()->value(light), Fill::solid(IconColor::white()));

    // Selecting again updates the section: the dark note must go, because Dark now has a fill of
    // its own.
    select({}, dark);
    EXPECT_TRUE(background().darkNote()->isHidden());
    RowLabelView *label = background().paint()->kindLabel();
    ASSERT_TRUE(label->hasMarker());
    label->marker()->resetValue();
    EXPECT_EQ(lastUndoName(), QStringLiteral("Reset Background in Dark"));
    // The whole value is compared, not just Dark's, so a reset must leave a plain fill and no
    // leftover entry for Dark.
    EXPECT_EQ(fill(), Specializable<Fill>::plain(Fill::solid(IconColor::white())));
}

// Only Default gives the icon its first fill, and only a plain fill can be removed, from Default.
TEST_F(IconSectionsTest, BackgroundChangesTheAppearanceRuleRefusesDoNothing) {
    open(R"({"groups": []})");
    select({}, dark);
    // Calls the callback directly because the pop-up is disabled in this state; the refusal has to
    // hold below the control as well.
    background().paint()->set(Fill::solid(IconColor::black()), false, QString());
    EXPECT_EQ(undoCount(), 0);
    select({}, light);
    background().paint()->set(Fill::solid(IconColor::black()), false, QString());
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Background"));
    EXPECT_EQ(fill(), Specializable<Fill>::plain(Fill::solid(IconColor::black())));
    // The pop-up no longer lists None once there is a fill, so the removal is also passed straight
    // to the callback.
    background().paint()->set(std::nullopt, false, QString());
    EXPECT_EQ(fill(), std::nullopt);
}

TEST_F(IconSectionsTest, AnUnreadableBackgroundIsKeptAsIsWithNothingElseShown) {
    // The solid value is a number where a colour string belongs, which makes the fill unreadable
    // while the document still opens.
    open(R"({"fill": {"solid": 7}, "groups": []})");
    select({}, dark);
    EXPECT_TRUE(background().paint()->kindRow()->isUnreadable());
    EXPECT_FALSE(background().paint()->kindLabel()->canScrub());
    EXPECT_TRUE(background().defaultFirstRow()->isHidden());
    EXPECT_TRUE(background().darkNote()->isHidden());
}

TEST_F(IconSectionsTest, TheExportSectionIsHostedAsItIsWhileNothingIsSelected) {
    open(QByteArray(solidWhite));
    select({});
    EXPECT_FALSE(showing<ExportHostSection>());

    // A QPointer turns null if the widget is deleted, so the later comparisons would also notice a
    // host that destroyed it.
    QPointer<QWidget> first = new QWidget;
    inspector->exportSection = first;
    select({});
    ASSERT_TRUE(showing<ExportHostSection>());
    const ExportHostSection &host = section<ExportHostSection>();
    EXPECT_EQ(host.hosted(), first);
    EXPECT_TRUE(host.view()->isAncestorOf(first));

    // Both sections belong to the empty selection, so selecting a layer removes them together.
    select({layerID(0, 0)});
    EXPECT_FALSE(showing<ExportHostSection>());
    EXPECT_FALSE(showing<BackgroundSection>());

    // Another update keeps the very widget; a new one from the window takes its place.
    select({});
    EXPECT_EQ(host.hosted(), first);
    auto *second = new QWidget;
    inspector->exportSection = second;
    select({});
    EXPECT_EQ(host.hosted(), second);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
}

} // namespace
