/*
 * Proves on small documents that every kind of edit command can be undone and redone exactly, and
 * that a refused command leaves no trace. The heart is a table of cases from lawCases, each naming
 * a fixture, a command built from it and either an error or the expected result. One test walks
 * the table, sends the succeeding commands through expectCommandLaw and applies the failing ones
 * to a copy. It also collects the kinds it has met, so a new kind of command without rows makes it
 * fail. Two smaller tests look at the inverse itself, its order and its identities.
 */
#include "CommandLaw.h"
#include "EditorFixtures.h"

#include "Editor/EditorError.h"
#include "IconFormat/JSONParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <variant>

using namespace vorla;
using namespace vorla::test;

namespace {

using Doc = EditorDocument;
using Error = EditorError::Case;

// These three helpers turn positions into identities, counting from 0 at the front. They read the
// document they are given, so the same position can mean another element after an edit.
GroupID group(const Doc &d, int i) {
    return d.groupIDs()[i];
}
LayerID layer(const Doc &d, int g, int l) {
    return d.layerIDs()[g][l];
}
ReferenceID reference(const Doc &d, int k) {
    return d.referenceIDs()[k];
}

// Only the name is set, which is all that outline shows of a layer.
IconLayer namedLayer(const char *name) {
    IconLayer layer;
    layer.name = QString::fromUtf8(name);
    return layer;
}

// The layers come without identities; insertGroup takes those in a separate list that has to match
// in length.
IconGroup groupOf(const char *name, QList<IconLayer> layers) {
    IconGroup group;
    group.name = QString::fromUtf8(name);
    group.layers = std::move(layers);
    return group;
}

// There is a single entry and no base value, so the other appearances are left unset.
Specializable<bool> hiddenIn(const char *appearance) {
    return Specializable<bool>::specialized({{Appearance(QString::fromUtf8(appearance)), true, {}}});
}

// True in every appearance, yet not a plain true.
Specializable<bool> hiddenEverywhere() {
    // Used on a reference, which has just one hidden flag. Even though each entry is true, the
    // value is not a plain one, and the reference ends up shown.
    return Specializable<bool>::specialized({{Appearance(Appearance::Kind::light), true, {}},
                                             {Appearance(Appearance::Kind::dark), true, {}},
                                             {Appearance(Appearance::Kind::tinted), true, {}},
                                             {std::nullopt, true, {}}});
}

Specializable<Fill> fill(const char *json) {
    return Specializable<Fill>::plain(Fill::fromJSON(JSONParser::parse(json)));
}

// Used both to write the asset and as the expected result, so the shape has to come back equal
// from its own SVG text.
ParametricShape drawnShape() {
    ParametricShape shape;
    shape.size = QSizeF(100, 50);
    return shape;
}

// Only the name and the image file vary between the rows; the frame and the other values are
// arbitrary but fixed.
Reference newReference(const char *name, const char *image) {
    return Reference{QString::fromUtf8(name), QString::fromUtf8(image), QRectF(1, 2, 3, 4), 0.5, false, false};
}

// One row of the table. The rows use designated initializers, which C++ accepts only in the order
// of declaration, so moving a field here breaks the rows that set it.
struct LawCase {
    using Check = std::function<void(const Doc &before, const Doc &after)>;

    // Shown in the trace of a failure, so it should be enough to find the row.
    const char *name;
    // A function rather than a document, so each row starts from a document of its own.
    std::function<Doc()> fixture;
    // Takes the document because identities have to be looked up in it; they cannot be written
    // into the table.
    std::function<EditorCommand(const Doc &)> command;
    // The error, or none when the command succeeds.
    std::optional<Error> error = std::nullopt;
    // outline() after a successful apply; empty for an unchanged outline.
    QString outlineAfter = {};
    // A further look at the result, where the outline does not show the change.
    Check check = {};
    // Commands whose inverse cannot give the very command back: the two documented losses.
    bool inverseOfInverseIsCommand = true;
    // Commands that leave the document as it was.
    bool changesNothing = false;
};

std::vector<LawCase> lawCases() {
    // Its outline is "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png
    // shared.png / a.svg b.png": groups with layers, references, other files and reference images,
    // then assets. The outlineAfter texts are variations of this. With three groups and three
    // references, 0 to 3 are valid places to insert and 0 to 2 are valid targets for a moved
    // group.
    const auto editable = threeGroups;
    // In this fixture the sidecar cannot be edited, so inserting a reference or setting the
    // backdrop is refused. The icon's own background is kept elsewhere and can still be changed.
    const auto readOnly = threeGroupsReadOnlySidecar;
    return {
        // setHidden
        {.name = "hide group in dark only",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::setHidden(group(d, 0), hiddenIn("dark")); },
         .check = [](const Doc &,
                     const Doc &after) { EXPECT_EQ(after.bundle().document.groups[0].hidden, hiddenIn("dark")); }},
        {.name = "unset a group's per-appearance hidden property",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::setHidden(group(d, 1), std::nullopt); },
         .check = [](const Doc &, const Doc &after) { EXPECT_FALSE(after.bundle().document.groups[1].hidden); }},
        {.name = "show a layer",
         .fixture = editable,
         .command =
             [](const Doc &d) { return EditorCommand::setHidden(layer(d, 0, 1), Specializable<bool>::plain(false)); },
         .check =
             [](const Doc &, const Doc &after) {
                 // The outline does not show the hidden property. A plain false has to be stored
                 // as such and not dropped as if it were unset.
                 EXPECT_EQ(after.bundle().document.groups[0].layers[1].hidden, Specializable<bool>::plain(false));
             }},
        {.name = "hide a reference",
         .fixture = editable,
         .command =
             [](const Doc &d) { return EditorCommand::setHidden(reference(d, 0), Specializable<bool>::plain(true)); },
         .check = [](const Doc &, const Doc &after) { EXPECT_TRUE(after.references()[0].isHidden); }},
        {.name = "per-appearance hidden shows a reference",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::setHidden(reference(d, 1), hiddenEverywhere()); },
         .check = [](const Doc &, const Doc &after) { EXPECT_FALSE(after.references()[1].isHidden); },
         .inverseOfInverseIsCommand = false},
        {.name = "hidden of a missing layer",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setHidden(LayerID::fresh(), std::nullopt); },
         .error = Error::unknownElement},
        {.name = "hidden of a missing reference",
         .fixture = readOnly,
         .command = [](const Doc &) { return EditorCommand::setHidden(ReferenceID::fresh(), std::nullopt); },
         .error = Error::unknownElement},

        // setGroupProperties
        {.name = "group properties never touch its layers",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::setGroupProperties(group(d, 0), groupOf("Renamed", {})); },
         .outlineAfter =
             "Renamed[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png",
         .inverseOfInverseIsCommand = false},
        {.name = "group properties with the group's own layers",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // Back has no layers, so the copied properties carry the same empty list that the
                 // group holds. The redo therefore equals the command, unlike in the row above,
                 // where Front keeps a, b and c although the command carries none.
                 IconGroup changed = *d.group(group(d, 2));
                 // This is a change only because Back has unknown members in the fixture; if it
                 // had none, the law would report that nothing changed.
                 changed.unknown.clear();
                 return EditorCommand::setGroupProperties(group(d, 2), changed);
             },
         .check = [](const Doc &,
                     const Doc &after) { EXPECT_TRUE(after.bundle().document.groups[2].unknown.empty()); }},
        {.name = "group properties of a missing group",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setGroupProperties(GroupID::fresh(), IconGroup()); },
         .error = Error::unknownElement},

        // setLayer
        {.name = "replace a layer",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::setLayer(layer(d, 1, 0), namedLayer("e")); },
         .outlineAfter =
             "Front[a b c] Middle[e] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "replace a missing layer",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setLayer(LayerID::fresh(), namedLayer("e")); },
         .error = Error::unknownElement},

        // setBackground
        {.name = "new background",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setBackground(fill(R"({"solid": "srgb:1,0,0,1"})")); },
         .check =
             [](const Doc &, const Doc &after) {
                 // Parsing the same text again gives the expected value. The outline leaves the
                 // background out, so this check is what sees it.
                 EXPECT_EQ(after.bundle().document.fill, fill(R"({"solid": "srgb:1,0,0,1"})"));
             }},
        {.name = "remove the background beside an unreadable sidecar",
         .fixture = readOnly,
         .command = [](const Doc &) { return EditorCommand::setBackground(std::nullopt); },
         .check = [](const Doc &, const Doc &after) { EXPECT_FALSE(after.bundle().document.fill); }},

        // insertGroup
        {.name = "insert a group at the front",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // Two layers come with two identities, paired by position, and index 0 puts the
                 // group in front of Front.
                 return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {namedLayer("x"), namedLayer("y")}),
                                                   {LayerID::fresh(), LayerID::fresh()}, 0);
             },
         .outlineAfter =
             "New[x y] Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "insert a group at the back",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {}), {}, 3); },
         .outlineAfter =
             "Front[a b c] Middle[d] Back[] New[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "insert a group under a taken identity",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::insertGroup(group(d, 1), groupOf("New", {}), {}, 0); },
         .error = Error::invalidStructure},
        {.name = "insert a group of three layers with two identities",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // The index and the group identity are fine here, so the refusal comes from the
                 // count alone: z would have no identity.
                 return EditorCommand::insertGroup(GroupID::fresh(),
                                                   groupOf("New", {namedLayer("x"), namedLayer("y"), namedLayer("z")}),
                                                   {LayerID::fresh(), LayerID::fresh()}, 0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a group past the back",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {}), {}, 4); },
         .error = Error::invalidStructure},
        {.name = "insert a group before the front",
         .fixture = editable,
         .command =
             [](const Doc &) { return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {}), {}, -1); },
         .error = Error::invalidStructure},

        // removeGroup
        {.name = "remove a group with its layers",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::removeGroup(group(d, 0)); },
         .outlineAfter = "Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png",
         .check =
             [](const Doc &before, const Doc &after) {
                 // The group takes its layers with it, so the identity of its first layer is no
                 // longer known either.
                 EXPECT_FALSE(after.contains(before.layerIDs()[0][0]));
                 // Artwork stays even when the layers that could use it are gone. The outline
                 // shows that the names are kept; this compares the bytes as well.
                 EXPECT_EQ(after.bundle().assets, before.bundle().assets);
             }},
        {.name = "remove a missing group",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::removeGroup(GroupID::fresh()); },
         .error = Error::unknownElement},

        // insertLayer
        {.name = "insert a layer last",
         .fixture = editable,
         .command =
             [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 0), 3); },
         .outlineAfter =
             "Front[a b c x] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "insert a layer into an empty group",
         .fixture = editable,
         .command =
             [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 2), 0); },
         .outlineAfter =
             "Front[a b c] Middle[d] Back[x] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "insert a layer into a missing group",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // Index 0 would suit even an empty group, so the missing group is the only reason
                 // for the failure.
                 return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), GroupID::fresh(), 0);
             },
         .error = Error::unknownElement},
        {.name = "insert a layer under an identity another group's layer has",
         .fixture = editable,
         .command =
             [](const Doc &d) { return EditorCommand::insertLayer(layer(d, 1, 0), namedLayer("x"), group(d, 0), 0); },
         .error = Error::invalidStructure},
        {.name = "insert a layer past the last",
         .fixture = editable,
         .command =
             [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 0), 4); },
         .error = Error::invalidStructure},
        {.name = "insert a layer before the first",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // Indices are signed, so a value below 0 reaches the command and has to be
                 // refused there.
                 return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 1), -1);
             },
         .error = Error::invalidStructure},

        // removeLayer
        {.name = "remove a middle layer, keeping its asset",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::removeLayer(layer(d, 0, 1)); },
         .outlineAfter = "Front[a c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "remove a missing layer",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::removeLayer(LayerID::fresh()); },
         .error = Error::unknownElement},

        // moveGroup
        {.name = "move the front group to the back",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveGroup(group(d, 0), 2); },
         .outlineAfter =
             "Middle[d] Back[] Front[a b c] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "move the back group to the front",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveGroup(group(d, 2), 0); },
         .outlineAfter =
             "Back[] Front[a b c] Middle[d] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "move the front group to the front",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveGroup(group(d, 0), 0); },
         .changesNothing = true},
        {.name = "move a group to the group count",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveGroup(group(d, 0), 3); },
         .error = Error::invalidStructure},
        {.name = "move a group before the front",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveGroup(group(d, 1), -1); },
         .error = Error::invalidStructure},
        {.name = "move a missing group",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::moveGroup(GroupID::fresh(), 0); },
         .error = Error::unknownElement},

        // moveLayer
        {.name = "move the first layer last within its group",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), group(d, 0), 2); },
         .outlineAfter =
             "Front[b c a] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "move a layer past the last within its group",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), group(d, 0), 3); },
         .error = Error::invalidStructure},
        {.name = "move a layer behind another group's last",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 2), group(d, 1), 1); },
         .outlineAfter =
             "Front[a b] Middle[d c] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "move a layer into an empty group",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 1, 0), group(d, 2), 0); },
         .outlineAfter =
             "Front[a b c] Middle[] Back[d] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "move a layer past another group's end",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), group(d, 1), 2); },
         .error = Error::invalidStructure},
        {.name = "move a missing layer",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(LayerID::fresh(), group(d, 0), 0); },
         .error = Error::unknownElement},
        {.name = "move a layer into a missing group",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), GroupID::fresh(), 0); },
         .error = Error::unknownElement},

        // setAsset
        {.name = "replace artwork with a picture",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setAsset("a.svg", pngBytes); },
         .check =
             [](const Doc &before, const Doc &after) {
                 // Makes sure that the fixture starts on the other side; otherwise the next line
                 // would prove nothing.
                 EXPECT_TRUE(before.stretchableAssets().contains("a.svg"));
                 // The name still ends in .svg, so the set has to follow the bytes and be brought
                 // up to date when an asset is replaced.
                 EXPECT_FALSE(after.stretchableAssets().contains("a.svg"));
             }},
        {.name = "turn artwork into a shape asset",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setAsset("b.png", drawnShape().svg()); },
         .check =
             [](const Doc &before, const Doc &after) {
                 // The asset starts as an ordinary picture and becomes a shape only through the
                 // command.
                 EXPECT_FALSE(before.shapeAssets().contains("b.png"));
                 // The whole map is compared, so b.png must be the only shape, and it must read
                 // back equal to what was written. Its .png ending plays no part.
                 EXPECT_EQ(after.shapeAssets(), (std::map<AssetName, ParametricShape>{{"b.png", drawnShape()}}));
             }},
        {.name = "add an asset",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setAsset("new.svg", stretchableSvg); },
         .outlineAfter =
             "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png new.svg",
         .check = [](const Doc &, const Doc &after) { EXPECT_TRUE(after.stretchableAssets().contains("new.svg")); }},
        {.name = "delete an asset",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setAsset("a.svg", std::nullopt); },
         .outlineAfter = "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / b.png",
         .check = [](const Doc &, const Doc &after) { EXPECT_TRUE(after.stretchableAssets().isEmpty()); }},
        {.name = "delete an absent asset",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setAsset("gone.png", std::nullopt); },
         .changesNothing = true},

        // insertReference
        {.name = "insert a reference with its own image",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // The name new.png is free, so the image file is added along with the reference
                 // and appears among the images in the outline.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "new.png"), "new", 0);
             },
         .outlineAfter = "Front[a b c] Middle[d] Back[] / New One Two Three / notes.txt | new.png one.png shared.png / "
                         "a.svg b.png"},
        {.name = "insert a reference sharing identical bytes",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // The file one.png already holds exactly these bytes, so the new reference shares
                 // it and no second file appears. Index 3 equals the number of references and
                 // appends.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "one.png"), "one", 3);
             },
         .outlineAfter =
             "Front[a b c] Middle[d] Back[] / One Two Three New / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "insert a reference in a subfolder",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // A relative path into a subfolder is accepted, while the rows below refuse paths
                 // that leave the folder. Index 1 puts the reference between One and Two.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "sub/new.png"), "n",
                                                       1);
             },
         .outlineAfter =
             "Front[a b c] Middle[d] Back[] / One New Two Three / notes.txt | one.png shared.png sub/new.png / a.svg "
             "b.png"},
        {.name = "insert a reference whose image name holds other bytes",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // The reference One already uses one.png with the bytes "one". Writing "other"
                 // over it would change the picture of One, so the command is refused.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "one.png"), "other",
                                                       0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference over a folder file holding other bytes",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // No reference uses notes.txt, but it belongs to the bundle all the same, and an
                 // insertion must not overwrite it.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "notes.txt"), "x", 0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference under a taken identity",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // The identity belongs to Three. Two references under one identity could not be
                 // told apart by later commands.
                 return EditorCommand::insertReference(reference(d, 2), newReference("New", "n.png"), "", 0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference past the end",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // With three references the last valid index is 3, so 4 would leave a gap.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "n.png"), "", 4);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference whose image climbs out of the folder",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // Taken from the reference folder, this path would land on the icon document
                 // itself. The check is on the name, before any bytes are compared or stored.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "../icon.json"), "",
                                                       0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference with an absolute image name",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // An absolute path does not point into the bundle, so it is refused just like one
                 // that climbs out.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "/tmp/x.png"), "", 0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference with an empty image name",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // Without a name there is no file to keep the picture in. Index 0 is valid, so
                 // only the name can be at fault.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", ""), "", 0);
             },
         .error = Error::invalidStructure},
        {.name = "insert a reference beside an unreadable sidecar",
         .fixture = readOnly,
         .command =
             [](const Doc &) {
                 // Index 7 would be out of range too, yet the error is readOnlySidecar, so the
                 // state of the sidecar has to be checked before the place.
                 return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "n.png"), "", 7);
             },
         .error = Error::readOnlySidecar},

        // removeReference
        {.name = "remove the only user of an image",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::removeReference(reference(d, 0)); },
         .outlineAfter = "Front[a b c] Middle[d] Back[] / Two Three / notes.txt | shared.png / a.svg b.png"},
        {.name = "remove one of two sharing an image",
         .fixture = editable,
         .command = [](const Doc &d) { return EditorCommand::removeReference(reference(d, 2)); },
         .outlineAfter = "Front[a b c] Middle[d] Back[] / One Two / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "remove a missing reference",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::removeReference(ReferenceID::fresh()); },
         .error = Error::unknownElement},

        // setReference
        {.name = "rename, move and lock a reference",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // Starting from the stored reference keeps its image name, which setReference
                 // does not allow to change, as the next row shows.
                 Reference changed = *d.reference(reference(d, 1));
                 changed.name = "Renamed";
                 // A frame may start at negative coordinates, outside the canvas.
                 changed.frame = QRectF(-5, 7, 64, 32);
                 // Locking is an ordinary property here, and the inverse has to lift it again.
                 changed.isLocked = true;
                 return EditorCommand::setReference(reference(d, 1), changed);
             },
         .outlineAfter =
             "Front[a b c] Middle[d] Back[] / One Renamed Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "give a reference another image file",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 Reference changed = *d.reference(reference(d, 1));
                 // The file one.png exists, so it is the change of image itself that is refused.
                 // Another picture needs a new reference.
                 changed.image = "one.png";
                 return EditorCommand::setReference(reference(d, 1), changed);
             },
         .error = Error::invalidStructure},
        {.name = "change a missing reference",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // The image file exists in the fixture, which leaves the identity as the only
                 // thing wrong.
                 return EditorCommand::setReference(ReferenceID::fresh(), newReference("N", "one.png"));
             },
         .error = Error::unknownElement},
        {.name = "change a missing reference beside an unreadable sidecar",
         .fixture = readOnly,
         .command =
             [](const Doc &) {
                 // Two reasons to refuse meet here, and the unknown identity wins over the
                 // read-only sidecar. Insertion has no element to look up and so reports the
                 // sidecar.
                 return EditorCommand::setReference(ReferenceID::fresh(), newReference("N", "one.png"));
             },
         .error = Error::unknownElement},

        // setCanvasBackdrop
        {.name = "plain colour backdrop",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // Only the colour is set, and the check expects that the wallpaper is then off.
                 CanvasBackdrop plain;
                 plain.color = CanvasBackdrop::Color(0.1, 0.2, 0.3);
                 return EditorCommand::setCanvasBackdrop(plain);
             },
         .check = [](const Doc &, const Doc &after) { EXPECT_FALSE(after.canvasBackdrop()->showsWallpaper); }},
        {.name = "no backdrop",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::setCanvasBackdrop(std::nullopt); },
         .check = [](const Doc &, const Doc &after) { EXPECT_FALSE(after.canvasBackdrop()); }},
        {.name = "backdrop beside an unreadable sidecar",
         .fixture = readOnly,
         .command = [](const Doc &) { return EditorCommand::setCanvasBackdrop(std::nullopt); },
         .error = Error::readOnlySidecar},

        // batch
        {.name = "empty batch",
         .fixture = editable,
         .command = [](const Doc &) { return EditorCommand::batch({}); },
         .changesNothing = true},
        {.name = "batch inserting a group and then a layer into it",
         .fixture = editable,
         .command =
             [](const Doc &) {
                 // The identity is made up front so that both members can name the group. The
                 // second member is valid only because members are applied in order and each sees
                 // what the earlier ones did.
                 const GroupID g = GroupID::fresh();
                 return EditorCommand::batch({EditorCommand::insertGroup(g, groupOf("New", {}), {}, 0),
                                              EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), g, 0)});
             },
         .outlineAfter =
             "New[x] Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {.name = "nested batches moving and deleting",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // All identities are looked up in the untouched document, so removing Middle does
                 // not disturb the other members. Layer a moves to Back, Middle goes with d, b.png
                 // is deleted and Two is removed. The file shared.png stays because Three still
                 // uses it.
                 return EditorCommand::batch({EditorCommand::moveLayer(layer(d, 0, 0), group(d, 2), 0),
                                              EditorCommand::batch({EditorCommand::removeGroup(group(d, 1)),
                                                                    EditorCommand::setAsset("b.png", {})}),
                                              EditorCommand::removeReference(reference(d, 1))});
             },
         .outlineAfter = "Front[b c] Back[a] / One Three / notes.txt | one.png shared.png / a.svg"},
        {.name = "batch removing a layer twice",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // Each removal is valid alone, but the first one takes the layer away, so the
                 // second finds nothing. The test then expects the layer to be back, as a batch
                 // applies as a whole or not at all.
                 return EditorCommand::batch(
                     {EditorCommand::removeLayer(layer(d, 0, 0)), EditorCommand::removeLayer(layer(d, 0, 0))});
             },
         .error = Error::unknownElement},
        {.name = "batch whose last member breaks the structure",
         .fixture = editable,
         .command =
             [](const Doc &d) {
                 // Index 2 is valid for three groups, but removing Front leaves two, so only 0 and
                 // 1 remain. By then a group and an asset are already gone, and the failure has to
                 // bring both back.
                 return EditorCommand::batch({EditorCommand::removeGroup(group(d, 0)),
                                              EditorCommand::setAsset("a.svg", {}),
                                              EditorCommand::moveGroup(group(d, 1), 2)});
             },
         .error = Error::invalidStructure},
    };
}

} // namespace

// Every command, on a small document: applying it and then its inverse gives the document back exactly; the
// inverse of the inverse redoes it; a failing command changes nothing.
TEST(EditorCommandLaw, EveryKindUndoesAndRedoesExactly) {
    // The number of kinds comes from the payload variant, so it grows by itself when a command is
    // added.
    constexpr std::size_t kindCount = std::variant_size_v<EditorCommand::Payload>;
    std::set<EditorCommand::Kind> kindsSucceeding;
    std::set<EditorCommand::Kind> kindsFailing;
    for (const LawCase &c : lawCases()) {
        SCOPED_TRACE(c.name);
        const Doc original = c.fixture();
        const EditorCommand command = c.command(original);

        if (c.error) {
            // Only the outer kind is recorded: the members of a batch do not count, so each kind
            // needs rows of its own.
            kindsFailing.insert(command.kind());
            // The command works on a copy, which keeps the original for the comparison after the
            // failure.
            Doc document = original;
            try {
                document.apply(command);
                // Reached only when no error was thrown. The failure is not fatal, so the
                // remaining rows still run.
                ADD_FAILURE() << "applied although it should fail";
            } catch (const EditorError &error) {
                EXPECT_EQ(error.errorCase(), *c.error) << error.what();
            }
            // A refused command must leave the document equal to what it was, including a batch
            // that fails at its last member.
            EXPECT_EQ(document, original);
            continue;
        }

        kindsSucceeding.insert(command.kind());
        try {
            // For the table the redo is compared with the command in every row, in the two lossy
            // cases with the expectation that they differ.
            const Doc applied = expectCommandLaw(
                original, command,
                {.changes = !c.changesNothing, .inverseOfInverseIsCommand = c.inverseOfInverseIsCommand});
            // An empty outlineAfter means that the outline must stay the same, so a row whose
            // change shows only in its check still guards against side effects on names and files.
            EXPECT_EQ(outline(applied), c.outlineAfter.isEmpty() ? outline(original) : c.outlineAfter);
            // Most rows have no check, and calling an empty std::function would throw
            // std::bad_function_call.
            if (c.check)
                c.check(original, applied);
        } catch (const EditorError &error) {
            // The law handles a refusal of the command itself, so an error arriving here comes
            // from undoing or redoing, or from the row's check. Catching it lets the other rows
            // run.
            ADD_FAILURE() << "failed with " << error.what();
        }
    }
    // One table for all: every kind succeeds at least once, and every kind that can fail does.
    EXPECT_EQ(kindsSucceeding.size(), kindCount);
    // These two kinds have no failing row; deleting an absent asset, for example, succeeds and
    // changes nothing. With 14 kinds failing in the table, 14 + 2 makes the 16 kinds. A new kind
    // needs a failing row or a place in this set.
    const std::set<EditorCommand::Kind> neverFailing{EditorCommand::Kind::setBackground, EditorCommand::Kind::setAsset};
    EXPECT_EQ(kindsFailing.size() + neverFailing.size(), kindCount);
}

TEST(EditorCommandLaw, BatchInverseUndoesMembersInReverseOrder) {
    Doc document = threeGroups();
    // The identities are kept in variables because the expected inverse has to name the same ones.
    const GroupID g = GroupID::fresh();
    const LayerID l = LayerID::fresh();
    const EditorCommand inverse =
        document.apply(EditorCommand::batch({EditorCommand::insertGroup(g, groupOf("New", {}), {}, 0),
                                             EditorCommand::insertLayer(l, namedLayer("x"), g, 0)}));
    // The layer has to go first. Were the group removed first, it would take the layer along, and
    // removing the layer would then fail as an unknown element.
    EXPECT_EQ(inverse, EditorCommand::batch({EditorCommand::removeLayer(l), EditorCommand::removeGroup(g)}));
}

TEST(EditorCommandLaw, RemovedElementsComeBackUnderTheirIdentities) {
    Doc document = threeGroups();
    const Doc original = document;
    // Read before the removal, because afterwards position 0 belongs to Middle.
    const QList<LayerID> frontLayers = document.layerIDs(group(document, 0));
    const EditorCommand undo = document.apply(EditorCommand::removeGroup(group(document, 0)));
    // The inverse carries the old layer identities instead of fresh ones. Otherwise earlier undo
    // steps that name these layers would no longer find them.
    EXPECT_EQ(undo.as<EditorCommand::InsertGroup>()->layerIDs, frontLayers);
    EXPECT_EQ(undo.as<EditorCommand::InsertGroup>()->at, 0);
    document.apply(undo);
    // Position 0 is Front again, so this compares the same group's layers before and after.
    EXPECT_EQ(document.layerIDs(group(document, 0)), frontLayers);
    EXPECT_EQ(document, original);
}
