/*
 * Parses small JSON snippets into groups, layers and documents and checks the state an editor
 * would show for one property under one appearance. propertyState and fillState turn a stored
 * value into either a shown state, with a value, a set flag and the appearance overrides, or an
 * unreadable one. The last part runs the other way: settingFill and settingBackground take the
 * stored fill, a new fill and an appearance, and give the fill to store next. Most cases sit in
 * tables whose row name goes into SCOPED_TRACE, so a failure tells which row broke.
 */
#include "Editor/PropertyState.h"
#include "IconFormat/IconDefaults.h"
#include "IconFormat/JSONTesting.h"
#include "Support/Appearances.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using vorla::test::dark;
using vorla::test::light;
using vorla::test::tinted;

// Building the group through fromJSON, and not by filling its fields, lets a test hold keys whose
// value cannot be read.
IconGroup group(const char *json) {
    return IconGroup::fromJSON(test::json(json));
}

IconLayer layer(const char *json) {
    return IconLayer::fromJSON(test::json(json));
}

// The group column is JSON text that is parsed afresh for its row. The editing column is the
// appearance the state is asked for, and the JSON need not mention it.
struct OpacityCase {
    const char *name;
    const char *group;
    Appearance editing;
    PropertyState<double> expected;
};

// The value shown comes from the entry for the edited appearance if there is one, then from the
// default entry or plain value, then from the built-in 1. With only dark set to 0.5, editing in
// light shows 1, yet the property counts as set because the group does store something for it.
TEST(PropertyState, GroupOpacity) {
    using State = PropertyState<double>;
    // In the expected overrides, the first flag is true only where the edited appearance has an
    // entry of its own, and the list names the other appearances that have one. In these rows the
    // last flag is the opposite of the first. One unreadable key spoils the whole property: a
    // readable dark entry does not rescue an unreadable plain value beside it.
    const OpacityCase cases[] = {
        {"Unset", "{}", light, State::shown(1, false, {false, {}, true})},
        {"Plain", R"({"opacity": 0.4})", dark, State::shown(0.4, true, {false, {}, true})},
        {"UnreadablePlain", R"({"opacity": "half"})", light, State::unreadable()},
        {"UnreadableList", R"({"opacity-specializations": [{"appearance": "dark"}]})", light, State::unreadable()},
        {"ReadableListBesideUnreadablePlain",
         R"({"opacity": "half", "opacity-specializations": [{"appearance": "dark", "value": 0.5}]})", dark,
         State::unreadable()},
        {"OnlyDarkEditedInLight", R"({"opacity-specializations": [{"appearance": "dark", "value": 0.5}]})", light,
         State::shown(1, true, {false, {dark}, true})},
        {"OnlyDarkEditedInDark", R"({"opacity-specializations": [{"appearance": "dark", "value": 0.5}]})", dark,
         State::shown(0.5, true, {true, {}, false})},
        {"DefaultAndDarkEditedInTinted",
         R"({"opacity-specializations": [{"value": 0.8}, {"appearance": "dark", "value": 0.5}]})", tinted,
         State::shown(0.8, true, {false, {dark}, true})},
    };
    for (const OpacityCase &c : cases) {
        SCOPED_TRACE(c.name);
        const State state = propertyState(group(c.group), &IconGroup::opacity, c.editing);
        // Whole states are compared first, then each part through its accessor, so that a failure
        // names the part that differs and the accessors are checked along with the equality
        // operator.
        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(state.kind(), c.expected.kind());
        EXPECT_EQ(state.value(), c.expected.value());
        EXPECT_EQ(state.isSet(), c.expected.isSet());
        EXPECT_EQ(state.overrides(), c.expected.overrides());
    }
}

// An unreadable state must still answer every accessor. Here [1] is valid JSON but no number, so
// the failure lies in reading the property and not in parsing the text.
TEST(PropertyState, UnreadableHasNoValueAndNoOverrides) {
    const PropertyState<double> state = propertyState(group(R"({"opacity": [1]})"), &IconGroup::opacity, dark);
    EXPECT_EQ(state.kind(), PropertyState<double>::Kind::unreadable);
    EXPECT_EQ(state.value(), std::nullopt);
    EXPECT_FALSE(state.isSet());
    EXPECT_EQ(state.overrides(), AppearanceOverrides::none());
}

// Each shown state below differs from the base in exactly one argument, so dropping any one part
// from the comparison would fail one line. The third one shows the same value 1 but is not set,
// which must not equal a 1 that the user stored.
TEST(PropertyState, EqualityComparesEveryPart) {
    using State = PropertyState<double>;
    const State base = State::shown(1, true, {false, {}, true});
    EXPECT_EQ(State::unreadable(), State::unreadable());
    EXPECT_NE(base, State::unreadable());
    EXPECT_NE(base, State::shown(0.5, true, {false, {}, true}));
    EXPECT_NE(base, State::shown(1, false, {false, {}, true}));
    EXPECT_NE(base, State::shown(1, true, {false, {dark}, true}));
}

// Pins the value shown when nothing is stored. Changing a default changes how existing icons
// without that key are shown, so such a change has to be made here on purpose too.
TEST(PropertyState, DefaultsOfUnsetProperties) {
    const IconGroup emptyGroup = group("{}");
    const IconLayer emptyLayer = layer("{}");
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::blendMode, light).value(), BlendMode(BlendMode::Kind::normal));
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::shadow, dark).value(),
              (Shadow{ShadowKind(ShadowKind::Kind::neutral), 0.6}));
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::translucency, light).value(), (Translucency{true, 0.2}));
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::specular, light).value(), Specular(Specular::Kind::on));
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::lighting, light).value(), Lighting(Lighting::Kind::individual));
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::refractivity, light).value(), (Refractivity{false, 0.5, 0.3}));
    EXPECT_EQ(propertyState(emptyGroup, &IconGroup::blurMaterial, light).value(), BlurMaterial::off());
    EXPECT_EQ(propertyState(emptyLayer, &IconLayer::opacity, light).value(), 1);
    EXPECT_EQ(propertyState(emptyLayer, &IconLayer::blendMode, tinted).value(), BlendMode(BlendMode::Kind::normal));
    EXPECT_EQ(propertyState(emptyLayer, &IconLayer::glass, light).value(), true);
    // The blur material defaults to off, so no state above reveals this amount and the constant
    // has to be checked directly.
    EXPECT_EQ(IconDefaults::blurAmount, 0.5);
}

// Each accessor reads its own property under its own key: a value set in the JSON shows, and the same key
// left unreadable makes only that state unreadable.
TEST(PropertyState, GroupAccessorsReadTheirOwnKeys) {
    // Each value differs from the default pinned in the previous test, so an accessor that missed
    // its key and fell back to the default would fail. Several properties have a short form:
    // specular false reads as off, and the bare number 0.3 reads as a blur amount.
    const IconGroup set = group(R"({"blend-mode": "multiply", "shadow": {"kind": "layer-color", "opacity": 0.2},
        "translucency": {"enabled": false, "value": 0.7}, "specular": false, "lighting": "combined",
        "refractivity": {"enabled": true, "depth": 0.1, "strength": -0.2}, "blur-material": 0.3})");
    EXPECT_EQ(propertyState(set, &IconGroup::blendMode, dark).value(), BlendMode(BlendMode::Kind::multiply));
    EXPECT_EQ(propertyState(set, &IconGroup::shadow, dark).value(),
              (Shadow{ShadowKind(ShadowKind::Kind::layerColor), 0.2}));
    EXPECT_EQ(propertyState(set, &IconGroup::translucency, dark).value(), (Translucency{false, 0.7}));
    EXPECT_EQ(propertyState(set, &IconGroup::specular, dark).value(), Specular(Specular::Kind::off));
    EXPECT_EQ(propertyState(set, &IconGroup::lighting, dark).value(), Lighting(Lighting::Kind::combined));
    EXPECT_EQ(propertyState(set, &IconGroup::refractivity, dark).value(), (Refractivity{true, 0.1, -0.2}));
    EXPECT_EQ(propertyState(set, &IconGroup::blurMaterial, dark).value(), BlurMaterial::amount(0.3));

    // The shadow is broken through its specializations key, which shows that either spelling of a
    // key can make the property unreadable. The blur material needs a string to break it, since a
    // number is a form it accepts.
    const IconGroup broken = group(R"({"blend-mode": 3, "shadow-specializations": 3, "translucency": 3,
        "specular": 3, "lighting": 3, "refractivity": 3, "blur-material": "x", "opacity": 0.5})");
    EXPECT_TRUE(propertyState(broken, &IconGroup::blendMode, light).kind() ==
                PropertyState<BlendMode>::Kind::unreadable);
    EXPECT_TRUE(propertyState(broken, &IconGroup::shadow, light).kind() == PropertyState<Shadow>::Kind::unreadable);
    EXPECT_TRUE(propertyState(broken, &IconGroup::translucency, light).kind() ==
                PropertyState<Translucency>::Kind::unreadable);
    EXPECT_TRUE(propertyState(broken, &IconGroup::specular, light).kind() == PropertyState<Specular>::Kind::unreadable);
    EXPECT_TRUE(propertyState(broken, &IconGroup::lighting, light).kind() == PropertyState<Lighting>::Kind::unreadable);
    EXPECT_TRUE(propertyState(broken, &IconGroup::refractivity, light).kind() ==
                PropertyState<Refractivity>::Kind::unreadable);
    EXPECT_TRUE(propertyState(broken, &IconGroup::blurMaterial, light).kind() ==
                PropertyState<BlurMaterial>::Kind::unreadable);
    // Opacity is the one readable key in this group. It still shows 0.5, so unreadable neighbours
    // do not spread to it.
    EXPECT_EQ(propertyState(broken, &IconGroup::opacity, light).value(), 0.5);
}

TEST(PropertyState, LayerAccessorsReadTheirOwnKeys) {
    const IconLayer set = layer(R"({"opacity": 0.3, "blend-mode": "screen", "glass": false, "fill": "none"})");
    EXPECT_EQ(propertyState(set, &IconLayer::opacity, light).value(), 0.3);
    EXPECT_EQ(propertyState(set, &IconLayer::blendMode, light).value(), BlendMode(BlendMode::Kind::screen));
    EXPECT_EQ(propertyState(set, &IconLayer::glass, light).value(), false);
    // The value type of a fill state is itself optional. A stored "none" is therefore a present
    // value that holds noFill, which is not the same as having no fill stored.
    EXPECT_EQ(fillState(set, light).value(), std::optional(Fill::noFill()));

    // Glass takes a real boolean only, so the text "yes" is unreadable and is not taken as true.
    const IconLayer broken = layer(R"({"opacity": "x", "blend-mode": 1, "glass": "yes", "fill": 2})");
    EXPECT_EQ(propertyState(broken, &IconLayer::opacity, light), PropertyState<double>::unreadable());
    EXPECT_EQ(propertyState(broken, &IconLayer::blendMode, light), PropertyState<BlendMode>::unreadable());
    EXPECT_EQ(propertyState(broken, &IconLayer::glass, light), PropertyState<bool>::unreadable());
    EXPECT_EQ(fillState(broken, light), PropertyState<std::optional<Fill>>::unreadable());
}

// Opacity falls back to 1 when unset, but a fill has nothing to fall back to. Its state then shows
// an empty optional, which keeps "nothing stored" apart from both noFill and unreadable.
TEST(PropertyState, FillHasNoDefault) {
    using State = PropertyState<std::optional<Fill>>;
    const Fill white = Fill::solid(IconColor::white());
    const IconDocument noBackground = IconDocument::fromJsonData(R"({"groups": []})");
    EXPECT_EQ(fillState(noBackground, light), State::shown(std::nullopt, false, {}));

    IconDocument unreadable = noBackground;
    // The document is made unreadable by placing the raw value under its key in the unknown map,
    // which is where fillState finds out that a fill is present but could not be read. The edit is
    // made on a copy, so noBackground stays as parsed.
    unreadable.unknown.emplace(QStringLiteral("fill"), JSONValue(3));
    EXPECT_EQ(fillState(unreadable, light), State::unreadable());

    const IconLayer onlyDark = layer(R"({"fill-specializations": [{"appearance": "dark", "value": "none"}]})");
    // The light state has no value and is still set, because the layer stores a fill for dark.
    // Code that takes an empty value to mean an unset property would get this case wrong.
    EXPECT_EQ(fillState(onlyDark, light), State::shown(std::nullopt, true, {false, {dark}, true}));
    EXPECT_EQ(fillState(onlyDark, dark), State::shown(Fill::noFill(), true, {true, {}, false}));

    const IconLayer solid = layer(R"({"fill": {"solid": "srgb:1.00000,1.00000,1.00000,1.00000"}})");
    // Asking in tinted shows that a plain fill serves every appearance without an entry of its
    // own, and that the colour text parses to the same colour as the white constant.
    EXPECT_EQ(fillState(solid, tinted), State::shown(white, true, {}));
}

// Wraps the fill in the optional that settingFill and settingBackground take and return, so that
// table rows can be compared with results directly.
std::optional<Specializable<Fill>> plainFill(const Fill &fill) {
    return Specializable<Fill>::plain(fill);
}

// An entry without an appearance is the default one. The order of entries matters to the expected
// results: the default comes first and a newly added appearance goes last.
std::optional<Specializable<Fill>> fills(QList<Specialization<Fill>> entries) {
    return Specializable<Fill>::specialized(entries);
}

// An empty fill asks for the fill to be taken away in that appearance. An empty before or after
// means that the layer stores no fill at all.
struct FillEditCase {
    const char *name;
    std::optional<Specializable<Fill>> before;
    std::optional<Fill> fill;
    Appearance appearance;
    std::optional<Specializable<Fill>> after;
};

TEST(PropertyState, SettingLayerFill) {
    const Fill s = Fill::solid(IconColor::white());
    const Fill t = Fill::solid(IconColor::black());
    const Fill none = Fill::noFill();
    // An edit in light changes the default, and an edit in another appearance changes only its own
    // entry. A layer without a fill counts as noFill, so making it solid in dark writes a noFill
    // default beside the dark entry. Going back collapses: clearing that dark entry makes it
    // noFill, equal to the default, and a list that says only noFill is stored as nothing.
    const FillEditCase cases[] = {
        {"AbsentOnAbsentInLight", std::nullopt, std::nullopt, light, std::nullopt},
        {"AbsentOnAbsentInDark", std::nullopt, std::nullopt, dark, std::nullopt},
        {"NoFillOnAbsentInDark", std::nullopt, none, dark, std::nullopt},
        {"AbsentInDarkOnPlain", plainFill(s), std::nullopt, dark, fills({{std::nullopt, s, {}}, {dark, none, {}}})},
        {"SolidInDarkOnAbsent", std::nullopt, s, dark, fills({{std::nullopt, none, {}}, {dark, s, {}}})},
        {"SolidInLightOnAbsent", std::nullopt, s, light, plainFill(s)},
        {"AbsentInLightOnPlain", plainFill(s), std::nullopt, light, std::nullopt},
        {"DarkBackToDefaultCollapsesToNothing", fills({{std::nullopt, none, {}}, {dark, s, {}}}), std::nullopt, dark,
         std::nullopt},
        {"OtherInTinted", fills({{std::nullopt, s, {}}, {dark, none, {}}}), t, tinted,
         fills({{std::nullopt, s, {}}, {dark, none, {}}, {tinted, t, {}}})},
    };
    for (const FillEditCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingFill(c.before, c.fill, c.appearance), c.after);
    }
}

// Follows one edit through to the saved JSON. A fill set only for dark must be written under the
// specializations key, since a plain fill would apply to every appearance.
TEST(PropertyState, SettingLayerFillInDarkIsWrittenPerAppearance) {
    IconLayer edited = layer("{}");
    edited.fill = settingFill(edited.fill, Fill::solid(IconColor::white()), dark);
    const QByteArray json = test::compact(edited.toJSON());
    EXPECT_TRUE(json.contains("\"fill-specializations\"")) << json.toStdString();
}

// There are three outcomes to tell apart: a new fill to store, a background that is removed, and a
// change that is refused. An empty fill column asks for removal.
struct BackgroundCase {
    const char *name;
    std::optional<Specializable<Fill>> before;
    std::optional<Fill> fill;
    Appearance appearance;
    // Outer absence: the change cannot be made.
    std::optional<std::optional<Specializable<Fill>>> after;
};

// Backgrounds follow stricter rules than layers. Without a background a fill can be set only in
// light, because there is no default for another appearance to sit beside. Removal works on a
// plain fill in light, is refused for a list or in dark, and succeeds without effect when nothing
// is stored.
TEST(PropertyState, SettingBackground) {
    const Fill s = Fill::solid(IconColor::white());
    const Fill t = Fill::solid(IconColor::black());
    // The removed result needs a named, typed empty value. Writing std::nullopt in the last column
    // would empty the outer optional instead and so mean a refused change.
    const std::optional<Specializable<Fill>> removed;
    // Setting the light fill to t makes both entries of this list equal, which is why the row for
    // it expects a plain t and no list.
    const auto perAppearance = fills({{std::nullopt, s, {}}, {dark, t, {}}});
    const BackgroundCase cases[] = {
        {"FillOnPlainInDark", plainFill(s), t, dark, fills({{std::nullopt, s, {}}, {dark, t, {}}})},
        {"FillOnPlainInLight", plainFill(s), t, light, plainFill(t)},
        {"FillOnListInLight", perAppearance, t, light, plainFill(t)},
        {"FillOnAbsentInLight", std::nullopt, s, light, plainFill(s)},
        {"FillOnAbsentInDark", std::nullopt, s, dark, std::nullopt},
        {"FillOnAbsentInTinted", std::nullopt, s, tinted, std::nullopt},
        {"FillOnAbsentInOtherAppearance", std::nullopt, s, Appearance(QStringLiteral("vision")), std::nullopt},
        {"RemoveAbsent", std::nullopt, std::nullopt, dark, std::optional(removed)},
        {"RemovePlainInLight", plainFill(s), std::nullopt, light, std::optional(removed)},
        {"RemovePlainInDark", plainFill(s), std::nullopt, dark, std::nullopt},
        {"RemoveListInLight", perAppearance, std::nullopt, light, std::nullopt},
        {"RemoveListInDark", perAppearance, std::nullopt, dark, std::nullopt},
    };
    for (const BackgroundCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = settingBackground(c.before, c.fill, c.appearance);
        // This has to be an ASSERT, because the comparison below reads through c.after and may do
        // so only when both sides hold a result.
        ASSERT_EQ(result.has_value(), c.after.has_value());
        if (result) {
            EXPECT_EQ(*result, *c.after);
        }
    }
}

} // namespace
} // namespace vorla
