/*
 * Tests the inspector's opacity, glass, material and shadow sections against a document opened
 * from JSON. A test selects elements in an appearance, which updates the sections, then calls a
 * control's callback as a user's action would and reads the result back from the document and its
 * undo list. The last selected element supplies the shown value and the earlier ones decide
 * whether it is mixed. Controls follow the document on an update, so tests select again after an
 * edit before reading them. The later tests use real focus and key presses, and one saves a whole
 * bundle.
 */
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/OverrideMarker.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/RefractionPadView.h"
#include "App/Inspector/RowLabelView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/LiquidGlassSection.h"
#include "App/InspectorSections/MaterialSection.h"
#include "App/InspectorSections/OpacitySection.h"
#include "App/InspectorSections/ShadowSection.h"
#include "Editor/Operations/Deletion.h"
#include "SectionsFixture.h"
#include "Support/TestPaths.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace vorla;
using namespace vorla::test;

namespace {

// A list of group ids does not turn into a list of element ids by itself; building from the range
// converts them one by one.
QList<ElementID> elements(const QList<GroupID> &groups) {
    return QList<ElementID>(groups.begin(), groups.end());
}

class GroupPropertySectionsTest : public SectionsTest {
protected:
    // Selects groups by index.
    void selectGroups(std::initializer_list<qsizetype> indices, const Appearance &appearance = light) {
        // The order of the indices is kept, because the last selected element is the one whose
        // value is shown.
        QList<ElementID> selected;
        for (qsizetype index : indices)
            selected.append(groupID(index));
        select(selected, appearance);
    }
};

TEST_F(GroupPropertySectionsTest, OpacityShowsForLayersOnlyOrGroupsOnlyTitledAfterThem) {
    open(R"({"groups": [{"layers": [{}, {}]}, {"layers": [{}]}, {"layers": [{}]}]})");
    struct Case {
        const char *name;
        QList<ElementID> selected;
        std::optional<QString> title; // none: hidden
        bool glass;
    };
    // A selection mixing a layer with a group hides the section, as does an empty one. Glass
    // belongs to layers, and the liquid glass, material and shadow sections belong to groups, so
    // the glass flag also tells which of the two is selected.
    const Case cases[] = {
        {"OneLayer", {layerID(0, 0)}, "Layer", true},
        {"TwoLayers", {layerID(0, 0), layerID(1, 0)}, "Layers", true},
        {"OneGroup", {groupID(0)}, "Group", false},
        {"ThreeGroups", elements({groupID(0), groupID(1), groupID(2)}), "Groups", false},
        {"LayerAndGroup", {layerID(0, 0), groupID(1)}, std::nullopt, false},
        {"Nothing", {}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        ASSERT_EQ(showing<OpacitySection>(), c.title.has_value());
        // A hidden section has no title or rows worth comparing, so the remaining checks are
        // passed over.
        if (!c.title)
            continue;
        const OpacitySection &opacity = section<OpacitySection>();
        EXPECT_EQ(opacity.sectionView()->title(), c.title);
        // The column is not shown on screen here. isHidden tells whether the row was hidden on
        // purpose, where isVisible would be false for everything.
        EXPECT_EQ(!opacity.glassRow().row->isHidden(), c.glass);
        EXPECT_EQ(showing<LiquidGlassSection>(), !c.glass);
        EXPECT_EQ(showing<MaterialSection>(), !c.glass);
        EXPECT_EQ(showing<ShadowSection>(), !c.glass);
    }
}

TEST_F(GroupPropertySectionsTest, MixedOpacityShowsTheLastAndATypedValueWritesAllInOneEntry) {
    open(R"({"groups": [{"opacity": 0.4, "layers": []}, {"opacity": 0.7, "layers": []}]})");
    selectGroups({0, 1});
    NumberFieldView *field = section<OpacitySection>().opacityRow().field;
    EXPECT_TRUE(field->isMixed());
    EXPECT_EQ(field->value(), 0.7);
    // False means the value is final rather than part of a drag, so it becomes an undo entry at
    // once, one for both groups.
    field->set(0.5, false);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Opacity"));
    EXPECT_EQ(group(0).opacity, Specializable<double>::plain(0.5));
    EXPECT_EQ(group(1).opacity, Specializable<double>::plain(0.5));
}

TEST_F(GroupPropertySectionsTest, EditsAndResetsOfAnotherAppearanceAreNamedAfterIt) {
    open(R"({"groups": [{"layers": [{}]}]})");
    struct Case {
        Appearance appearance;
        const char *after;
        const char *change;
        const char *reset; // none: Default has no value of its own to reset
    };
    // An edit in Default writes the plain property. An edit in another appearance needs entries,
    // and the first one spells out the value 1 that the unset property stood for, so the other
    // appearances keep what they had.
    const Case cases[] = {
        {light, R"({"opacity": 0.5})", "Change Opacity", nullptr},
        {dark, R"({"opacity-specializations": [{"value": 1}, {"appearance": "dark", "value": 0.5}]})",
         "Change Opacity in Dark", "Reset Opacity in Dark"},
        {tinted, R"({"opacity-specializations": [{"value": 1}, {"appearance": "tinted", "value": 0.5}]})",
         "Change Opacity in Clear & Tinted", "Reset Opacity in Clear & Tinted"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        open(R"({"groups": [{"layers": [{}]}]})");
        selectGroups({0}, c.appearance);
        section<OpacitySection>().opacityRow().field->set(0.5, false);
        EXPECT_EQ(compact(group(0)), compact(c.after));
        EXPECT_EQ(lastUndoName(), QString::fromUtf8(c.change));
        // The label learns of the new own value from an update, so the selection is repeated
        // before its marker is looked at.
        selectGroups({0}, c.appearance);
        RowLabelView *label = section<OpacitySection>().opacityRow().label;
        // The marker is asked for after hasMarker has confirmed it, since a label may have none,
        // and one that exists may still be hidden.
        ASSERT_EQ(label->hasMarker() && !label->marker()->isHidden(), c.reset != nullptr);
        if (!c.reset)
            continue;
        label->marker()->resetValue();
        EXPECT_EQ(lastUndoName(), QString::fromUtf8(c.reset));
        // With the appearance's entry gone a single general value is left, and it is written back
        // in the short plain form. The property does not return to being unset.
        EXPECT_EQ(compact(group(0)), compact(R"({"opacity": 1})"));
    }

    // Every row's edit and reset take the suffix, for an appearance of the file's own naming too.
    struct Named {
        Appearance appearance;
        const char *change;
        const char *reset;
    };
    const Named named[] = {
        {tinted, "Change Blend Mode in Clear & Tinted", "Reset Blend Mode in Clear & Tinted"},
        {Appearance(QStringLiteral("sepia")), "Change Blend Mode in sepia", "Reset Blend Mode in sepia"},
    };
    for (const Named &c : named) {
        SCOPED_TRACE(c.change);
        open(R"({"groups": [{"layers": [{}]}]})");
        select({layerID(0, 0)}, c.appearance);
        // Index 1 is Multiply. It differs from the unset Normal, so the layer gains a value of its
        // own in this appearance and the label a marker.
        section<OpacitySection>().blendModeRow().popUp->onSelect(1);
        EXPECT_EQ(lastUndoName(), QString::fromUtf8(c.change));
        select({layerID(0, 0)}, c.appearance);
        RowLabelView *label = section<OpacitySection>().blendModeRow().label;
        ASSERT_TRUE(label->hasMarker());
        label->marker()->resetValue();
        EXPECT_EQ(lastUndoName(), QString::fromUtf8(c.reset));
        EXPECT_EQ(layer(0, 0).blendMode, Specializable<BlendMode>::plain(BlendMode(BlendMode::Kind::normal)));
    }
}

// Unknown keys make a property unreadable: shown last it is kept as is; an edit skips the element holding it.
TEST_F(GroupPropertySectionsTest, UnreadableValuesAreShownAsKeptAndNeverOverwritten) {
    open(R"({"groups": [{"opacity": 0.3, "lighting": "combined", "layers": []},
                        {"opacity": "half", "lighting": 4, "layers": []}]})");
    // The group that cannot be read comes last and is therefore the one shown, which is why the
    // row as a whole turns unreadable and loses scrubbing and its marker.
    selectGroups({0, 1});
    const OpacitySection &opacity = section<OpacitySection>();
    EXPECT_TRUE(opacity.opacityRow().row->isUnreadable());
    EXPECT_FALSE(opacity.opacityRow().label->canScrub());
    EXPECT_FALSE(opacity.opacityRow().label->hasMarker());
    // Reading is judged for each property apart: neither group holds a blend mode, so this row
    // works as usual.
    EXPECT_FALSE(opacity.blendModeRow().row->isUnreadable());
    EXPECT_TRUE(section<LiquidGlassSection>().modeRow().row->isUnreadable());

    // The group's JSON from before the edits; comparing against it later shows that nothing in
    // this group was rewritten, not just that one property survived.
    const QByteArray unreadable = compact(group(1));
    opacity.opacityRow().field->set(0.9, false);
    EXPECT_EQ(group(0).opacity, Specializable<double>::plain(0.9));
    EXPECT_EQ(compact(group(1)), unreadable);

    // In the other order the readable group is shown, marked mixed; a choice writes only that group.
    selectGroups({1, 0});
    const LiquidGlassSection &glass = section<LiquidGlassSection>();
    EXPECT_FALSE(glass.modeRow().row->isUnreadable());
    EXPECT_EQ(glass.modeRow().popUp->currentText(), QStringLiteral("Mixed"));
    glass.modeRow().popUp->onSelect(0);
    EXPECT_EQ(group(0).lighting, Specializable<Lighting>::plain(Lighting(Lighting::Kind::individual)));
    EXPECT_EQ(compact(group(1)), unreadable);
}

// An earlier group whose values cannot be read has no value: whole values then differ from the shown one,
// while the rows that compare parts (amounts, kinds, strength and depth) look at readable groups only.
TEST_F(GroupPropertySectionsTest, AnUnreadableEarlierGroupMixesWholeValuesButNotComparedParts) {
    open(R"({"groups": [{"opacity": "x", "blend-mode": 3, "lighting": 4, "specular": 5, "translucency": 6,
                         "blur-material": "thick", "shadow": 7, "refractivity": 8, "layers": []},
                        {"opacity": 0.5, "blend-mode": "screen", "lighting": "combined", "specular": false,
                         "translucency": {"enabled": true, "value": 0.3}, "blur-material": 0.4,
                         "shadow": {"kind": "layer-color", "opacity": 0.2},
                         "refractivity": {"enabled": true, "depth": 0.6, "strength": 0.1}, "layers": []}]})");
    selectGroups({0, 1});
    const OpacitySection &opacity = section<OpacitySection>();
    const LiquidGlassSection &glass = section<LiquidGlassSection>();
    const MaterialSection &material = section<MaterialSection>();
    const ShadowSection &shadow = section<ShadowSection>();
    const QString mixed = QStringLiteral("Mixed");
    struct Case {
        const char *row;
        bool mixed;
        bool shown;
    };
    // The last column is read from the controls while the table is built, so the selection must
    // already be in place at this point.
    const Case cases[] = {
        {"Opacity", true, opacity.opacityRow().field->isMixed()},
        {"Blend Mode", true, opacity.blendModeRow().popUp->currentText() == mixed},
        {"Mode", true, glass.modeRow().popUp->currentText() == mixed},
        {"Specular", true, glass.specularRow().popUp->currentText() == mixed},
        {"Strength", false, glass.strengthField()->isMixed()},
        {"Depth", false, glass.depthField()->isMixed()},
        {"Translucency", false, material.translucencyRow().field->isMixed()},
        {"Blur", false, material.blurRow().field->isMixed()},
        {"Shadow kind", false, shadow.kind()->currentText() == mixed},
        {"Shadow opacity", false, shadow.opacity()->isMixed()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.shown, c.mixed);
    }
}

TEST_F(GroupPropertySectionsTest, UnknownTextsStayListedFirstUntilReplaced) {
    struct Case {
        const char *name;
        const char *json;
        // A function rather than a pointer, because the file for a case is opened inside the loop
        // and the pop-up has to be looked up after that.
        std::function<PopUpControl *()> popUp;
        QStringList named;
        const char *unknown;
    };
    const Case cases[] = {
        {"Lighting", R"({"lighting": "prism", "layers": []})",
         [this] { return section<LiquidGlassSection>().modeRow().popUp; }, {"Individual", "Combined"}, "prism"},
        {"ShadowKind", R"({"shadow": {"kind": "rim", "opacity": 0.5}, "layers": []})",
         [this] { return section<ShadowSection>().kind(); }, ShadowSection::kindTitles(), "rim"},
        {"BlendMode", R"({"blend-mode": "color-burn", "layers": []})",
         [this] { return section<OpacitySection>().blendModeRow().popUp; }, OpacitySection::blendModeTitles(),
         "color-burn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(R"({"groups": [)" + QByteArray(c.json) + "]}");
        // The unknown text stands in the plain property, which applies to Dark as well, so it is
        // listed there too.
        selectGroups({0}, dark);
        EXPECT_EQ(c.popUp()->titles(), QStringList{c.unknown} + c.named);
        EXPECT_EQ(c.popUp()->currentText(), QString::fromUtf8(c.unknown));
        // A repeated update keeps it; choosing a named item replaces it for good.
        selectGroups({0}, dark);
        EXPECT_EQ(c.popUp()->titles(), QStringList{c.unknown} + c.named);
        // The unknown text holds index 0, so index 1 is the first named item. After the next
        // update the unknown one is gone and that same item has moved to index 0.
        c.popUp()->onSelect(1);
        selectGroups({0}, dark);
        EXPECT_EQ(c.popUp()->titles(), c.named);
        EXPECT_EQ(c.popUp()->currentText(), c.named[0]);
    }
}

TEST_F(GroupPropertySectionsTest, AnUnknownBlendModeIsListedFirstUntilReplaced) {
    open(R"({"groups": [{"layers": [{"blend-mode": "color-burn"}, {"blend-mode": "multiply"},
                                    {"blend-mode": "screen"}]}]})");
    select({layerID(0, 0)});
    PopUpControl *popUp = section<OpacitySection>().blendModeRow().popUp;
    EXPECT_EQ(popUp->titles(), QStringList{"color-burn"} + OpacitySection::blendModeTitles());
    EXPECT_EQ(popUp->currentText(), QStringLiteral("color-burn"));
    // With color-burn at 0 and Normal at 1, index 2 is Multiply.
    popUp->onSelect(2);
    EXPECT_EQ(layer(0, 0).blendMode, Specializable<BlendMode>::plain(BlendMode(BlendMode::Kind::multiply)));
    select({layerID(0, 0)});
    EXPECT_EQ(popUp->titles(), OpacitySection::blendModeTitles());

    select({layerID(0, 1), layerID(0, 2)});
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Mixed"));
    // The list is back to the named modes, so index 0 is Normal now. Both layers change in one
    // entry, which with the earlier Multiply makes two.
    popUp->onSelect(0);
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Blend Mode"));
    EXPECT_EQ(layer(0, 2).blendMode, Specializable<BlendMode>::plain(BlendMode(BlendMode::Kind::normal)));
}

// A pop-up report past its list, or a Glass switch report while groups are shown, changes nothing.
TEST_F(GroupPropertySectionsTest, ReportsOutsideWhatIsShownDoNothing) {
    open(R"({"groups": [{"layers": [{}]}]})");
    selectGroups({0});
    // The indices lie just past the end of their lists: ten blend modes, two lighting modes, five
    // specular choices with Automatic counted, and three shadow kinds. Minus one stands for no
    // item at all.
    const std::function<void()> reports[] = {
        [this] { section<OpacitySection>().blendModeRow().popUp->onSelect(10); },
        [this] { section<OpacitySection>().blendModeRow().popUp->onSelect(-1); },
        [this] { section<OpacitySection>().glassRow().control->onChange(false); },
        [this] { section<LiquidGlassSection>().modeRow().popUp->onSelect(2); },
        [this] { section<LiquidGlassSection>().specularRow().popUp->onSelect(5); },
        [this] { section<ShadowSection>().kind()->onSelect(3); },
    };
    for (const auto &report : reports)
        report();
    EXPECT_EQ(undoCount(), 0);
    // An empty object is what an untouched group gives here, since this form of a group leaves its
    // layers out.
    EXPECT_EQ(compact(group(0)), compact("{}"));
}

TEST_F(GroupPropertySectionsTest, TheGlassSwitchShowsTheLastLayerAndWritesOnlyWhatChanges) {
    open(R"({"groups": [{"layers": [{"glass": false}, {"glass": true}]}]})");
    select({layerID(0, 0), layerID(0, 1)});
    const SwitchRow &glass = section<OpacitySection>().glassRow();
    EXPECT_TRUE(glass.control->isChecked());
    // A copy from before the edit. This layer has its glass off already, so the whole layer must
    // come out equal, without a rewritten or added property.
    const IconLayer first = layer(0, 0);
    // The switch shows the last layer, which is on, so turning it off is a real change for that
    // layer alone.
    glass.control->onChange(false);
    EXPECT_EQ(layer(0, 0), first);
    EXPECT_EQ(layer(0, 1).glass, Specializable<bool>::plain(false));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Glass"));
}

// Automatic removes the whole property. In Dark that would also take away the value the other
// appearances use, and where entries exist it would drop Dark's entry too, so in those cases the
// choice is left out.
TEST_F(GroupPropertySectionsTest, AutomaticSpecularIsOfferedOnlyWhereRemovingChangesNothingElse) {
    struct Case {
        const char *name;
        QByteArray groups;
        Appearance appearance;
        QStringList titles;
        QString shown;
    };
    const QStringList named = {"Off", "On", "Inside", "Outside"};
    // An unknown specular is listed last as Other, unlike the unknown texts of other pop-ups,
    // which come first under their own name. An unset value counts as Automatic and so differs
    // from an explicit Off, which makes the last case mixed.
    const Case cases[] = {
        {"Unset", R"({"layers": []})", light, QStringList{"Automatic"} + named, "Automatic"},
        {"PlainInDark", R"({"specular": true, "layers": []})", dark, named, "On"},
        {"PlainInDefault", R"({"specular": "inside", "layers": []})", light, QStringList{"Automatic"} + named,
         "Inside"},
        {"EntriesInDefault", R"({"specular-specializations": [{"value": true}, {"appearance": "dark", "value": false}],
                                 "layers": []})",
         light, named, "On"},
        {"UnknownText", R"({"specular": "rim", "layers": []})", dark, named + QStringList{"Other"}, "Other"},
        {"UnsetBesideOff", R"({"layers": []}, {"specular": false, "layers": []})", light,
         QStringList{"Automatic"} + named, "Mixed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(R"({"groups": [)" + c.groups + "]}");
        QList<ElementID> all;
        for (const GroupID &id : document().groupIDs())
            all.append(id);
        select(all, c.appearance);
        const ChoiceRow &row = section<LiquidGlassSection>().specularRow();
        EXPECT_EQ(row.popUp->titles(), c.titles);
        EXPECT_EQ(row.popUp->currentText(), c.shown);
    }
}

TEST_F(GroupPropertySectionsTest, SpecularChoicesWriteTheValueAndAutomaticRemovesIt) {
    open(R"({"groups": [{"layers": []}]})");
    selectGroups({0});
    PopUpControl *popUp = section<LiquidGlassSection>().specularRow().popUp;
    // Automatic is offered here at index 0, so Off is 1, On is 2 and Inside is 3.
    popUp->onSelect(3);
    EXPECT_EQ(group(0).specular, Specializable<Specular>::plain(Specular(Specular::Kind::inside)));
    selectGroups({0});
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Inside"));
    popUp->onSelect(0);
    // The property is absent afterwards, not set to some default value.
    EXPECT_EQ(group(0).specular, std::nullopt);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Specular"));

    open(R"({"groups": [{"specular": true, "layers": []}]})");
    selectGroups({0}, dark);
    // In Dark the list starts with Off, so the same index 0 that meant Automatic above now writes
    // false. The plain true becomes the general entry and the other appearances keep it.
    section<LiquidGlassSection>().specularRow().popUp->onSelect(0);
    EXPECT_EQ(compact(group(0)),
              compact(R"({"specular-specializations": [{"value": true}, {"appearance": "dark", "value": false}]})"));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Specular in Dark"));
}

TEST_F(GroupPropertySectionsTest, RefractionShowsItsPadWhileOnAndComparesStrengthAndDepthApart) {
    open(R"({"groups": [{"layers": []},
                        {"refractivity": {"enabled": true, "depth": 0.2, "strength": 0.3}, "layers": []}]})");
    selectGroups({0});
    const LiquidGlassSection &glass = section<LiquidGlassSection>();
    // A group without refraction counts as switched off, and the pad's row stays hidden until it
    // is on.
    EXPECT_FALSE(glass.refractionRow().control->isChecked());
    EXPECT_TRUE(glass.padRow()->isHidden());
    glass.refractionRow().control->onChange(true);
    // Switching on an unset refraction fills in depth 0.5 and strength 0.3. The order here is
    // enabled, depth, strength, while the pad's set below takes strength before depth.
    EXPECT_EQ(group(0).refractivity, Specializable<Refractivity>::plain(Refractivity{true, 0.5, 0.3}));
    selectGroups({0});
    EXPECT_FALSE(glass.padRow()->isHidden());
    EXPECT_EQ(glass.strengthField()->value(), 0.3);
    EXPECT_EQ(glass.depthField()->value(), 0.5);
    EXPECT_EQ(glass.pad()->depth(), 0.5);

    // Both groups have strength 0.3, but their depths are 0.5 and 0.2, so just one of the two
    // fields is mixed.
    selectGroups({0, 1});
    EXPECT_FALSE(glass.strengthField()->isMixed());
    EXPECT_TRUE(glass.depthField()->isMixed());

    // A pad drag is live; its end makes one entry.
    glass.pad()->set(-1, 0.8, true);
    glass.pad()->set(-0.5, 0.9, true);
    // The single entry is the one from the switch; the two live steps of the drag have added
    // nothing yet.
    EXPECT_EQ(undoCount(), 1);
    glass.pad()->finish();
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Refraction"));
    // The group kept the last step of the drag, strength -0.5 and depth 0.9. The values -1 and 0.8
    // were passed through on the way.
    EXPECT_EQ(group(1).refractivity, Specializable<Refractivity>::plain(Refractivity{true, 0.9, -0.5}));
}

TEST_F(GroupPropertySectionsTest, MaterialAmountsDimWhileSwitchedOffAndBlurOffCountsAsNoAmount) {
    open(R"({"groups": [{"layers": []}, {"blur-material": 0.5, "layers": []},
                        {"translucency": {"enabled": false, "value": 0.4}, "layers": []}]})");
    selectGroups({0});
    const MaterialSection &material = section<MaterialSection>();
    // The two materials differ when unset: translucency shows as on at 0.2, while blur shows as
    // off with 0.5 ready in its dimmed field.
    EXPECT_TRUE(material.translucencyRow().control->isChecked());
    EXPECT_EQ(material.translucencyRow().field->value(), 0.2);
    EXPECT_FALSE(material.blurRow().control->isChecked());
    EXPECT_EQ(material.blurRow().field->value(), 0.5);
    EXPECT_FALSE(material.blurRow().field->isEnabled());
    EXPECT_FALSE(material.blurRow().label->canScrub());
    // The amount is dimmed but the switch must stay usable, or a blur that is off could not be
    // turned on.
    EXPECT_TRUE(material.blurRow().control->isEnabled());

    material.blurRow().control->onChange(true);
    // Turning blur on stores the amount the dimmed field was showing.
    EXPECT_EQ(group(0).blurMaterial, Specializable<BlurMaterial>::plain(BlurMaterial::amount(0.5)));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Blur"));
    material.translucencyRow().field->set(0.35, false);
    EXPECT_EQ(group(0).translucency, Specializable<Translucency>::plain(Translucency{true, 0.35}));

    selectGroups({2});
    EXPECT_FALSE(material.translucencyRow().control->isChecked());
    EXPECT_EQ(material.translucencyRow().field->value(), 0.4);
    EXPECT_FALSE(material.translucencyRow().field->isEnabled());
    material.translucencyRow().control->onChange(true);
    // The amount 0.4 was kept in the file while the switch was off, so turning it on brings that
    // back rather than the default of 0.2.
    EXPECT_EQ(group(2).translucency, Specializable<Translucency>::plain(Translucency{true, 0.4}));

    // Off next to 0.5 is mixed, though both show 50 %.
    open(R"({"groups": [{"layers": []}, {"blur-material": 0.5, "layers": []}]})");
    selectGroups({0, 1});
    EXPECT_TRUE(section<MaterialSection>().blurRow().field->isMixed());
    // The switch follows the last group, whose blur is on, although the field beside it is mixed.
    EXPECT_TRUE(section<MaterialSection>().blurRow().control->isChecked());
}

TEST_F(GroupPropertySectionsTest, ShadowKindAndOpacityAreComparedApartAndOffDimsTheOpacity) {
    open(R"({"groups": [{"layers": []}, {"shadow": {"kind": "layer-color", "opacity": 0.6}, "layers": []},
                        {"shadow": {"kind": "rim", "opacity": 2.5}, "layers": []}]})");
    selectGroups({0, 1});
    const ShadowSection &shadow = section<ShadowSection>();
    // An unset shadow counts as Neutral with opacity 0.6. Beside a layer-color shadow of 0.6 the
    // kinds therefore differ and the opacities agree.
    EXPECT_EQ(shadow.kind()->currentText(), QStringLiteral("Mixed"));
    EXPECT_FALSE(shadow.opacity()->isMixed());
    EXPECT_EQ(shadow.opacity()->value(), 0.6);

    selectGroups({0});
    shadow.kind()->onSelect(2);
    // Off is stored as a kind of its own and the opacity stays with it, so a later choice of
    // another kind can use 0.6 again.
    EXPECT_EQ(group(0).shadow, Specializable<Shadow>::plain(Shadow{ShadowKind(ShadowKind::Kind::noShadow), 0.6}));
    selectGroups({0});
    EXPECT_FALSE(shadow.opacity()->isEnabled());
    EXPECT_FALSE(shadow.label()->canScrub());
    EXPECT_TRUE(shadow.kind()->isEnabled());

    selectGroups({2});
    EXPECT_EQ(shadow.kind()->titles(), QStringList{"rim"} + ShadowSection::kindTitles());
    EXPECT_EQ(shadow.kind()->currentText(), QStringLiteral("rim"));
    EXPECT_EQ(shadow.opacity()->value(), 2.5);
    // An unknown kind is not Off, so its opacity can still be edited.
    EXPECT_TRUE(shadow.opacity()->isEnabled());
    shadow.opacity()->set(10, false);
    // Editing the opacity rewrites the shadow as a whole, and the unknown kind must come through
    // that unchanged.
    EXPECT_EQ(group(2).shadow, Specializable<Shadow>::plain(Shadow{ShadowKind(QStringLiteral("rim")), 10}));
}

TEST_F(GroupPropertySectionsTest, ShadowKindsAreStoredUnderTheirFileNames) {
    struct Case {
        int item;
        const char *after;
    };
    // The menu's words are not the file's: Chromatic is stored as layer-color and Off as none.
    // Each case opens a fresh file so that the earlier choice does not count.
    const Case cases[] = {
        {0, R"({"shadow": {"kind": "neutral", "opacity": 0.6}})"},
        {1, R"({"shadow": {"kind": "layer-color", "opacity": 0.6}})"},
        {2, R"({"shadow": {"kind": "none", "opacity": 0.6}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        open(R"({"groups": [{"layers": []}]})");
        selectGroups({0});
        PopUpControl *kind = section<ShadowSection>().kind();
        EXPECT_EQ(kind->titles(), (QStringList{"Neutral", "Chromatic", "Off"}));
        kind->onSelect(c.item);
        // Neutral is what an unset shadow shows, yet choosing it still writes the property.
        EXPECT_EQ(compact(group(0)), compact(c.after));
        EXPECT_EQ(lastUndoName(), QStringLiteral("Change Shadow"));
    }
}

// The file may hold values outside a field's range: they show as they are, while typed values are clamped.
TEST_F(GroupPropertySectionsTest, FileValuesShowAsTheyAreWhileTypedOnesAreClamped) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    open(R"({"groups": [{"opacity": 7, "shadow": {"kind": "neutral", "opacity": 25},
                         "refractivity": {"enabled": true, "depth": 3, "strength": -2},
                         "layers": [{"opacity": -1}, {"opacity": 1e308}]}]})");
    selectGroups({0});
    const OpacitySection &opacity = section<OpacitySection>();
    const LiquidGlassSection &glass = section<LiquidGlassSection>();
    const ShadowSection &shadow = section<ShadowSection>();
    const MaterialSection &material = section<MaterialSection>();
    // The fields show hundredths as percent, so 7 appears as 700, without being held to the range
    // that typing obeys.
    EXPECT_EQ(opacity.opacityRow().field->textField()->text(), QStringLiteral("700"));
    EXPECT_EQ(shadow.opacity()->textField()->text(), QStringLiteral("2500"));
    EXPECT_EQ(glass.strengthField()->textField()->text(), QStringLiteral("-200"));
    EXPECT_EQ(glass.depthField()->textField()->text(), QStringLiteral("300"));
    select({layerID(0, 0)});
    EXPECT_EQ(opacity.opacityRow().field->textField()->text(), QStringLiteral("-100"));
    select({layerID(0, 1)});
    // A hundred times 1e308 is beyond a double, so the value is compared here and not its percent
    // text.
    EXPECT_EQ(opacity.opacityRow().field->value(), 1e308);
    // Showing a value outside the range must not write a corrected one into the document.
    EXPECT_EQ(undoCount(), 0);

    // Typing needs the keyboard focus, which Qt gives to widgets in a shown and active window.
    showColumn();
    QApplication::setActiveWindow(column.get());
    selectGroups({0});
    struct Case {
        const char *name;
        NumberFieldView *field;
        const char *typed;
        double expected;
        // A function, because the stored value is read after the typing and not while the table is
        // built.
        std::function<double()> stored;
    };
    const Case cases[] = {
        {"Opacity", opacity.opacityRow().field, "150", 1, [this] { return *group(0).opacity->plainValue(); }},
        {"OpacityBelow", opacity.opacityRow().field, "-5", 0, [this] { return *group(0).opacity->plainValue(); }},
        {"Translucency", material.translucencyRow().field, "150", 1,
         [this] { return group(0).translucency->plainValue()->value; }},
        {"ShadowOpacity", shadow.opacity(), "1500", 10, [this] { return group(0).shadow->plainValue()->opacity; }},
        {"Strength", glass.strengthField(), "-150", -1, [this] { return group(0).refractivity->plainValue()->strength; }},
        {"Depth", glass.depthField(), "150", 1, [this] { return group(0).refractivity->plainValue()->depth; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->focus();
        // Lets pending events run, so that the field has begun editing before it is checked.
        QApplication::processEvents();
        ASSERT_TRUE(c.field->isEditing());
        // The field still holds its old text; with all of it selected, the typed characters
        // replace it instead of joining it.
        c.field->textField()->selectAll();
        QTest::keyClicks(c.field->textField(), QString::fromUtf8(c.typed));
        QTest::keyClick(c.field->textField(), Qt::Key_Return);
        // The typed percent is divided by 100 and then clamped: 150 becomes 1.5 and so 1, while
        // the shadow's 1500 becomes 15 and stops at 10, the higher limit of that field.
        EXPECT_EQ(c.stored(), c.expected);
        selectGroups({0});
    }
}

// An element removed after the update that selected it (by an undo, or another window's edit) is left out.
TEST_F(GroupPropertySectionsTest, ElementsRemovedSinceTheUpdateAreSkipped) {
    open(R"({"groups": [{"layers": [{}, {}]}, {"layers": [{}]}]})");
    // The id is taken before the deletion, since the group's index changes once the first group is
    // gone.
    const GroupID kept = groupID(1);
    selectGroups({0, 1});
    // The group is deleted without a new selection, so the sections still hold both ids when the
    // edits below arrive.
    file->editing().perform(deleteCommand(document(), ElementID(groupID(0))), QStringLiteral("Delete"));
    section<OpacitySection>().opacityRow().field->set(0.5, false);
    section<ShadowSection>().kind()->onSelect(1);
    section<MaterialSection>().blurRow().control->onChange(true);
    section<LiquidGlassSection>().refractionRow().control->onChange(true);
    const IconGroup shown = *document().group(kept);
    EXPECT_EQ(shown.opacity, Specializable<double>::plain(0.5));
    EXPECT_EQ(shown.shadow->plainValue()->kind, ShadowKind(ShadowKind::Kind::layerColor));
    EXPECT_EQ(shown.blurMaterial, Specializable<BlurMaterial>::plain(BlurMaterial::amount(0.5)));
    EXPECT_TRUE(shown.refractivity->plainValue()->enabled);
    // The deletion and the four edits make one entry each; the group that is gone adds none.
    EXPECT_EQ(undoCount(), 5);

    open(R"({"groups": [{"layers": [{}, {}]}]})");
    const LayerID first = layerID(0, 0);
    const LayerID second = layerID(0, 1);
    select({first, second});
    file->editing().perform(deleteCommand(document(), ElementID(second)), QStringLiteral("Delete"));
    // The deleted layer was the last selected and supplied the shown value, yet the edit must
    // still reach the one that remains.
    section<OpacitySection>().glassRow().control->onChange(false);
    EXPECT_EQ(document().layer(first)->glass, Specializable<bool>::plain(false));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Glass"));
}

// A repeated update with nothing changed writes nothing: no row asks for a new layout.
TEST_F(GroupPropertySectionsTest, ARepeatedUpdateRelaysOutNothing) {
    // The file gathers the states that are harder to refresh: unknown kind and blend mode,
    // unreadable lighting, mixed opacities and glass that differs between layers.
    open(R"({"groups": [{"opacity": 0.4, "refractivity": {"enabled": true, "depth": 0.2, "strength": 0.3},
                         "shadow": {"kind": "rim", "opacity": 2}, "blend-mode": "color-burn", "layers": [{}]},
                        {"opacity": 0.7, "lighting": 4, "layers": [{"glass": false}]}]})");
    showColumn();
    struct Case {
        const char *name;
        QList<ElementID> selected;
    };
    const Case cases[] = {
        {"TwoGroups", elements({groupID(0), groupID(1)})},
        {"OneGroupWithUnreadableMode", elements({groupID(1)})},
        {"TwoLayers", {layerID(0, 0), layerID(1, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This first update may lay out rows as the selection changes. The count covers only the
        // second, identical one.
        select(c.selected, dark);
        EXPECT_EQ(relayoutsOf([&] { select(c.selected, dark); }), 0);
    }
}

} // namespace

namespace {

// Reads the saved JSON directly and not through the app's own types, so that keys the app does not
// understand are compared as well.
QJsonObject firstGroup(const QString &bundle) {
    QFile file(bundle + QStringLiteral("/icon.json"));
    // A failure is noted with EXPECT because GoogleTest's ASSERT macros return without a value and
    // cannot stand in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("groups")].toArray()[0].toObject();
}

// A real bundle whose first group also holds keys this app cannot read: an edit made on the Dark rendition is
// saved as exactly that appearance's value, and the unread keys come back unchanged.
TEST_F(GroupPropertySectionsTest, ARealBundleKeepsWhatItCannotReadAndGainsOnlyTheEditedValue) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("BookPlayer.icon"));
    // The bundle is written into a temporary folder first, so the changes below do not touch the
    // shared fixture.
    IconBundle::fromContentsOf(test::realIconsPath(QStringLiteral("bookplayer"))).write(source);
    QJsonObject group = firstGroup(source);
    QFile json(source + QStringLiteral("/icon.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject icon = QJsonDocument::fromJson(json.readAll()).object();
    json.close();
    QJsonArray groups = icon[QStringLiteral("groups")].toArray();
    group[QStringLiteral("lighting")] = 7;
    group[QStringLiteral("x-future")] = QJsonObject{{QStringLiteral("a"), 1}};
    // Qt's JSON objects and arrays are values, not references: the changed group has to be put
    // back into the array, and the array into the icon.
    groups[0] = group;
    icon[QStringLiteral("groups")] = groups;
    ASSERT_TRUE(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
    json.write(QJsonDocument(icon).toJson());
    json.close();

    open(EditorDocument(IconBundle::fromContentsOf(source)));
    selectGroups({0}, dark);
    EXPECT_TRUE(section<LiquidGlassSection>().modeRow().row->isUnreadable());
    section<OpacitySection>().opacityRow().field->set(0.5, false);
    // The lighting is 7, which cannot be read, so this choice must leave it alone. That is why the
    // expected group below still holds 7.
    section<LiquidGlassSection>().modeRow().popUp->onSelect(1);
    const QString saved = folder.filePath(QStringLiteral("Saved.icon"));
    IconFileDocument::write(document(), saved);

    // The expectation starts from the group as it was before the edit and adds one key, so any
    // other difference in the saved file fails the comparison.
    QJsonObject expected = group;
    // The unset opacity stood for 1. The general entry states this, so the Dark entry of 0.5
    // affects Dark alone.
    expected[QStringLiteral("opacity-specializations")] = QJsonArray{
        QJsonObject{{QStringLiteral("value"), 1}},
        QJsonObject{{QStringLiteral("appearance"), QStringLiteral("dark")}, {QStringLiteral("value"), 0.5}}};
    EXPECT_EQ(firstGroup(saved), expected);
}

// With the keys alone: Tab from the Opacity field to the Blend Mode pop-up, Space, the arrows and Return choose a
// mode; Tab on to the Glass switch and Space turns it off. Each reaches the document as the mouse's edits do.
TEST_F(GroupPropertySectionsTest, TheKeysAloneReachAndEditTheLayersControls) {
    open(R"({"groups": [{"layers": [{"glass": true}]}]})");
    select({layerID(0, 0)});
    showColumn();
    column->activateWindow();
    // Until the window is active there may be no focus widget to send the keys to, so the test
    // stops here if that fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(column.get()));
    const OpacitySection &opacity = section<OpacitySection>();
    // The target is looked up at each press, so the keys go wherever the previous Tab has moved
    // the focus.
    auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };

    opacity.opacityRow().field->focus();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), opacity.blendModeRow().popUp);
    press(Qt::Key_Space);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The menu takes the keys while it is open, so they are sent to it directly. It opens on
    // Normal, and one step down is Multiply.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(layer(0, 0).blendMode, Specializable<BlendMode>::plain(BlendMode(BlendMode::Kind::multiply)));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Blend Mode"));

    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), opacity.glassRow().control);
    press(Qt::Key_Space);
    EXPECT_EQ(layer(0, 0).glass, Specializable<bool>::plain(false));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Glass"));
    EXPECT_EQ(undoCount(), 2);
}

} // namespace

namespace {

// The keys the test presses on whatever has the keyboard.
void press(QKeyCombination keys) {
    QWidget *focused = QApplication::focusWidget();
    // The assertion leaves just this helper, and the test goes on; it keeps a missing focus from
    // being used as a null widget.
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, keys.key(), keys.keyboardModifiers());
}

} // namespace

// The Liquid Glass section read with Tab: the Refraction row's override marker before its switch, then the pad
// before the two fields beside it. The marker opens its menu from the keyboard; the pad's arrow keys step the
// values live and make one entry when the keyboard leaves it.
TEST_F(GroupPropertySectionsTest, TabReachesTheMarkerAndThePadAndTheirKeysActAsTheMouse) {
    // Default needs a value of its own for the marker to appear, and refraction has to be on for
    // the pad to be shown, so the file gives both.
    open(R"({"groups": [{"refractivity-specializations": [
                {"value": {"enabled": true, "depth": 0.5, "strength": 0.3}},
                {"appearance": "dark", "value": {"enabled": true, "depth": 0.2, "strength": 0.1}}],
              "layers": []}]})");
    selectGroups({0});
    showColumn();
    column->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(column.get()));
    const LiquidGlassSection &glass = section<LiquidGlassSection>();
    ASSERT_TRUE(glass.refractionRow().label->hasMarker());
    OverrideMarker *marker = glass.refractionRow().label->marker();
    ASSERT_FALSE(glass.padRow()->isHidden());

    // The specular pop-up comes just before the refraction row, so the next Tab should land on the
    // marker.
    glass.specularRow().popUp->setFocus(Qt::TabFocusReason);
    const QWidget *const order[] = {marker, glass.refractionRow().control, glass.pad(), glass.strengthField()};
    for (const QWidget *expected : order) {
        press(Qt::Key_Tab);
        const QWidget *focused = QApplication::focusWidget();
        // A control may hand the focus to a widget inside it, as a number field can to its text
        // field, so a descendant counts as well.
        EXPECT_TRUE(focused == expected || expected->isAncestorOf(focused)) << expected->metaObject()->className();
    }

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        marker->setFocus(Qt::TabFocusReason);
        press(key);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The menu's parent ties it to the window it opens from, which is why the link is checked
        // and not only that a menu appears.
        EXPECT_EQ(menu->parentWidget(), marker) << "a pop-up of the window it opens from";
        EXPECT_EQ(menu->actions().value(0)->text(), marker->text());
        // Closes the menu, so that the second key starts with none open and has to bring up its
        // own.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    const int entries = undoCount();
    glass.pad()->setFocus(Qt::TabFocusReason);
    // An arrow steps by 0.01 and with Shift by 0.1. Three steps right take the strength from 0.3
    // to 0.33; one large step up and a small one down take the depth from 0.5 to 0.6 and then
    // 0.59.
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Right), QKeyCombination(Qt::Key_Right), QKeyCombination(Qt::Key_Right),
          QKeyCombination(Qt::SHIFT | Qt::Key_Up), QKeyCombination(Qt::Key_Down)})
        press(keys);
    EXPECT_EQ(glass.pad()->strength(), 0.33);
    EXPECT_EQ(glass.pad()->depth(), 0.59);
    EXPECT_EQ(undoCount(), entries) << "the steps are live until the keyboard leaves";
    // Leaving the pad ends the run of steps as releasing the mouse ends a drag, and the five of
    // them become one entry.
    press(Qt::Key_Tab);
    EXPECT_EQ(undoCount(), entries + 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Refraction"));
    // Read for Default explicitly, because the property holds entries and the Dark one has
    // different numbers.
    const Refractivity stepped = *group(0).refractivity->value(Appearance(Appearance::Kind::light));
    EXPECT_DOUBLE_EQ(stepped.strength, 0.33);
    EXPECT_DOUBLE_EQ(stepped.depth, 0.59);
}

// At the pad's ends the steps stop at the edges of the values.
TEST(RefractionPadKeys, StepsStopAtTheEdges) {
    RefractionPadView pad;
    QList<std::pair<double, double>> reported;
    pad.set = [&reported](double strength, double depth, bool live) {
        // Key steps are reported as live, like the moves of a drag.
        EXPECT_TRUE(live);
        reported.append({strength, depth});
    };
    // A large step from 0.95 would reach 1.05 and stops at 1. At an edge the step changes nothing,
    // but the value is still reported.
    const struct {
        double strength, depth;
        QKeyCombination keys;
        std::pair<double, double> after;
    } cases[] = {
        {0.95, 0.5, Qt::SHIFT | Qt::Key_Right, {1, 0.5}},
        {-0.99, 0.5, Qt::SHIFT | Qt::Key_Left, {-1, 0.5}},
        {0, 0.0, Qt::Key_Down, {0, 0}},
        {0, 1, Qt::Key_Up, {0, 1}},
        {0.5, 0.5, Qt::Key_Left, {0.49, 0.5}},
        {0.5, 0.5, Qt::SHIFT | Qt::Key_Down, {0.5, 0.4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.keys).toString().toStdString() + " from " + std::to_string(c.strength));
        pad.setValues(c.strength, c.depth);
        // Forgets the previous case's report, so that the count of one below belongs to this key
        // alone.
        reported.clear();
        QTest::keyClick(&pad, c.keys.key(), c.keys.keyboardModifiers());
        ASSERT_EQ(reported.size(), 1);
        EXPECT_DOUBLE_EQ(reported[0].first, c.after.first);
        EXPECT_DOUBLE_EQ(reported[0].second, c.after.second);
    }
}
