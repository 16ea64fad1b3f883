/*
 * Checks what an editor document reports about hidden state, display names and overridden
 * appearances, and which commands the visibility, renaming and deletion functions build for it.
 * Most tests run a table of cases against one small fixture and compare commands as short texts,
 * so a failure shows the whole command at once. Building a command leaves the document alone; a
 * change happens when the command is passed to apply, which also returns the command that undoes
 * it. Tests that change a document mostly do so on a copy, keeping the fixture for comparison.
 */
#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Renaming.h"
#include "Editor/Operations/Visibility.h"
#include "Support/Appearances.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using vorla::test::dark;
using vorla::test::light;
using vorla::test::tinted;

// Groups G0 "Front" (layers a: shared.svg, b: hidden, only.svg; c: hidden in dark only, dark.svg for dark
// and shared.svg otherwise) and G1 unnamed (layers d: Glyph.svg, e: named "Eye", no image); references R0,
// R1 (hidden). Assets: shared.svg, only.svg, dark.svg, Glyph.svg, unused.svg.
const QByteArray iconJSON = R"({"groups": [
    {"name": "Front", "layers": [
        {"image-name": "shared.svg"},
        {"image-name": "only.svg", "hidden": true},
        {"image-name-specializations": [{"value": "shared.svg"}, {"appearance": "dark", "value": "dark.svg"}],
         "hidden-specializations": [{"value": false}, {"appearance": "dark", "value": true}]}]},
    {"layers": [{"image-name": "Glyph.svg"}, {"name": "Eye"}]}]})";

// Holds the document together with the identities of its parts, since commands address elements by
// identity and not by name or index. Identities from one fixture must be used with that fixture's
// document.
struct Fixture {
    EditorDocument document;
    GroupID g0, g1;
    LayerID a, b, c, d, e;
    // Unlike the group and layer identities, which are read from the document, these are made up
    // front so that the insert commands can carry them. They exist even when the references are
    // not inserted.
    ReferenceID r0 = ReferenceID::fresh(), r1 = ReferenceID::fresh();
    QHash<ElementID, QString> names;

    // Passing false supplies a sidecar with version 9 in place of none and leaves the references
    // out. Groups, layers and assets are the same in both forms.
    explicit Fixture(bool readableSidecar = true)
        : document(IconBundle(
              IconDocument::fromJsonData(iconJSON),
              {{"shared.svg", "s"}, {"only.svg", "o"}, {"dark.svg", "k"}, {"Glyph.svg", "g"}, {"unused.svg", "u"}},
              readableSidecar ? std::map<QString, QByteArray>{}
                              : std::map<QString, QByteArray>{{"com.drumwettle.vorla.json", R"({"version": 9})"}})) {
        g0 = document.groupIDs()[0];
        g1 = document.groupIDs()[1];
        a = document.layerIDs()[0][0];
        b = document.layerIDs()[0][1];
        c = document.layerIDs()[0][2];
        d = document.layerIDs()[1][0];
        e = document.layerIDs()[1][1];
        if (readableSidecar) {
            // Both inserts go in as one batch, and the second uses index 1, which relies on the
            // first having filled index 0.
            document.apply(EditorCommand::batch({
                EditorCommand::insertReference(r0, {"Sketch", "r.png", QRectF(0, 0, 9, 9), 1, false, false}, "r", 0),
                EditorCommand::insertReference(r1, {"Photo", "p.png", QRectF(0, 0, 9, 9), 1, true, false}, "p", 1),
            }));
        }
        // This has to come last in the constructor, because it copies identities that are assigned
        // above. An identity missing from the table prints as an empty string, so a command on the
        // wrong element shows up as, for example, "removeLayer()".
        names = {{g0, "G0"}, {g1, "G1"}, {a, "a"}, {b, "b"}, {c, "c"}, {d, "d"}, {e, "e"}, {r0, "R0"}, {r1, "R1"}};
    }

    // Writes a plain value as a single word and entries in their stored order, with no prefix for
    // the entry that has no appearance. Layer c starts as "[false, dark true]". An absent property
    // gives "unset", which keeps it apart from an explicit false.
    QString hiddenText(const std::optional<Specializable<bool>> &hidden) const {
        if (!hidden)
            return QStringLiteral("unset");
        if (const bool *plain = hidden->plainValue())
            return *plain ? QStringLiteral("true") : QStringLiteral("false");
        QStringList entries;
        for (const Specialization<bool> &entry : *hidden->specializations())
            entries.append((entry.appearance ? entry.appearance->rawValue() + u' ' : QString()) +
                           (entry.value ? QStringLiteral("true") : QStringLiteral("false")));
        return u'[' + entries.join(QStringLiteral(", ")) + u']';
    }

    // "setHidden(a, [true, dark false])", "removeLayer(b)", "setAsset(only.svg, none)", batches in braces.
    QString text(const std::optional<EditorCommand> &command) const {
        if (!command)
            return QStringLiteral("nothing");
        // Members are written by the same function, so nested batches would show nested braces. A
        // batch of one keeps its braces and stays distinguishable from the bare command.
        if (const auto *batch = command->as<EditorCommand::Batch>()) {
            QStringList members;
            for (const EditorCommand &member : batch->commands)
                members.append(text(member));
            return u'{' + members.join(QStringLiteral("; ")) + u'}';
        }
        if (const auto *set = command->as<EditorCommand::SetHidden>())
            return QStringLiteral("setHidden(%1, %2)").arg(names.value(set->element), hiddenText(set->hidden));
        if (const auto *remove = command->as<EditorCommand::RemoveLayer>())
            return QStringLiteral("removeLayer(%1)").arg(names.value(remove->id));
        if (const auto *remove = command->as<EditorCommand::RemoveGroup>())
            return QStringLiteral("removeGroup(%1)").arg(names.value(remove->id));
        if (const auto *remove = command->as<EditorCommand::RemoveReference>())
            return QStringLiteral("removeReference(%1)").arg(names.value(remove->id));
        // Data that is absent means the asset is removed, and prints as "none"; the bytes
        // themselves are not shown.
        if (const auto *asset = command->as<EditorCommand::SetAsset>())
            return QStringLiteral("setAsset(%1, %2)")
                .arg(asset->name.rawValue, asset->data ? QStringLiteral("bytes") : QStringLiteral("none"));
        if (const auto *group = command->as<EditorCommand::SetGroupProperties>())
            return QStringLiteral("setGroupProperties(%1, %2)")
                .arg(names.value(group->id), group->group.name.value_or(QStringLiteral("no name")));
        if (const auto *layer = command->as<EditorCommand::SetLayer>())
            return QStringLiteral("setLayer(%1, %2)")
                .arg(names.value(layer->id), layer->layer.name.value_or(QStringLiteral("no name")));
        if (const auto *reference = command->as<EditorCommand::SetReference>())
            return QStringLiteral("setReference(%1, %2)").arg(names.value(reference->id), reference->reference.name);
        // A kind of command not handled above still gives a text, one that matches no expected
        // string, so the case fails instead of passing unnoticed.
        return QStringLiteral("unexpected command");
    }
};

TEST(Visibility, HiddenPerAppearance) {
    const Fixture f;
    // Layer c has no entry for light, so light falls back to the entry without an appearance and
    // reads false, while dark has its own true. A plain value, such as that of b, gives the same
    // answer in both and does not vary. Elements the document lacks count as shown.
    const struct {
        const char *name;
        ElementID element;
        bool light, dark, varies;
    } cases[] = {
        {"Shown", f.a, false, false, false},
        {"Hidden", f.b, true, true, false},
        {"HiddenInDarkOnly", f.c, false, true, true},
        {"GroupWithoutProperty", f.g0, false, false, false},
        {"Reference", f.r0, false, false, false},
        {"HiddenReference", f.r1, true, true, false},
        {"AbsentLayer", LayerID::fresh(), false, false, false},
        {"AbsentReference", ReferenceID::fresh(), false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.document.isHidden(c.element, light), c.light);
        EXPECT_EQ(f.document.isHidden(c.element, dark), c.dark);
        EXPECT_EQ(f.document.visibilityVaries(c.element), c.varies);
    }
}

TEST(Visibility, ToggleAndVisibilityCommands) {
    const Fixture f;
    // A toggle reads what the given appearance shows now and writes the opposite for that
    // appearance alone. For c, which is [false, dark true], toggling dark turns its entry to
    // false, equal to the fallback, and the property collapses to a plain false. Toggling tinted
    // starts from the fallback false, so a new tinted entry with true is added. With several
    // elements, one shown element is enough to hide them all, and those already hidden, like b,
    // get no command.
    const struct {
        const char *name;
        QList<ElementID> elements;
        Appearance appearance;
        const char *expected;
    } cases[] = {
        // Dark already shows true, so the new light value makes the entries equal and the property plain.
        {"ToggleLightKeepsWhatDarkShows", {f.c}, light, "{setHidden(c, true)}"},
        {"ToggleTintedAddsItsOwnEntry", {f.c}, tinted, "{setHidden(c, [false, dark true, tinted true])}"},
        {"ToggleDark", {f.c}, dark, "{setHidden(c, false)}"},
        {"ToggleUnsetGroupInTinted", {f.g0}, tinted, "{setHidden(G0, [false, tinted true])}"},
        {"ToggleUnsetGroupInLightStaysPlain", {f.g0}, light, "{setHidden(G0, true)}"},
        {"ToggleReference", {f.r1}, dark, "{setHidden(R1, false)}"},
        {"OneShownOneHiddenHidesBoth", {f.a, f.b}, light, "{setHidden(a, true)}"},
        {"AllHiddenShowsAll", {f.b, f.r1}, light, "{setHidden(b, false); setHidden(R1, false)}"},
        {"AbsentElementsAreSkipped", {LayerID::fresh(), f.b}, light, "{setHidden(b, false)}"},
        {"AllAbsent", {LayerID::fresh(), ReferenceID::fresh()}, light, "nothing"},
        {"Empty", {}, light, "nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.text(visibilityCommand(f.document, c.elements, c.appearance)), QString::fromUtf8(c.expected));
        // The function for one element returns the bare command, while the one for a list wraps it
        // in a batch. Adding the braces here lets both be checked against the same expected text.
        if (c.elements.size() == 1) {
            const std::optional<EditorCommand> toggle = toggleVisibility(f.document, c.elements[0], c.appearance);
            EXPECT_EQ(u'{' + f.text(toggle) + u'}', QString::fromUtf8(c.expected));
        }
    }
    EXPECT_EQ(toggleVisibility(f.document, LayerID::fresh(), light), std::nullopt);
}

TEST(Visibility, ToggledCommandApplies) {
    const Fixture f;
    EditorDocument doc = f.document;
    // The first toggle collapses c to a plain true, so light and dark are both hidden. The second
    // then has to split it again into true with false for dark, which leaves light hidden. The
    // command is built from the current state of the document each time, as one made earlier would
    // carry outdated values.
    doc.apply(*toggleVisibility(doc, f.c, light));
    EXPECT_TRUE(doc.isHidden(f.c, light));
    EXPECT_TRUE(doc.isHidden(f.c, dark));
    doc.apply(*toggleVisibility(doc, f.c, dark));
    EXPECT_TRUE(doc.isHidden(f.c, light));
    EXPECT_FALSE(doc.isHidden(f.c, dark));
}

TEST(Names, DisplayNames) {
    const Fixture f;
    EditorDocument unnamedFront = f.document;
    IconGroup emptyName = *f.document.group(f.g0);
    // Assigning an empty string leaves the optional name set. That differs from group G1, whose
    // name is absent and which therefore shows the fallback "Group".
    emptyName.name = QString();
    unnamedFront.apply(EditorCommand::setGroupProperties(f.g0, emptyName));
    // The table keeps references to the documents, so they have to be declared before it and
    // outlive the loop.
    const struct {
        const char *name;
        const EditorDocument &document;
        ElementID element;
        const char *expected;
    } cases[] = {
        {"NamedGroup", f.document, f.g0, "Front"},
        {"EmptyGroupNameShowsAsItIs", unnamedFront, f.g0, ""},
        {"UnnamedGroup", f.document, f.g1, "Group"},
        {"AbsentGroup", f.document, GroupID::fresh(), "Group"},
        {"LayerShowsItsImageWithoutExtension", f.document, f.d, "Glyph"},
        {"LayerShowsTheLightImage", f.document, f.c, "shared"},
        {"NamedLayer", f.document, f.e, "Eye"},
        {"AbsentLayer", f.document, LayerID::fresh(), "Layer"},
        {"Reference", f.document, f.r0, "Sketch"},
        {"AbsentReference", f.document, ReferenceID::fresh(), "Reference"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.document.displayName(c.element), QString::fromUtf8(c.expected));
    }
}

TEST(Names, ImageNameExtensions) {
    // The text is cut at the last dot, so "archive.tar.gz" loses just ".gz". A dot at the very
    // start is no extension, nor is one in a folder part before a slash, but a trailing dot is
    // removed.
    const std::pair<const char *, const char *> cases[] = {
        {"Logo.svg", "Logo"},   {"archive.tar.gz", "archive.tar"}, {"noextension", "noextension"},
        {".hidden", ".hidden"}, {"dir.d/file", "dir.d/file"},      {"trailing.", "trailing"},
    };
    for (const auto &[image, shown] : cases) {
        SCOPED_TRACE(image);
        // The name is pasted into the JSON without escaping, so a new case must not contain quotes
        // or backslashes. The bundle has no assets, which shows that the display name comes from
        // the image name alone.
        EditorDocument doc(IconBundle(
            IconDocument::fromJsonData(QByteArray(R"({"groups": [{"layers": [{"image-name": ")") + image + R"("}]}]})"),
            {}, {}));
        EXPECT_EQ(doc.displayName(doc.layerIDs()[0][0]), QString::fromUtf8(shown));
    }
}

TEST(Names, RenameCommands) {
    const Fixture f;
    const Fixture readOnly(false);
    // Surrounding white space is trimmed before the typed text is compared with the current name,
    // so " Front" is no change and gives no command. If nothing remains, a layer or group loses
    // its name, while a reference keeps the one it has. A layer that had no name stays as it is
    // and gives no command either.
    const struct {
        const char *name;
        const Fixture &fixture;
        ElementID element;
        const char *typed;
        const char *expected;
    } cases[] = {
        {"TrimsSpacesAndLineBreaks", f, f.e, "  Logo\n ", "setLayer(e, Logo)"},
        {"OnlySpacesRemovesALayersName", f, f.e, "   ", "setLayer(e, no name)"},
        {"UnnamedLayerStaysUnnamed", f, f.d, "", "nothing"},
        {"SameName", f, f.e, "Eye", "nothing"},
        {"Group", f, f.g1, "Back", "setGroupProperties(G1, Back)"},
        {"GroupLosesItsName", f, f.g0, "\t", "setGroupProperties(G0, no name)"},
        {"GroupSameName", f, f.g0, " Front", "nothing"},
        {"Reference", f, f.r0, "Trace", "setReference(R0, Trace)"},
        {"ReferenceCannotLoseItsName", f, f.r0, "  ", "nothing"},
        {"ReferenceSameName", f, f.r0, "Sketch\n", "nothing"},
        {"AbsentElement", f, LayerID::fresh(), "x", "nothing"},
        {"ReadOnlySidecarGroup", readOnly, readOnly.g1, "Back", "setGroupProperties(G1, Back)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The text is made by the fixture of the case, because the two fixtures have different
        // identities and the other's table would not know them.
        EXPECT_EQ(c.fixture.text(renameCommand(c.fixture.document, c.element, QString::fromUtf8(c.typed))),
                  QString::fromUtf8(c.expected));
    }
    EditorDocument renamed = f.document;
    renamed.apply(*renameCommand(renamed, f.e, "  "));
    // Layer e has neither a name nor an image now, so the generic word is what remains to show.
    EXPECT_EQ(renamed.displayName(f.e), "Layer");
    EXPECT_EQ(renamed.layer(f.e)->name, std::nullopt);
}

TEST(Deletion, Commands) {
    const Fixture f;
    // An asset goes when no remaining layer uses it. Layers a and c share shared.svg, so removing
    // a alone keeps it, while removing both drops it along with dark.svg. The asset unused.svg is
    // left alone because no removed layer used it. Removing a group covers its layers, so a listed
    // layer inside it gets no command of its own. Groups follow document order whatever the order
    // of the list, and assets come last, sorted with capitals first, which puts Glyph.svg before
    // dark.svg.
    const struct {
        const char *name;
        QList<ElementID> elements;
        const char *expected;
    } cases[] = {
        {"LayerWithItsOwnAsset", {f.b}, "{removeLayer(b); setAsset(only.svg, none)}"},
        {"LayerWhoseAssetAnotherUses", {f.a}, "{removeLayer(a)}"},
        {"BothUsersOfAnAsset",
         {f.c, f.a},
         "{removeLayer(c); removeLayer(a); setAsset(dark.svg, none); "
         "setAsset(shared.svg, none)}"},
        {"GroupWithOneOfItsLayers",
         {f.a, f.g0},
         "{removeGroup(G0); setAsset(dark.svg, none); setAsset(only.svg, none); setAsset(shared.svg, none)}"},
        {"GroupsListedBackToFront",
         {f.g1, f.g0},
         "{removeGroup(G0); removeGroup(G1); setAsset(Glyph.svg, none); setAsset(dark.svg, none); "
         "setAsset(only.svg, none); setAsset(shared.svg, none)}"},
        {"LayersThenGroupsThenReferences",
         {f.r1, f.g1, f.b},
         "{removeLayer(b); removeGroup(G1); removeReference(R1); setAsset(Glyph.svg, none); "
         "setAsset(only.svg, none)}"},
        {"ListedTwice", {f.b, f.b, f.r0, f.r0}, "{removeLayer(b); removeReference(R0); setAsset(only.svg, none)}"},
        {"LayerWithoutImage", {f.e}, "{removeLayer(e)}"},
        {"Absent", {LayerID::fresh(), GroupID::fresh(), ReferenceID::fresh()}, "nothing"},
        {"Nothing", {}, "nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.text(deleteCommand(f.document, c.elements)), QString::fromUtf8(c.expected));
    }
    // The form that takes one element must also return a batch, since the asset may have to go
    // together with the layer.
    EXPECT_EQ(f.text(deleteCommand(f.document, ElementID(f.b))), "{removeLayer(b); setAsset(only.svg, none)}");
}

TEST(Deletion, AssetMissingFromTheBundleIsNotDeleted) {
    EditorDocument doc(
        IconBundle(IconDocument::fromJsonData(R"({"groups": [{"layers": [{"image-name": "gone.svg"}]}]})"), {}, {}));
    const std::optional<EditorCommand> command = deleteCommand(doc, ElementID(doc.layerIDs()[0][0]));
    ASSERT_TRUE(command);
    // The single member is the layer's removal. The layer names gone.svg, but the bundle holds no
    // such asset, so there is nothing to clear.
    EXPECT_EQ(command->as<EditorCommand::Batch>()->commands.size(), 1u);
}

TEST(Deletion, ReferencesOfAReadOnlySidecarAreLeftOut) {
    const Fixture readOnly(false);
    // This fixture never inserted r0, so its identity alone gives no command. Listed beside e, it
    // is dropped without stopping the removal of the layer.
    EXPECT_EQ(deleteCommand(readOnly.document, QList<ElementID>{readOnly.r0}), std::nullopt);
    EXPECT_EQ(readOnly.text(deleteCommand(readOnly.document, QList<ElementID>{readOnly.r0, readOnly.e})),
              "{removeLayer(e)}");
}

TEST(Deletion, UndoRestoresEverything) {
    const Fixture f;
    EditorDocument doc = f.document;
    // The command is built from the document as it stands and then applied to it. The returned
    // command has to bring back both groups, the reference and four of the five assets, since
    // unused.svg stays throughout.
    const EditorCommand undo = doc.apply(*deleteCommand(doc, {f.g1, f.g0, f.r0}));
    EXPECT_TRUE(doc.groupIDs().isEmpty());
    EXPECT_EQ(doc.referenceIDs(), QList<ReferenceID>{f.r1});
    EXPECT_EQ(doc.bundle().assets.size(), 1u) << "only the asset no layer used is left";
    doc.apply(undo);
    // Comparing whole documents catches anything left out of the undo, not just the parts checked
    // above.
    EXPECT_EQ(doc, f.document);
}

TEST(Overrides, OverriddenAppearancesOfElements) {
    // This fixture is not const because the overrides are applied directly to its document.
    Fixture f;
    f.document.apply(EditorCommand::setBackground(Specializable<Fill>::specialized(
        {{Appearance(QStringLiteral("vision")), Fill::noFill(), {}}, {tinted, Fill::noFill(), {}}})));
    // The command carries the whole set of properties, so the current group is copied first and
    // then changed; otherwise its other values would be lost.
    IconGroup group = *f.document.group(f.g1);
    group.lighting = Specializable<Lighting>::specialized({{dark, Lighting(Lighting::Kind::combined), {}}});
    // The first entry names no appearance and is the general value, so it is not an override. Only
    // tinted counts from this property.
    group.opacity = Specializable<double>::specialized({{std::nullopt, 1, {}}, {tinted, 0.5, {}}});
    f.document.apply(EditorCommand::setGroupProperties(f.g1, group));
    IconLayer layer = *f.document.layer(f.e);
    layer.position = Specializable<Position>::specialized({{light, Position{1, {0, 0}}, {}}});
    // The entry carries a key the format does not know, and it must still count as an override for
    // tinted.
    layer.glass = Specializable<bool>::specialized({{tinted, false, {{"vendor", JSONValue(1)}}}});
    f.document.apply(EditorCommand::setLayer(f.e, layer));

    // An absent element stands for the icon itself, whose background was set above. Results are
    // sets merged over the properties: G1 gets dark from its lighting and tinted from its opacity,
    // and c lists dark once although both its image and its hidden state have a dark entry.
    const struct {
        const char *name;
        std::optional<ElementID> element;
        QSet<Appearance> expected;
    } cases[] = {
        {"Icon", std::nullopt, {Appearance(QStringLiteral("vision")), tinted}},
        {"GroupWithoutOverrides", f.g0, {}},
        {"GroupLightingAndOpacity", f.g1, {dark, tinted}},
        {"LayerImageAndHidden", f.c, {dark}},
        {"LayerPositionAndGlassWithUnknownKeys", f.e, {light, tinted}},
        {"Reference", f.r0, {}},
        {"AbsentLayer", LayerID::fresh(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.document.overriddenAppearances(c.element), c.expected);
    }
}

} // namespace
} // namespace vorla
