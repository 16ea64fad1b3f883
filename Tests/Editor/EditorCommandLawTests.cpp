#include "EditorFixtures.h"

#include "Editor/EditorError.h"
#include "IconFormat/JSONParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace vorla;
using namespace vorla::test;

namespace {

using Doc = EditorDocument;
using Error = EditorError::Case;

GroupID group(const Doc &d, int i) {
    return d.groupIDs()[i];
}
LayerID layer(const Doc &d, int g, int l) {
    return d.layerIDs()[g][l];
}
ReferenceID reference(const Doc &d, int k) {
    return d.referenceIDs()[k];
}

IconLayer namedLayer(const char *name) {
    IconLayer layer;
    layer.name = QString::fromUtf8(name);
    return layer;
}

IconGroup groupOf(const char *name, QList<IconLayer> layers) {
    IconGroup group;
    group.name = QString::fromUtf8(name);
    group.layers = std::move(layers);
    return group;
}

Specializable<bool> hiddenIn(const char *appearance) {
    return Specializable<bool>::specialized({{Appearance(QString::fromUtf8(appearance)), true, {}}});
}

// True in every appearance, yet not a plain true.
Specializable<bool> hiddenEverywhere() {
    return Specializable<bool>::specialized({{Appearance(Appearance::Kind::light), true, {}},
                                             {Appearance(Appearance::Kind::dark), true, {}},
                                             {Appearance(Appearance::Kind::tinted), true, {}},
                                             {std::nullopt, true, {}}});
}

Specializable<Fill> fill(const char *json) {
    return Specializable<Fill>::plain(Fill::fromJSON(JSONParser::parse(json)));
}

ParametricShape drawnShape() {
    ParametricShape shape;
    shape.size = QSizeF(100, 50);
    return shape;
}

Reference newReference(const char *name, const char *image) {
    return Reference{QString::fromUtf8(name), QString::fromUtf8(image), QRectF(1, 2, 3, 4), 0.5, false, false};
}

struct LawCase {
    using Check = std::function<void(const Doc &before, const Doc &after)>;
    LawCase(const char *name, std::function<Doc()> fixture, std::function<EditorCommand(const Doc &)> command,
            std::optional<Error> error, QString outlineAfter = {}, Check check = {},
            bool inverseOfInverseIsCommand = true, bool changesNothing = false)
        : name(name), fixture(std::move(fixture)), command(std::move(command)), error(error),
          outlineAfter(std::move(outlineAfter)), check(std::move(check)),
          inverseOfInverseIsCommand(inverseOfInverseIsCommand), changesNothing(changesNothing) {}

    const char *name;
    std::function<Doc()> fixture;
    std::function<EditorCommand(const Doc &)> command;
    // The error, or none when the command succeeds.
    std::optional<Error> error;
    // outline() after a successful apply; empty for an unchanged outline.
    QString outlineAfter;
    // A further look at the result, where the outline does not show the change.
    Check check;
    // Commands whose inverse cannot give the very command back: the Part's two documented losses.
    bool inverseOfInverseIsCommand;
    // Commands that leave the document as it was.
    bool changesNothing;
};

std::vector<LawCase> lawCases() {
    const auto editable = threeGroups;
    const auto readOnly = threeGroupsReadOnlySidecar;
    return {
        // setHidden
        {"hide group in dark only",
         editable,
         [](const Doc &d) { return EditorCommand::setHidden(group(d, 0), hiddenIn("dark")); },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_EQ(after.bundle().document.groups[0].hidden, hiddenIn("dark")); }},
        {"unset a group's per-appearance hidden property",
         editable,
         [](const Doc &d) { return EditorCommand::setHidden(group(d, 1), std::nullopt); },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_FALSE(after.bundle().document.groups[1].hidden); }},
        {"show a layer",
         editable,
         [](const Doc &d) { return EditorCommand::setHidden(layer(d, 0, 1), Specializable<bool>::plain(false)); },
         {},
         "",
         [](const Doc &, const Doc &after) {
             EXPECT_EQ(after.bundle().document.groups[0].layers[1].hidden, Specializable<bool>::plain(false));
         }},
        {"hide a reference",
         editable,
         [](const Doc &d) { return EditorCommand::setHidden(reference(d, 0), Specializable<bool>::plain(true)); },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_TRUE(after.references()[0].isHidden); }},
        {"per-appearance hidden shows a reference",
         editable,
         [](const Doc &d) { return EditorCommand::setHidden(reference(d, 1), hiddenEverywhere()); },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_FALSE(after.references()[1].isHidden); },
         false},
        {"hidden of a missing layer", editable,
         [](const Doc &) { return EditorCommand::setHidden(LayerID::fresh(), std::nullopt); }, Error::unknownElement},
        {"hidden of a missing reference", readOnly,
         [](const Doc &) { return EditorCommand::setHidden(ReferenceID::fresh(), std::nullopt); },
         Error::unknownElement},

        // setGroupProperties
        {"group properties never touch its layers",
         editable,
         [](const Doc &d) { return EditorCommand::setGroupProperties(group(d, 0), groupOf("Renamed", {})); },
         {},
         "Renamed[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png",
         {},
         false},
        {"group properties with the group's own layers",
         editable,
         [](const Doc &d) {
             IconGroup changed = *d.group(group(d, 2));
             changed.unknown.clear();
             return EditorCommand::setGroupProperties(group(d, 2), changed);
         },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_TRUE(after.bundle().document.groups[2].unknown.empty()); }},
        {"group properties of a missing group", editable,
         [](const Doc &) { return EditorCommand::setGroupProperties(GroupID::fresh(), IconGroup()); },
         Error::unknownElement},

        // setLayer
        {"replace a layer",
         editable,
         [](const Doc &d) { return EditorCommand::setLayer(layer(d, 1, 0), namedLayer("e")); },
         {},
         "Front[a b c] Middle[e] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"replace a missing layer", editable,
         [](const Doc &) { return EditorCommand::setLayer(LayerID::fresh(), namedLayer("e")); }, Error::unknownElement},

        // setBackground
        {"new background",
         editable,
         [](const Doc &) { return EditorCommand::setBackground(fill(R"({"solid": "srgb:1,0,0,1"})")); },
         {},
         "",
         [](const Doc &, const Doc &after) {
             EXPECT_EQ(after.bundle().document.fill, fill(R"({"solid": "srgb:1,0,0,1"})"));
         }},
        {"remove the background beside an unreadable sidecar",
         readOnly,
         [](const Doc &) { return EditorCommand::setBackground(std::nullopt); },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_FALSE(after.bundle().document.fill); }},

        // insertGroup
        {"insert a group at the front",
         editable,
         [](const Doc &) {
             return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {namedLayer("x"), namedLayer("y")}),
                                               {LayerID::fresh(), LayerID::fresh()}, 0);
         },
         {},
         "New[x y] Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"insert a group at the back",
         editable,
         [](const Doc &) { return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {}), {}, 3); },
         {},
         "Front[a b c] Middle[d] Back[] New[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"insert a group under a taken identity", editable,
         [](const Doc &d) { return EditorCommand::insertGroup(group(d, 1), groupOf("New", {}), {}, 0); },
         Error::invalidStructure},
        {"insert a group of three layers with two identities", editable,
         [](const Doc &) {
             return EditorCommand::insertGroup(GroupID::fresh(),
                                               groupOf("New", {namedLayer("x"), namedLayer("y"), namedLayer("z")}),
                                               {LayerID::fresh(), LayerID::fresh()}, 0);
         },
         Error::invalidStructure},
        {"insert a group past the back", editable,
         [](const Doc &) { return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {}), {}, 4); },
         Error::invalidStructure},
        {"insert a group before the front", editable,
         [](const Doc &) { return EditorCommand::insertGroup(GroupID::fresh(), groupOf("New", {}), {}, -1); },
         Error::invalidStructure},

        // removeGroup
        {"remove a group with its layers",
         editable,
         [](const Doc &d) { return EditorCommand::removeGroup(group(d, 0)); },
         {},
         "Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png",
         [](const Doc &before, const Doc &after) {
             EXPECT_FALSE(after.contains(before.layerIDs()[0][0]));
             EXPECT_EQ(after.bundle().assets, before.bundle().assets);
         }},
        {"remove a missing group", editable, [](const Doc &) { return EditorCommand::removeGroup(GroupID::fresh()); },
         Error::unknownElement},

        // insertLayer
        {"insert a layer last",
         editable,
         [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 0), 3); },
         {},
         "Front[a b c x] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"insert a layer into an empty group",
         editable,
         [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 2), 0); },
         {},
         "Front[a b c] Middle[d] Back[x] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"insert a layer into a missing group", editable,
         [](const Doc &) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), GroupID::fresh(), 0); },
         Error::unknownElement},
        {"insert a layer under an identity another group's layer has", editable,
         [](const Doc &d) { return EditorCommand::insertLayer(layer(d, 1, 0), namedLayer("x"), group(d, 0), 0); },
         Error::invalidStructure},
        {"insert a layer past the last", editable,
         [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 0), 4); },
         Error::invalidStructure},
        {"insert a layer before the first", editable,
         [](const Doc &d) { return EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), group(d, 1), -1); },
         Error::invalidStructure},

        // removeLayer
        {"remove a middle layer, keeping its asset",
         editable,
         [](const Doc &d) { return EditorCommand::removeLayer(layer(d, 0, 1)); },
         {},
         "Front[a c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"remove a missing layer", editable, [](const Doc &) { return EditorCommand::removeLayer(LayerID::fresh()); },
         Error::unknownElement},

        // moveGroup
        {"move the front group to the back",
         editable,
         [](const Doc &d) { return EditorCommand::moveGroup(group(d, 0), 2); },
         {},
         "Middle[d] Back[] Front[a b c] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"move the back group to the front",
         editable,
         [](const Doc &d) { return EditorCommand::moveGroup(group(d, 2), 0); },
         {},
         "Back[] Front[a b c] Middle[d] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"move the front group to the front",
         editable,
         [](const Doc &d) { return EditorCommand::moveGroup(group(d, 0), 0); },
         {},
         "",
         {},
         true,
         true},
        {"move a group to the group count", editable,
         [](const Doc &d) { return EditorCommand::moveGroup(group(d, 0), 3); }, Error::invalidStructure},
        {"move a group before the front", editable,
         [](const Doc &d) { return EditorCommand::moveGroup(group(d, 1), -1); }, Error::invalidStructure},
        {"move a missing group", editable, [](const Doc &) { return EditorCommand::moveGroup(GroupID::fresh(), 0); },
         Error::unknownElement},

        // moveLayer
        {"move the first layer last within its group",
         editable,
         [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), group(d, 0), 2); },
         {},
         "Front[b c a] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"move a layer past the last within its group", editable,
         [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), group(d, 0), 3); },
         Error::invalidStructure},
        {"move a layer behind another group's last",
         editable,
         [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 2), group(d, 1), 1); },
         {},
         "Front[a b] Middle[d c] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"move a layer into an empty group",
         editable,
         [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 1, 0), group(d, 2), 0); },
         {},
         "Front[a b c] Middle[] Back[d] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"move a layer past another group's end", editable,
         [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), group(d, 1), 2); },
         Error::invalidStructure},
        {"move a missing layer", editable,
         [](const Doc &d) { return EditorCommand::moveLayer(LayerID::fresh(), group(d, 0), 0); },
         Error::unknownElement},
        {"move a layer into a missing group", editable,
         [](const Doc &d) { return EditorCommand::moveLayer(layer(d, 0, 0), GroupID::fresh(), 0); },
         Error::unknownElement},

        // setAsset
        {"replace artwork with a picture",
         editable,
         [](const Doc &) { return EditorCommand::setAsset("a.svg", pngBytes); },
         {},
         "",
         [](const Doc &before, const Doc &after) {
             EXPECT_TRUE(before.stretchableAssets().contains("a.svg"));
             EXPECT_FALSE(after.stretchableAssets().contains("a.svg"));
         }},
        {"turn artwork into a shape asset",
         editable,
         [](const Doc &) { return EditorCommand::setAsset("b.png", drawnShape().svg()); },
         {},
         "",
         [](const Doc &before, const Doc &after) {
             EXPECT_FALSE(before.shapeAssets().contains("b.png"));
             EXPECT_EQ(after.shapeAssets(), (std::map<AssetName, ParametricShape>{{"b.png", drawnShape()}}));
         }},
        {"add an asset",
         editable,
         [](const Doc &) { return EditorCommand::setAsset("new.svg", stretchableSvg); },
         {},
         "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png new.svg",
         [](const Doc &, const Doc &after) { EXPECT_TRUE(after.stretchableAssets().contains("new.svg")); }},
        {"delete an asset",
         editable,
         [](const Doc &) { return EditorCommand::setAsset("a.svg", std::nullopt); },
         {},
         "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / b.png",
         [](const Doc &, const Doc &after) { EXPECT_TRUE(after.stretchableAssets().isEmpty()); }},
        {"delete an absent asset",
         editable,
         [](const Doc &) { return EditorCommand::setAsset("gone.png", std::nullopt); },
         {},
         "",
         {},
         true,
         true},

        // insertReference
        {"insert a reference with its own image",
         editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "new.png"), "new", 0);
         },
         {},
         "Front[a b c] Middle[d] Back[] / New One Two Three / notes.txt | new.png one.png shared.png / a.svg b.png"},
        {"insert a reference sharing identical bytes",
         editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "one.png"), "one", 3);
         },
         {},
         "Front[a b c] Middle[d] Back[] / One Two Three New / notes.txt | one.png shared.png / a.svg b.png"},
        {"insert a reference in a subfolder",
         editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "sub/new.png"), "n", 1);
         },
         {},
         "Front[a b c] Middle[d] Back[] / One New Two Three / notes.txt | one.png shared.png sub/new.png / a.svg "
         "b.png"},
        {"insert a reference whose image name holds other bytes", editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "one.png"), "other", 0);
         },
         Error::invalidStructure},
        {"insert a reference over a folder file holding other bytes", editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "notes.txt"), "x", 0);
         },
         Error::invalidStructure},
        {"insert a reference under a taken identity", editable,
         [](const Doc &d) {
             return EditorCommand::insertReference(reference(d, 2), newReference("New", "n.png"), "", 0);
         },
         Error::invalidStructure},
        {"insert a reference past the end", editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "n.png"), "", 4);
         },
         Error::invalidStructure},
        {"insert a reference whose image climbs out of the folder", editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "../icon.json"), "", 0);
         },
         Error::invalidStructure},
        {"insert a reference with an absolute image name", editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "/tmp/x.png"), "", 0);
         },
         Error::invalidStructure},
        {"insert a reference with an empty image name", editable,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", ""), "", 0);
         },
         Error::invalidStructure},
        {"insert a reference beside an unreadable sidecar", readOnly,
         [](const Doc &) {
             return EditorCommand::insertReference(ReferenceID::fresh(), newReference("New", "n.png"), "", 7);
         },
         Error::readOnlySidecar},

        // removeReference
        {"remove the only user of an image",
         editable,
         [](const Doc &d) { return EditorCommand::removeReference(reference(d, 0)); },
         {},
         "Front[a b c] Middle[d] Back[] / Two Three / notes.txt | shared.png / a.svg b.png"},
        {"remove one of two sharing an image",
         editable,
         [](const Doc &d) { return EditorCommand::removeReference(reference(d, 2)); },
         {},
         "Front[a b c] Middle[d] Back[] / One Two / notes.txt | one.png shared.png / a.svg b.png"},
        {"remove a missing reference", editable,
         [](const Doc &) { return EditorCommand::removeReference(ReferenceID::fresh()); }, Error::unknownElement},

        // setReference
        {"rename, move and lock a reference",
         editable,
         [](const Doc &d) {
             Reference changed = *d.reference(reference(d, 1));
             changed.name = "Renamed";
             changed.frame = QRectF(-5, 7, 64, 32);
             changed.isLocked = true;
             return EditorCommand::setReference(reference(d, 1), changed);
         },
         {},
         "Front[a b c] Middle[d] Back[] / One Renamed Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"give a reference another image file", editable,
         [](const Doc &d) {
             Reference changed = *d.reference(reference(d, 1));
             changed.image = "one.png";
             return EditorCommand::setReference(reference(d, 1), changed);
         },
         Error::invalidStructure},
        {"change a missing reference", editable,
         [](const Doc &) { return EditorCommand::setReference(ReferenceID::fresh(), newReference("N", "one.png")); },
         Error::unknownElement},
        {"change a missing reference beside an unreadable sidecar", readOnly,
         [](const Doc &) { return EditorCommand::setReference(ReferenceID::fresh(), newReference("N", "one.png")); },
         Error::unknownElement},

        // setCanvasBackdrop
        {"plain colour backdrop",
         editable,
         [](const Doc &) {
             CanvasBackdrop plain;
             plain.color = CanvasBackdrop::Color(0.1, 0.2, 0.3);
             return EditorCommand::setCanvasBackdrop(plain);
         },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_FALSE(after.canvasBackdrop()->showsWallpaper); }},
        {"no backdrop",
         editable,
         [](const Doc &) { return EditorCommand::setCanvasBackdrop(std::nullopt); },
         {},
         "",
         [](const Doc &, const Doc &after) { EXPECT_FALSE(after.canvasBackdrop()); }},
        {"backdrop beside an unreadable sidecar", readOnly,
         [](const Doc &) { return EditorCommand::setCanvasBackdrop(std::nullopt); }, Error::readOnlySidecar},

        // batch
        {"empty batch", editable, [](const Doc &) { return EditorCommand::batch({}); }, {}, "", {}, true, true},
        {"batch inserting a group and then a layer into it",
         editable,
         [](const Doc &) {
             const GroupID g = GroupID::fresh();
             return EditorCommand::batch({EditorCommand::insertGroup(g, groupOf("New", {}), {}, 0),
                                          EditorCommand::insertLayer(LayerID::fresh(), namedLayer("x"), g, 0)});
         },
         {},
         "New[x] Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png"},
        {"nested batches moving and deleting",
         editable,
         [](const Doc &d) {
             return EditorCommand::batch(
                 {EditorCommand::moveLayer(layer(d, 0, 0), group(d, 2), 0),
                  EditorCommand::batch({EditorCommand::removeGroup(group(d, 1)), EditorCommand::setAsset("b.png", {})}),
                  EditorCommand::removeReference(reference(d, 1))});
         },
         {},
         "Front[b c] Back[a] / One Three / notes.txt | one.png shared.png / a.svg"},
        {"batch removing a layer twice", editable,
         [](const Doc &d) {
             return EditorCommand::batch(
                 {EditorCommand::removeLayer(layer(d, 0, 0)), EditorCommand::removeLayer(layer(d, 0, 0))});
         },
         Error::unknownElement},
        {"batch whose last member breaks the structure", editable,
         [](const Doc &d) {
             return EditorCommand::batch({EditorCommand::removeGroup(group(d, 0)), EditorCommand::setAsset("a.svg", {}),
                                          EditorCommand::moveGroup(group(d, 1), 2)});
         },
         Error::invalidStructure},
    };
}

// Apply, undo with the inverse, redo with the inverse's inverse, undo again: each step lands exactly on the
// document it should.
void checkLaw(const LawCase &c, const Doc &original, const EditorCommand &command) {
    Doc document = original;
    const EditorCommand inverse = document.apply(command);
    const Doc applied = document;
    EXPECT_EQ(applied == original, c.changesNothing);
    EXPECT_EQ(outline(applied), c.outlineAfter.isEmpty() ? outline(original) : c.outlineAfter);
    if (c.check)
        c.check(original, applied);

    const EditorCommand redo = document.apply(inverse);
    EXPECT_EQ(document, original);
    EXPECT_EQ(redo == command, c.inverseOfInverseIsCommand);

    const EditorCommand undoAgain = document.apply(redo);
    EXPECT_EQ(document, applied);
    EXPECT_EQ(undoAgain, inverse);
}

} // namespace

// Every command, on a small document: applying it and then its inverse gives the document back exactly; the
// inverse of the inverse redoes it; a failing command changes nothing.
TEST(EditorCommandLaw, EveryKindUndoesAndRedoesExactly) {
    std::set<EditorCommand::Kind> kindsSucceeding;
    std::set<EditorCommand::Kind> kindsFailing;
    for (const LawCase &c : lawCases()) {
        SCOPED_TRACE(c.name);
        const Doc original = c.fixture();
        const EditorCommand command = c.command(original);

        if (c.error) {
            kindsFailing.insert(command.kind());
            Doc document = original;
            try {
                document.apply(command);
                ADD_FAILURE() << "applied although it should fail";
            } catch (const EditorError &error) {
                EXPECT_EQ(error.errorCase(), *c.error) << error.what();
            }
            EXPECT_EQ(document, original);
            continue;
        }

        kindsSucceeding.insert(command.kind());
        try {
            checkLaw(c, original, command);
        } catch (const EditorError &error) {
            ADD_FAILURE() << "failed with " << error.what();
        }
    }
    // One table for all: every kind succeeds at least once, and every kind that can fail does.
    EXPECT_EQ(kindsSucceeding.size(), 16u);
    const std::set<EditorCommand::Kind> neverFailing{EditorCommand::Kind::setBackground, EditorCommand::Kind::setAsset};
    EXPECT_EQ(kindsFailing.size() + neverFailing.size(), 16u);
}

TEST(EditorCommandLaw, BatchInverseUndoesMembersInReverseOrder) {
    Doc document = threeGroups();
    const GroupID g = GroupID::fresh();
    const LayerID l = LayerID::fresh();
    const EditorCommand inverse =
        document.apply(EditorCommand::batch({EditorCommand::insertGroup(g, groupOf("New", {}), {}, 0),
                                             EditorCommand::insertLayer(l, namedLayer("x"), g, 0)}));
    EXPECT_EQ(inverse, EditorCommand::batch({EditorCommand::removeLayer(l), EditorCommand::removeGroup(g)}));
}

TEST(EditorCommandLaw, RemovedElementsComeBackUnderTheirIdentities) {
    Doc document = threeGroups();
    const Doc original = document;
    const QList<LayerID> frontLayers = document.layerIDs(group(document, 0));
    const EditorCommand undo = document.apply(EditorCommand::removeGroup(group(document, 0)));
    EXPECT_EQ(undo.as<EditorCommand::InsertGroup>()->layerIDs, frontLayers);
    EXPECT_EQ(undo.as<EditorCommand::InsertGroup>()->at, 0);
    document.apply(undo);
    EXPECT_EQ(document.layerIDs(group(document, 0)), frontLayers);
    EXPECT_EQ(document, original);
}
