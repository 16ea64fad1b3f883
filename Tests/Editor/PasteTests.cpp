/*
 * Checks how pasted artwork and copied elements land in an icon document: which group or layer
 * receives them, at which placement and under which asset names. The cases build a small document,
 * run pasteCommand on it with a selection and pass the resulting command to expectCommandLaw,
 * which hands back the edited document. That document is then compared as short text, with groups
 * from front to back and their layers in brackets, as in G0[f] G1[l0 l1 l2]. Pasting produces a
 * command and leaves the const source document alone, so one document can serve a whole table of
 * cases.
 */
#include "StructuralTesting.h"

#include "Editor/Operations/ClipAndPaste.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Selection.h"

using namespace vorla;
using namespace vorla::test;

namespace {

const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"/>)";

// G0 plain; G1 at scale 2 and (100, 0) with layers l0 l1 l2; G2 plain with k; the fixture's references.
const char *const threeShownGroups = R"({"groups": [
  {"name": "G0", "layers": [{"name": "f"}]},
  {"name": "G1", "position": {"scale": 2, "translation-in-points": [100, 0]},
   "layers": [{"name": "l0"}, {"name": "l1"}, {"name": "l2"}]},
  {"name": "G2", "layers": [{"name": "k"}]}
]})";

// The default asset matches the image name that most clips below use, so pasting their layers has
// no asset to bring along. Tests about naming pass their own map to occupy the names they need
// taken.
EditorDocument pasteTarget(std::map<AssetName, QByteArray> assets = {{"Logo.svg", "logo"}}) {
    return documentWithReferences(threeShownGroups, std::move(assets));
}

// The default placement, scale 1 at (0, 0), is also what artwork receives in a group that is
// neither scaled nor moved, so the result compares directly with a pasted layer.
IconLayer artworkLayer(const char *name, const char *asset, Position position = {1, {0, 0}}) {
    IconLayer layer;
    layer.name = QString::fromUtf8(name);
    layer.imageName = Specializable<AssetName>::plain(AssetName(asset));
    layer.position = Specializable<Position>::plain(position);
    return layer;
}

// The isWhole flag steers the paste: a whole part arrives as a group of its own, while the layers
// of a loose part are spread into whatever group the selection offers. Leaving out the position
// keeps the group's position unset, which is not the same value as an explicit scale 1 at (0, 0).
ElementClip::Part part(const char *groupName, QList<IconLayer> layers, bool isWhole,
                       std::optional<Position> position = std::nullopt) {
    IconGroup group;
    group.name = QString::fromUtf8(groupName);
    group.layers = std::move(layers);
    if (position)
        group.position = Specializable<Position>::plain(*position);
    return ElementClip::Part{group, isWhole};
}

Selection selecting(const EditorDocument &document, const QStringList &names) {
    return Selection(elementsNamed(document, names), document);
}

// The names come out in the order of the asset map, not in the order of pasting. Capitals sort
// before small letters there, which is why an expected text reads "LOGO 2.svg Logo.svg logo
// 3.svg".
QString assetNames(const EditorDocument &document) {
    QStringList names;
    for (const auto &[name, data] : document.bundle().assets)
        names.append(name.rawValue);
    return names.join(u' ');
}

// Pairs name and picture in document order, so one string shows both where a pasted reference went
// and whether it shares its picture with another.
QString referenceImages(const EditorDocument &document) {
    QStringList names;
    for (const Reference &reference : document.references())
        names.append(reference.name + u':' + reference.image);
    return names.join(u' ');
}

} // namespace

// Artwork goes to the top of the receiving group even when a lower layer is selected: with l2
// selected it still lands before l0. Copied layers behave differently and go directly before the
// selected layer.
TEST(PasteArtwork, NewArtworkGoesToTheSelectedGroupOrStartsOne) {
    const std::optional<PastedArtwork> artwork = PastedArtwork::fromKind(PastedArtwork::Kind::svg, svg);
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->size, QSizeF(40, 20));
    // The placement undoes that of the receiving group, so the artwork appears at its natural size
    // in the middle of the canvas. G1 has scale 2 and translation 100, hence scale 1 / 2 = 0.5 and
    // translation (0 - 100) / 2 = -50. With k and G1 selected, G1 wins because it lies in front of
    // G2. The question mark stands for a new group without a name.
    const struct {
        QStringList selected;
        QString expected;
        QString position;
    } cases[] = {
        {{}, "?[SVG Image] G0[f] G1[l0 l1 l2] G2[k]", "(1, 0, 0)"},
        {{"ref"}, "?[SVG Image] G0[f] G1[l0 l1 l2] G2[k]", "(1, 0, 0)"},
        {{"k", "G1"}, "G0[f] G1[SVG Image l0 l1 l2] G2[k]", "(0.5, -50, 0)"},
        {{"l2"}, "G0[f] G1[SVG Image l0 l1 l2] G2[k]", "(0.5, -50, 0)"},
        {{"G2", "f"}, "G0[SVG Image f] G1[l0 l1 l2] G2[k]", "(1, 0, 0)"},
    };
    const EditorDocument document = pasteTarget();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected.join(u',').toStdString());
        const NewLayer pasted = pasteCommand(document, *artwork, selecting(document, c.selected));
        const EditorDocument after = expectCommandLaw(document, pasted.command);
        EXPECT_EQ(stacking(after), c.expected);
        EXPECT_EQ(placementText(after.layer(pasted.layer)->position), c.position);
        // The bytes must arrive unchanged, and the layer must refer to them by the very name they
        // were stored under.
        EXPECT_EQ(after.bundle().assets.at(AssetName("SVG Image.svg")), svg);
        EXPECT_EQ(after.layer(pasted.layer)->imageName, Specializable<AssetName>::plain(AssetName("SVG Image.svg")));
    }
}

TEST(PasteArtwork, NamesFollowTheKindAndTheFreeNumber) {
    // The names differ in case on purpose: "svg image 2.SVG" still occupies number 2, so the next
    // SVG becomes "SVG Image 3.svg". The PNG counts separately from its own base name and becomes
    // "Image 2.png".
    const EditorDocument document = pasteTarget({{"SVG Image.svg", "1"}, {"svg image 2.SVG", "2"}, {"Image.png", "3"}});
    // Filling the struct directly skips the measuring done by fromKind, so the PNG bytes need not
    // form a readable image.
    const PastedArtwork asSvg{PastedArtwork::Kind::svg, svg, QSizeF(40, 20)};
    const PastedArtwork asPng{PastedArtwork::Kind::png, "png", QSizeF(4, 4)};
    const NewLayer svgPaste = pasteCommand(document, asSvg, Selection());
    const NewLayer pngPaste = pasteCommand(document, asPng, Selection());
    // The asset step comes first in the batch, ahead of the step that adds the layer using it.
    const auto first = [](const EditorCommand &command) { return command.as<EditorCommand::Batch>()->commands[0]; };
    EXPECT_EQ(first(svgPaste.command), EditorCommand::setAsset(AssetName("SVG Image 3.svg"), svg));
    EXPECT_EQ(first(pngPaste.command), EditorCommand::setAsset(AssetName("Image 2.png"), QByteArray("png")));
    EXPECT_EQ(expectCommandLaw(document, svgPaste.command).layer(svgPaste.layer)->name, QStringLiteral("SVG Image 3"));
    EXPECT_EQ(expectCommandLaw(document, pngPaste.command).layer(pngPaste.layer)->name, QStringLiteral("Image 2"));

    // Without a group to join, the paste must create one. The batch then holds exactly two steps,
    // the asset and a group inserted at 0 that already contains the layer, rather than an empty
    // group followed by a separate layer insertion.
    const EditorDocument empty = documentFrom(R"({"groups": []})");
    const NewLayer intoEmpty = pasteCommand(empty, asSvg, Selection());
    const auto &steps = intoEmpty.command.as<EditorCommand::Batch>()->commands;
    ASSERT_EQ(steps.size(), 2u);
    const auto *inserted = steps[1].as<EditorCommand::InsertGroup>();
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->at, 0);
    // The ID handed back to the caller has to be the one inside the command, or the caller could
    // not find the new layer after applying it.
    EXPECT_EQ(inserted->layerIDs, QList<LayerID>{intoEmpty.layer});
    EXPECT_EQ(inserted->group.layers, QList<IconLayer>{artworkLayer("SVG Image", "SVG Image.svg")});
    EXPECT_FALSE(inserted->group.name);
}

TEST(PasteArtwork, UnmeasurableArtworkIsRefused) {
    // A usable size must be finite and positive, so the list covers a missing size, a zero width,
    // a negative view box width, text that is no image and no bytes at all. Both kinds are tried
    // on the same data, because measuring must fail rather than yield an empty size whichever kind
    // was announced.
    const QList<QByteArray> unusable{
        R"(<svg xmlns="http://www.w3.org/2000/svg"/>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="20"/>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 -4 4"/>)",
        "not an image",
        "",
    };
    for (const QByteArray &data : unusable) {
        SCOPED_TRACE(data.toStdString());
        EXPECT_FALSE(PastedArtwork::fromKind(PastedArtwork::Kind::svg, data));
        EXPECT_FALSE(PastedArtwork::fromKind(PastedArtwork::Kind::png, data));
    }
}

TEST(PasteArtwork, WithTheGroupLimitReachedArtworkJoinsAShownGroup) {
    // Four shown groups are the limit for starting another. In the first case two of five groups
    // are hidden, leaving three, so a new group is still made. A group hidden in a single
    // appearance counts towards the four but is passed over while another is shown everywhere: the
    // second case picks B, not A. In the third case every group is hidden somewhere, and the first
    // one takes the artwork. The last case has four shown groups behind a hidden one and picks B.
    const struct {
        const char *json;
        QString expected;
    } cases[] = {
        {R"({"groups": [{"name": "A", "hidden": true}, {"name": "B"}, {"name": "C", "hidden": true}, {"name": "D"},
           {"name": "E"}]})",
         "?[SVG Image] A[] B[] C[] D[] E[]"},
        {R"({"groups": [{"name": "A", "hidden-specializations": [{"appearance": "dark", "value": true}]},
           {"name": "B"}, {"name": "C"}, {"name": "D"}]})",
         "A[] B[SVG Image] C[] D[]"},
        {R"({"groups": [{"name": "A", "hidden-specializations": [{"appearance": "dark", "value": true}]},
           {"name": "B", "hidden-specializations": [{"appearance": "tinted", "value": true}]},
           {"name": "C", "hidden-specializations": [{"appearance": "light", "value": true}]},
           {"name": "D", "hidden-specializations": [{"appearance": "dark", "value": true}]}]})",
         "A[SVG Image] B[] C[] D[]"},
        {R"({"groups": [{"name": "A", "hidden": true}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"}]})",
         "A[] B[SVG Image] C[] D[] E[]"},
    };
    const PastedArtwork artwork{PastedArtwork::Kind::svg, svg, QSizeF(40, 20)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const EditorDocument document = documentFrom(c.json);
        const NewLayer pasted = pasteCommand(document, artwork, Selection());
        EXPECT_EQ(stacking(expectCommandLaw(document, pasted.command)), c.expected);
    }
    // An explicit selection outranks visibility: the hidden group H receives the artwork although
    // A is shown.
    const EditorDocument hiddenSelected = documentFrom(R"({"groups": [{"name": "A"}, {"name": "H", "hidden": true}]})");
    EXPECT_EQ(stacking(expectCommandLaw(hiddenSelected,
                               pasteCommand(hiddenSelected, artwork, selecting(hiddenSelected, {"H"})).command)),
              QStringLiteral("A[] H[SVG Image]"));
}

// Stacking order decides, not the order of selecting or whether a group or one of its layers was
// picked. G2 together with l1 gives G1, since l1 sits in G1 and G1 lies in front of G2.
TEST(PasteArtwork, TheSelectedGroupIsTheFrontmostSelectedOrHoldingASelection) {
    const EditorDocument document = pasteTarget();
    const struct {
        QStringList selected;
        const char *group; // empty: none
    } cases[] = {
        {{}, ""}, {{"ref"}, ""}, {{"k", "G1"}, "G1"}, {{"G2", "l1"}, "G1"}, {{"G2"}, "G2"}, {{"f", "ref"}, "G0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected.join(u',').toStdString());
        const std::optional<GroupID> selected = selectedGroup(document, selecting(document, c.selected));
        EXPECT_EQ(selected.has_value(), *c.group != 0);
        // EXPECT_EQ above reports a mismatch but lets the test run on, so the optional is checked
        // again before it is read.
        if (selected && *c.group) {
            EXPECT_EQ(*selected, groupNamed(document, c.group));
        }
    }
    // Selecting the icon as a whole points at no particular group.
    EXPECT_FALSE(selectedGroup(document, Selection::icon()));
}

// Whole groups go in front of the selected group, or of the group holding the selected layer.
// Loose layers go directly before a selected layer, at the top of a selected group, or into a new
// group when there is no target.
TEST(PasteElements, GroupsAndLayersGoWhereTheSelectionPoints) {
    const IconLayer x = artworkLayer("x", "Logo.svg"), y = artworkLayer("y", "Logo.svg"),
                    z = artworkLayer("z", "Logo.svg");
    ElementClip twoGroups;
    twoGroups.parts = {part("P", {x}, true), part("Q", {y}, true)};
    ElementClip threeLayers;
    threeLayers.parts = {part("S", {x, y, z}, false)};
    ElementClip layersOfTwoGroups;
    layersOfTwoGroups.parts = {part("S", {x}, false), part("T", {y}, false)};
    // The last column counts pasted elements, not layers: three loose layers that form a new group
    // count as one, the group. In the last case S becomes the fourth shown group, so T may not
    // start a fifth; its layer y joins S at the top, giving S[y x] and two elements. Whole groups
    // are exempt from that limit, as the first case ends with five groups.
    const struct {
        const char *name;
        ElementClip clip;
        QStringList selected;
        QString expected;
        qsizetype pasted;
    } cases[] = {
        {"two groups at the front", twoGroups, {}, "P[x] Q[y] G0[f] G1[l0 l1 l2] G2[k]", 2},
        {"groups in front of the selected group", twoGroups, {"l1"}, "G0[f] P[x] Q[y] G1[l0 l1 l2] G2[k]", 2},
        {"layers before the selected layer", threeLayers, {"l2"}, "G0[f] G1[l0 l1 x y z l2] G2[k]", 3},
        {"layers at the top of the selected group", threeLayers, {"G2"}, "G0[f] G1[l0 l1 l2] G2[x y z k]", 3},
        {"layers without a target become a group", threeLayers, {"ref"}, "S[x y z] G0[f] G1[l0 l1 l2] G2[k]", 1},
        {"the second part joins the new fourth group", layersOfTwoGroups, {}, "S[y x] G0[f] G1[l0 l1 l2] G2[k]", 2},
    };
    const EditorDocument document = pasteTarget();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PastedElements> pasted = pasteCommand(document, c.clip, selecting(document, c.selected));
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->pasted.size(), c.pasted);
        const EditorDocument after = expectCommandLaw(document, pasted->command);
        EXPECT_EQ(stacking(after), c.expected);
        EXPECT_EQ(assetNames(after), QStringLiteral("Logo.svg"));
        // The reported IDs must exist in the edited document, so that they can be selected after
        // the paste.
        for (const ElementID &element : pasted->pasted)
            EXPECT_TRUE(after.contains(element));
    }
}

// A loose layer leaves its old group behind but should stay where it was on the canvas, so the old
// group's placement is applied and the new group's is taken out again.
TEST(PasteElements, LooseLayersKeepTheirPlaceInTheirNewGroup) {
    const EditorDocument document = pasteTarget();
    ElementClip clip;
    // The layer at (10, 4) in a group moved by (100, 0) sits at (110, 4) on the canvas. Inside G1,
    // with scale 2 and translation (100, 0), that becomes (110 - 100) / 2 = 5 and 4 / 2 = 2, at
    // scale 1 / 2 = 0.5.
    clip.parts = {part("S", {artworkLayer("x", "Logo.svg", {1, {10, 4}})}, false, Position{1, {100, 0}})};
    const std::optional<PastedElements> pasted = pasteCommand(document, clip, selecting(document, {"G1"}));
    ASSERT_TRUE(pasted);
    const EditorDocument after = expectCommandLaw(document, pasted->command);
    EXPECT_EQ(placementText(after.layer(*pasted->pasted[0].layerID())->position), QStringLiteral("(0.5, 5, 2)"));
    EXPECT_EQ(stacking(after), QStringLiteral("G0[f] G1[x l0 l1 l2] G2[k]"));

    // Four shown groups already exist, so with nothing selected the loose layer cannot start a
    // fifth and joins the frontmost one.
    const EditorDocument fourth = documentFrom(
        R"({"groups": [{"name": "A"}, {"name": "B"}, {"name": "C"},
            {"name": "D", "position": {"scale": 2, "translation-in-points": [100, 0]}}]})");
    ElementClip loose;
    loose.parts = {part("S", {artworkLayer("x", "Logo.svg")}, false)};
    const std::optional<PastedElements> intoFirst = pasteCommand(fourth, loose, Selection());
    ASSERT_TRUE(intoFirst);
    EXPECT_EQ(stacking(expectCommandLaw(fourth, intoFirst->command)), QStringLiteral("A[x] B[] C[] D[]"));
}

// Equal bytes under a name that differs only in case reuse the document's asset. Different bytes
// get a free name, and the layer is rewritten to match.
TEST(PasteElements, AssetsAreReusedOrAddedUnderFreeNames) {
    // In the file name limit case the name has 251 + 4 = 255 characters. Adding " 2" would make
    // 257, so the stem is cut to 249 and the result is again 249 + 2 + 4 = 255. The shortened name
    // sorts first because a space precedes the letter a.
    const struct {
        const char *name;
        std::map<AssetName, QByteArray> documentAssets;
        std::map<QString, QByteArray> clipAssets;
        QString shownName;
        QString assetsAfter;
    } cases[] = {
        {"same bytes under another case", {{"Logo.svg", "logo"}}, {{"logo.svg", "logo"}}, "Logo.svg", "Logo.svg"},
        {"other bytes", {{"Logo.svg", "logo"}}, {{"logo.svg", "other"}}, "logo 2.svg", "Logo.svg logo 2.svg"},
        {"other bytes, the next number",
         {{"Logo.svg", "logo"}, {"LOGO 2.svg", "2"}},
         {{"logo.svg", "other"}},
         "logo 3.svg",
         "LOGO 2.svg Logo.svg logo 3.svg"},
        {"no extension", {{"logo", "logo"}}, {{"logo", "other"}}, "logo.", "logo logo."},
        {"new", {}, {{"logo.svg", "other"}}, "logo.svg", "logo.svg"},
        {"a name at the file name limit",
         {{AssetName(QString(251, u'a') + QStringLiteral(".svg")), "logo"}},
         {{QString(251, u'a') + QStringLiteral(".svg"), "other"}},
         QString(249, u'a') + QStringLiteral(" 2.svg"),
         QString(249, u'a') + QStringLiteral(" 2.svg ") + QString(251, u'a') + QStringLiteral(".svg")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorDocument document = documentFrom(R"({"groups": [{"name": "G"}]})", c.documentAssets);
        ElementClip clip;
        IconLayer layer = artworkLayer("x", "logo.svg");
        // The base and dark values share one clip asset and must both follow its new name. The
        // tinted value names an asset that the clip does not carry, so there is nothing to rename
        // and it stays as it is.
        layer.imageName = Specializable<AssetName>::specialized(
            {{std::nullopt, AssetName(c.clipAssets.begin()->first), {}},
             {Appearance(Appearance::Kind::dark), AssetName(c.clipAssets.begin()->first), {}},
             {Appearance(Appearance::Kind::tinted), AssetName("elsewhere.svg"), {}}});
        clip.parts = {part("S", {layer}, false)};
        clip.assets = c.clipAssets;
        const std::optional<PastedElements> pasted = pasteCommand(document, clip, Selection());
        ASSERT_TRUE(pasted);
        const EditorDocument after = expectCommandLaw(document, pasted->command);
        EXPECT_EQ(assetNames(after), c.assetsAfter);
        const IconLayer shown = after.bundle().document.groups[0].layers[0];
        EXPECT_EQ(shown.imageName, Specializable<AssetName>::specialized(
                                       {{std::nullopt, AssetName(c.shownName), {}},
                                        {Appearance(Appearance::Kind::dark), AssetName(c.shownName), {}},
                                        {Appearance(Appearance::Kind::tinted), AssetName("elsewhere.svg"), {}}}));
    }
}

TEST(PasteElements, ReferencesGoFirstAndShareOrRenameTheirPictures) {
    const EditorDocument document = pasteTarget();
    ElementClip clip;
    const Reference same{"Same", "one.png", QRectF(1, 2, 3, 4), 1, false, false};
    const Reference other{"Other", "one.png", QRectF(1, 2, 3, 4), 1, false, false};
    const Reference twin{"Twin", "new.png", QRectF(1, 2, 3, 4), 1, false, true};
    // Same matches the document's one.png in name and bytes and shares it. Other has the same name
    // with different bytes and gets Reference.png. The two twins carry equal bytes, so new.png is
    // stored under one name for both.
    clip.references = {{same, "one"}, {other, "different"}, {twin, "new"}, {twin, "new"}};
    const std::optional<PastedElements> pasted = pasteCommand(document, clip, Selection());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->pasted.size(), 4);
    const EditorDocument after = expectCommandLaw(document, pasted->command);
    EXPECT_EQ(referenceImages(after), QStringLiteral("Same:one.png Other:Reference.png Twin:new.png Twin:new.png "
                                                     "One:one.png Two:shared.png Three:shared.png"));
    EXPECT_EQ(stacking(after), stacking(document));
}

TEST(PasteElements, NothingOfARefusedOrEmptyClipIsPasted) {
    const EditorDocument document = pasteTarget();
    // Raising the version in the sidecar makes the references read-only while the groups stay the
    // same, so the refusal below comes from the references alone.
    const EditorDocument readOnly(bundleWith(threeShownGroups, [] {
        std::map<QString, QByteArray> files = sidecarFiles(threeReferencesSidecarJson);
        files["com.drumwettle.vorla.json"].replace("\"version\": 1", "\"version\": 3");
        return files;
    }()));
    ASSERT_FALSE(readOnly.canEditReferences());

    ElementClip onlyReference;
    onlyReference.references = {{Reference{"R", "r.png", QRectF(0, 0, 1, 1), 1, false, false}, "r"}};
    EXPECT_FALSE(pasteCommand(readOnly, onlyReference, Selection()));
    EXPECT_TRUE(pasteCommand(document, onlyReference, Selection()));

    // An asset without a group, layer or reference beside it gives nothing to paste, so no command
    // results and the document does not gain a loose file.
    ElementClip strayAsset;
    strayAsset.assets = {{QStringLiteral("a.svg"), "a"}};
    EXPECT_FALSE(pasteCommand(document, strayAsset, Selection()));

    // This clip is shown to paste before it is altered. The copies below differ from it in a
    // single name or asset entry, which ties their refusal to that change.
    const ElementClip safe = [] {
        ElementClip clip;
        clip.parts = {part("S", {artworkLayer("x", "a.svg")}, true)};
        clip.assets = {{QStringLiteral("a.svg"), "a"}};
        clip.references = {{Reference{"R", "r.png", QRectF(0, 0, 1, 1), 1, false, false}, "r"}};
        return clip;
    }();
    ASSERT_TRUE(pasteCommand(document, safe, Selection()));
    // Asset, picture and layer image names are checked alike: a leading dot, a path out of the
    // folder, an absolute path and a line separator character. One such name refuses the entire
    // clip; the remaining parts are not pasted on their own.
    ElementClip hiddenAsset = safe;
    hiddenAsset.assets.emplace(QStringLiteral(".hidden.svg"), "h");
    ElementClip escapingReference = safe;
    escapingReference.references[0].reference.image = QStringLiteral("../../escape.png");
    ElementClip escapingLayer = safe;
    escapingLayer.parts[0].group.layers[0].imageName = Specializable<AssetName>::plain(AssetName("/etc/passwd"));
    ElementClip lineBreak = safe;
    lineBreak.assets = {{QString::fromUtf16(u"a\u2028.svg"), "a"}};
    for (const ElementClip &clip : {hiddenAsset, escapingReference, escapingLayer, lineBreak})
        EXPECT_FALSE(pasteCommand(document, clip, Selection()));
}

// Guards against limits and against work that grows too fast with the size of the clip. Whole
// groups are not held to the four shown groups, so 20000 parts must give 20000 groups.
TEST(PasteElements, AHugeClipPastesWhole) {
    const EditorDocument document = documentFrom(R"({"groups": []})");
    ElementClip clip;
    for (int i = 0; i < 20000; ++i)
        clip.parts.append(part("P", {artworkLayer("x", "Logo.svg")}, true));
    // No layer names these assets, yet they come along because the clip also has groups to paste.
    for (int i = 0; i < 2000; ++i)
        clip.assets.emplace(QStringLiteral("a%1.svg").arg(i), QByteArray::number(i));
    // The round trip through JSON puts writing and reading the clip under the same load as the
    // paste.
    const std::optional<PastedElements> pasted =
        pasteCommand(document, ElementClip::fromJsonData(clip.jsonData()), Selection());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->pasted.size(), 20000);
    const EditorDocument after = expectCommandLaw(document, pasted->command);
    EXPECT_EQ(after.groupIDs().size(), 20000);
    EXPECT_EQ(after.bundle().assets.size(), 2000u);
}
