/*
 * Checks how the values of several selected groups or layers are folded into one state and a mixed
 * flag. Each test parses a small JSON icon into an EditorDocument, hands SelectionState::of a list
 * of ids and a member pointer such as &IconGroup::opacity, and reads the result. The last listed
 * id that the document still holds supplies the state, and the ones before it decide whether it is
 * mixed. The expectations address groups by position, so they depend on the order in the JSON of
 * fourGroups.
 */
#include "App/InspectorSections/SelectionState.h"
#include "IconFormat/IconBundle.h"
#include "Support/Appearances.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using vorla::test::light;

// Groups 0 to 3: opacity 0.4, opacity 0.7, an unreadable lighting, opacity 0.7; one layer each.
EditorDocument fourGroups() {
    // Group 2 has no opacity at all, which is a different case from the string opacity of the last
    // layer: the first shows a fallback, the second is unreadable.
    const QByteArray json = R"({"groups": [
        {"opacity": 0.4, "lighting": "combined", "layers": [{"opacity": 0.2}]},
        {"opacity": 0.7, "lighting": "combined", "layers": [{"opacity": 0.2}]},
        {"lighting": 7, "layers": [{}]},
        {"opacity": 0.7, "layers": [{"opacity": "x"}]}]})";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), {}, {}));
}

TEST(SelectionState, ShowsTheLastSelectedAndMarksDifferences) {
    const EditorDocument document = fourGroups();
    const QList<GroupID> &g = document.groupIDs();
    struct Case {
        const char *name;
        QList<GroupID> ids;
        std::optional<double> shown;
        bool mixed;
    };
    // TwoDiffering reads 0.4 and then 0.7, so it shows 0.7 and is mixed. The last row ends on
    // group 2, whose missing opacity shows as 1; 0.7 before it differs, so it is mixed too.
    const Case cases[] = {
        {"One", {g[0]}, 0.4, false},
        {"TwoDiffering", {g[0], g[1]}, 0.7, true},
        {"TwoEqual", {g[1], g[3]}, 0.7, false},
        {"UnsetShowsTheFallback", {g[1], g[2]}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = SelectionState<double>::of(document, c.ids, &IconGroup::opacity, light);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->state.value(), c.shown);
        EXPECT_EQ(state->mixed, c.mixed);
    }
}

// An element that cannot be read counts as having no value: shown last it is unreadable, shown earlier it
// makes the row mixed.
TEST(SelectionState, AnUnreadableElementCountsAsNoValue) {
    const EditorDocument document = fourGroups();
    const QList<GroupID> &g = document.groupIDs();
    const auto unreadableLast = SelectionState<Lighting>::of(document, {g[0], g[2]}, &IconGroup::lighting, light);
    ASSERT_TRUE(unreadableLast);
    EXPECT_EQ(unreadableLast->state, PropertyState<Lighting>::unreadable());
    EXPECT_TRUE(unreadableLast->mixed);

    const auto unreadableFirst = SelectionState<Lighting>::of(document, {g[2], g[0]}, &IconGroup::lighting, light);
    ASSERT_TRUE(unreadableFirst);
    EXPECT_EQ(unreadableFirst->state.value(), Lighting(Lighting::Kind::combined));
    EXPECT_TRUE(unreadableFirst->mixed);

    // The layer of group 0 has the readable opacity 0.2, the one of group 3 the string, so the
    // unreadable value comes last.
    const QList<LayerID> layers = {document.layerIDs()[0][0], document.layerIDs()[3][0]};
    const auto layerState = SelectionState<double>::of(document, layers, &IconLayer::opacity, light);
    ASSERT_TRUE(layerState);
    EXPECT_EQ(layerState->state.kind(), PropertyState<double>::Kind::unreadable);
    EXPECT_TRUE(layerState->mixed);
}

TEST(SelectionState, ElementsTheDocumentNoLongerHoldsAreSkipped) {
    const EditorDocument document = fourGroups();
    // The id is copied out of a temporary second document, so it stands for an element that
    // document does not hold. Alone it leaves nothing to show and the result is empty; after group
    // 0 it neither replaces 0.4 nor counts as a difference.
    const GroupID gone =
        EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": [{}]})"), {}, {})).groupIDs().front();
    EXPECT_FALSE(SelectionState<double>::of(document, {gone}, &IconGroup::opacity, light));
    const auto skipped =
        SelectionState<double>::of(document, {document.groupIDs()[0], gone}, &IconGroup::opacity, light);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->state.value(), 0.4);
    EXPECT_FALSE(skipped->mixed);
}

} // namespace
} // namespace vorla
