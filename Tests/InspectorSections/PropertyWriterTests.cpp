/*
 * Runs PropertyWriter::write on groups read from short JSON and compares the whole group
 * afterwards, as text or as a value. write() takes the value that the edited appearance shows,
 * passes it to the given function and stores the result either under the plain key or as entries
 * of the "-specializations" list, depending on the appearance and on what the group already holds.
 * The expected text passes through the same reader and writer as the result, so its spacing does
 * not matter.
 */
#include "App/InspectorSections/PropertyWriter.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "Support/Appearances.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using vorla::test::dark;
using vorla::test::light;

IconGroup group(const char *json) {
    return IconGroup::fromJSON(JSONParser::parse(QByteArray(json)));
}

std::string compact(const IconGroup &group) {
    return JSONWriter::write(group.toJSON(), {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail})
        .toStdString();
}

struct WriteCase {
    const char *name;
    const char *before;
    Appearance editing;
    const char *after;
};

void expectWrites(const WriteCase &c, const std::function<void(IconGroup &, const Appearance &)> &write) {
    SCOPED_TRACE(c.name);
    IconGroup edited = group(c.before);
    write(edited, c.editing);
    EXPECT_EQ(compact(edited), compact(group(c.after)));
}

TEST(PropertyWriter, OpacityIsWrittenForTheEditedAppearanceOnly) {
    // An edit in dark turns a plain value into a list: the old value becomes the entry without an
    // appearance, so the others keep it, and dark gets its own. An unset opacity is spelled out as
    // 1 for the same reason. Once dark equals the shared entry, here both 0.5, its own entry goes
    // and the list shrinks back to the plain key.
    const WriteCase cases[] = {
        {"UnsetInDefault", "{}", light, R"({"opacity": 0.5})"},
        {"UnsetInDark", "{}", dark,
         R"({"opacity-specializations": [{"value": 1}, {"appearance": "dark", "value": 0.5}]})"},
        {"PlainInDark", R"({"opacity": 0.8})", dark,
         R"({"opacity-specializations": [{"value": 0.8}, {"appearance": "dark", "value": 0.5}]})"},
        {"EntriesInDefault", R"({"opacity-specializations": [{"value": 0.8}, {"appearance": "dark", "value": 0.3}]})",
         light, R"({"opacity-specializations": [{"value": 0.5}, {"appearance": "dark", "value": 0.3}]})"},
        {"DarkBackToTheSharedValueCollapses",
         R"({"opacity-specializations": [{"value": 0.5}, {"appearance": "dark", "value": 0.3}]})", dark,
         R"({"opacity": 0.5})"},
    };
    for (const WriteCase &c : cases)
        expectWrites(c, [](IconGroup &g, const Appearance &a) {
            PropertyWriter::write(g, &IconGroup::opacity, a, [](double) { return 0.5; });
        });
}

TEST(PropertyWriter, ASetDefaultValueStaysInTheFile) {
    IconGroup edited = group("{}");
    // Handing back the current value of an unset opacity still writes it: the fallback 1 ends up
    // in the group as if it had been set.
    PropertyWriter::write(edited, &IconGroup::opacity, light, [](double current) { return current; });
    EXPECT_EQ(compact(edited), compact(group(R"({"opacity": 1})")));
}

// A change of one part keeps the rest of the value the appearance shows, the fallback when unset.
TEST(PropertyWriter, PartialChangesStartFromTheShownValue) {
    const WriteCase translucency[] = {
        {"UnsetSwitchedOff", "{}", light, R"({"translucency": {"enabled": false, "value": 0.2}})"},
        {"DarkEntrySwitchedOff",
         R"({"translucency-specializations": [{"value": {"enabled": true, "value": 0.9}},
             {"appearance": "dark", "value": {"enabled": true, "value": 0.4}}]})",
         dark,
         R"({"translucency-specializations": [{"value": {"enabled": true, "value": 0.9}},
             {"appearance": "dark", "value": {"enabled": false, "value": 0.4}}]})"},
    };
    for (const WriteCase &c : translucency)
        expectWrites(c, [](IconGroup &g, const Appearance &a) {
            // The function gets the whole value and returns it with one member changed, which is
            // why dark keeps its own 0.4 and not the shared 0.9.
            PropertyWriter::write(g, &IconGroup::translucency, a, [](Translucency value) {
                value.enabled = false;
                return value;
            });
        });

    const WriteCase shadow[] = {
        {"UnsetKindChanged", "{}", dark,
         R"({"shadow-specializations": [{"value": {"kind": "neutral", "opacity": 0.6}},
             {"appearance": "dark", "value": {"kind": "layer-color", "opacity": 0.6}}]})"},
        {"PlainKindChanged", R"({"shadow": {"kind": "none", "opacity": 0.25}})", light,
         R"({"shadow": {"kind": "layer-color", "opacity": 0.25}})"},
    };
    for (const WriteCase &c : shadow)
        expectWrites(c, [](IconGroup &g, const Appearance &a) {
            PropertyWriter::write(g, &IconGroup::shadow, a, [](Shadow value) {
                value.kind = ShadowKind(ShadowKind::Kind::layerColor);
                return value;
            });
        });
}

TEST(PropertyWriter, AValueThatCannotBeReadIsNeverOverwritten) {
    // A string where a number belongs, and a list entry without a value beside a readable plain
    // key: in the second, not even the readable 0.2 is touched.
    const char *unreadable[] = {R"({"opacity": "half"})",
                                R"({"opacity-specializations": [{"appearance": "dark"}], "opacity": 0.2})"};
    for (const char *json : unreadable) {
        SCOPED_TRACE(json);
        IconGroup edited = group(json);
        PropertyWriter::write(edited, &IconGroup::opacity, light, [](double) { return 0.5; });
        EXPECT_EQ(edited, group(json));
    }
}

} // namespace
} // namespace vorla
