/*
 * Checks how a document is opened from an icon bundle, queried, edited and saved. Opening splits
 * the sidecar files from the bundle's other files and gives groups, layers and references
 * identities that hold only for that opening; lookups and commands then use those identities.
 * Edits go through apply, and bundleForSaving joins the sidecar to the bundle again. The tests
 * share no state: they build their documents from fixtures or inline JSON, and compare a changed
 * copy with the untouched one where both are needed.
 */
#include "EditorFixtures.h"

#include "Editor/EditorError.h"

#include "Editor/Operations/References.h"
#include "IconFormat/JSONWriter.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorla;
using namespace vorla::test;

namespace {

// Duplicates collapse in the set, so comparing its size with the list's length shows whether
// identities are unique.
template <typename ID> QSet<ID> setOf(const QList<ID> &ids) {
    return QSet<ID>(ids.begin(), ids.end());
}

// Flattens the per-group lists into one set. A layer identity used in two groups would be counted
// once, so the size falls below the sum of the group sizes.
QSet<LayerID> allLayerIDs(const EditorDocument &document) {
    QSet<LayerID> ids;
    for (const QList<LayerID> &group : document.layerIDs())
        ids.unite(setOf(group));
    return ids;
}

// A sidecar with one reference to the image file "Photo.jpg", the extra "PHOTO2.JPG" and the image
// "reference.PNG" of a second reference.
EditorDocument photoDocument() {
    const QByteArray json = R"({"version": 1, "references": [
      {"name": "P", "image": "Photo.jpg", "x": 0, "y": 0, "width": 1, "height": 1, "opacity": 1, "hidden": false,
       "locked": false},
      {"name": "R", "image": "reference.PNG", "x": 0, "y": 0, "width": 1, "height": 1, "opacity": 1,
       "hidden": false, "locked": false}]})";
    // PHOTO2.JPG belongs to no reference in the JSON, yet its name still counts as taken in the
    // tests below.
    return EditorDocument(bundleWith(R"({})", {{"com.drumwettle.vorla.json", json},
                                               {"com.drumwettle.vorla/Photo.jpg", "photo"},
                                               {"com.drumwettle.vorla/reference.PNG", "png"},
                                               {"com.drumwettle.vorla/PHOTO2.JPG", "extra"}}));
}

} // namespace

TEST(EditorDocument, OpeningTakesTheSidecarOutAndMakesParallelIdentities) {
    // The lambda is called on the spot so that one file outside the sidecar can be added to the
    // fixture's map; it must stay among the bundle's other files while the sidecar's own files
    // leave them.
    const IconBundle bundle = bundleWith(threeGroupsJson, [] {
        auto files = sidecarFiles(threeReferencesSidecarJson);
        files.emplace("Other/readme.txt", "kept");
        return files;
    }());
    const EditorDocument document(bundle);

    EXPECT_EQ(outline(document),
              "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png");
    EXPECT_EQ(document.bundle().otherFiles, (std::map<QString, QByteArray>{{"Other/readme.txt", "kept"}}));
    EXPECT_EQ(document.bundle().document, bundle.document);
    // The four are the sidecar's JSON, notes.txt, one.png and shared.png. Three references need
    // only two images because an image file can serve more than one reference.
    EXPECT_EQ(document.sidecar().files().size(), 4u);

    EXPECT_EQ(document.groupIDs().size(), 3);
    EXPECT_EQ(document.layerIDs().size(), 3);
    // Back has no layers but still has an empty list at index 2, which keeps layerIDs in step with
    // groupIDs.
    const QList<qsizetype> layerCounts{3, 1, 0};
    for (qsizetype g = 0; g < 3; ++g)
        EXPECT_EQ(document.layerIDs()[g].size(), layerCounts[g]);
    EXPECT_EQ(document.referenceIDs().size(), 3);
    EXPECT_EQ(setOf(document.groupIDs()).size(), 3);
    // 3 + 1 + 0 = 4, so no layer identity is repeated, even across groups.
    EXPECT_EQ(allLayerIDs(document).size(), 4);
    EXPECT_EQ(setOf(document.referenceIDs()).size(), 3);
    EXPECT_EQ(document.stretchableAssets(), QSet<AssetName>{"a.svg"});
}

TEST(EditorDocument, EveryOpeningMakesNewIdentities) {
    const IconBundle bundle = bundleWith(threeGroupsJson, sidecarFiles(threeReferencesSidecarJson));
    const EditorDocument first(bundle);
    const EditorDocument second(bundle);
    // Equality of documents includes the identities, so these two differ although their bundles
    // and sidecars are equal.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.bundle(), second.bundle());
    EXPECT_EQ(first.sidecar(), second.sidecar());
    EXPECT_FALSE(setOf(first.groupIDs()).intersects(setOf(second.groupIDs())));
    EXPECT_FALSE(allLayerIDs(first).intersects(allLayerIDs(second)));
    EXPECT_FALSE(setOf(first.referenceIDs()).intersects(setOf(second.referenceIDs())));

    // Without groups and references there is nothing to tell two openings apart.
    const IconBundle empty = bundleWith(R"({"groups": []})");
    EXPECT_EQ(EditorDocument(empty), EditorDocument(empty));
}

TEST(EditorDocument, LookupsByIdentity) {
    const EditorDocument document = threeGroups();
    const GroupID front = document.groupIDs()[0];
    const GroupID middle = document.groupIDs()[1];
    const LayerID c = document.layerIDs()[0][2];
    const LayerID d = document.layerIDs()[1][0];

    EXPECT_EQ(document.group(middle)->name, "Middle");
    EXPECT_EQ(document.layer(c)->name, "c");
    // A layer index is the group's position followed by the layer's position in that group: c is
    // third in the first group, giving {0, 2}.
    EXPECT_EQ(document.index(c), (EditorDocument::LayerIndex{0, 2}));
    EXPECT_EQ(document.index(d), (EditorDocument::LayerIndex{1, 0}));
    EXPECT_EQ(document.groupContaining(d), middle);
    EXPECT_EQ(document.layerIDs(front), document.layerIDs()[0]);
    EXPECT_EQ(document.reference(document.referenceIDs()[2])->name, "Three");
    EXPECT_EQ(document.referenceImage(document.referenceIDs()[2]), QByteArray("shared"));

    // Fresh identities belong to nothing in the document. Lookups answer them with an empty
    // result, and layerIDs with an empty list, rather than failing.
    const GroupID otherGroup = GroupID::fresh();
    const LayerID otherLayer = LayerID::fresh();
    const ReferenceID otherReference = ReferenceID::fresh();
    EXPECT_FALSE(document.group(otherGroup));
    EXPECT_FALSE(document.layer(otherLayer));
    EXPECT_FALSE(document.index(otherLayer));
    EXPECT_FALSE(document.groupContaining(otherLayer));
    EXPECT_TRUE(document.layerIDs(otherGroup).isEmpty());
    EXPECT_FALSE(document.reference(otherReference));
    EXPECT_FALSE(document.referenceImage(otherReference));

    // The last case reuses the raw value of a layer that is present but wraps it as a group, so
    // contains has to respect the kind of an identity as well as its value.
    const struct {
        ElementID element;
        bool contained;
    } cases[] = {
        {front, true},
        {d, true},
        {document.referenceIDs()[0], true},
        {otherGroup, false},
        {otherLayer, false},
        {otherReference, false},
        {GroupID{d.rawValue}, false}, // a layer's identity does not name a group
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.element.kind()));
        EXPECT_EQ(document.contains(c.element), c.contained);
    }
}

TEST(EditorDocument, DiffersOnlyInBackdrop) {
    const EditorDocument document = threeGroups();
    // Equal documents give false: there must be a difference, and it must be in the backdrop.
    EXPECT_FALSE(document.differsOnlyInBackdrop(document));

    EditorDocument backdropOnly = document;
    // Clearing the backdrop is a change only because the fixture has one; without it the copy
    // would equal the original and the next check would fail.
    backdropOnly.apply(EditorCommand::setCanvasBackdrop(std::nullopt));
    EXPECT_TRUE(backdropOnly.differsOnlyInBackdrop(document));
    EXPECT_TRUE(document.differsOnlyInBackdrop(backdropOnly));

    // A backdrop change does not hide a second one: with a layer removed too, the answer turns
    // false.
    EditorDocument more = backdropOnly;
    more.apply(EditorCommand::removeLayer(document.layerIDs()[0][0]));
    EXPECT_FALSE(more.differsOnlyInBackdrop(document));

    EditorDocument layerOnly = document;
    layerOnly.apply(EditorCommand::removeLayer(document.layerIDs()[0][0]));
    EXPECT_FALSE(layerOnly.differsOnlyInBackdrop(document));
}

// A taken name can be stored again only with the same spelling and the same bytes. "photo.jpg"
// fails even with equal bytes because it differs from "Photo.jpg" in case alone, and "photo2.jpg"
// clashes with the unreferenced PHOTO2.JPG. Empty names, absolute paths and paths that climb out
// with ".." are refused, while a subfolder is allowed.
TEST(EditorDocument, CanStoreReferenceImage) {
    const EditorDocument document = photoDocument();
    const struct {
        const char *name;
        QByteArray data;
        bool storable;
    } cases[] = {
        {"Photo.jpg", "photo", true},       {"Photo.jpg", "other", false},
        {"photo.jpg", "photo", false},      {"photo2.jpg", "extra", false},
        {"New.jpg", "anything", true},      {"../Photo.jpg", "photo", false},
        {"/tmp/Photo.jpg", "photo", false}, {"", "", false},
        {"sub/New.jpg", "x", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document.canStoreReferenceImage(c.data, QString::fromUtf8(c.name)), c.storable);
    }
}

// Names are compared without regard to case: "reference.PNG" blocks "Reference.png", so numbering
// starts at 2, while "Reference.jpg" is free. The extension is kept as given, and an empty one
// leaves the trailing dot.
TEST(EditorDocument, UniqueReferenceImageName) {
    const EditorDocument document = photoDocument();
    const struct {
        const char *extension;
        const char *name;
    } cases[] = {{"png", "Reference 2.png"}, {"PNG", "Reference 2.PNG"}, {"jpg", "Reference.jpg"}, {"", "Reference."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(document.uniqueReferenceImageName(QString::fromUtf8(c.extension)), QString::fromUtf8(c.name));
    }

    EditorDocument crowded = document;
    // With 2 and 3 taken as well, the latter in another case, the next free number is 4.
    for (const char *taken : {"Reference 2.png", "reference 3.PNG"})
        crowded.apply(
            EditorCommand::insertReference(ReferenceID::fresh(), {"x", taken, QRectF(), 1, false, false}, "bytes", 0));
    EXPECT_EQ(crowded.uniqueReferenceImageName("png"), "Reference 4.png");
}

TEST(EditorDocument, AddReferenceCommandCentresTheImage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QSizeF size;
        std::optional<QPointF> origin;
    } cases[] = {
        {{301, 201}, QPointF(362, 412)}, {{1100, 1100}, QPointF(-38, -38)}, {{1024, 1}, QPointF(0, 512)},
        {{0, 10}, std::nullopt},         {{10, -1}, std::nullopt},          {{nan, 10}, std::nullopt},
        {{10, inf}, std::nullopt},
    };
    const EditorDocument document = photoDocument();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.width());
        const auto added = addReferenceCommand(document, "Sketch", "bytes", "png", c.size);
        // Stops the test on a mismatch, so past the continue below both the command and the
        // expected origin are known to exist.
        ASSERT_EQ(added.has_value(), c.origin.has_value());
        if (!added)
            continue;
        EditorDocument changed = document;
        changed.apply(added->command);
        // The new reference goes to the front of the list, under the identity returned along with
        // the command.
        EXPECT_EQ(changed.referenceIDs()[0], added->reference);
        EXPECT_EQ(changed.reference(added->reference),
                  (Reference{"Sketch", "Reference 2.png", QRectF(*c.origin, c.size), 0.5, false, false}));
        EXPECT_EQ(changed.referenceImage(added->reference), QByteArray("bytes"));
    }
    // A valid size is not enough: a sidecar that cannot be edited also yields no command.
    EXPECT_FALSE(addReferenceCommand(threeGroupsReadOnlySidecar(), "Sketch", "bytes", "png", {10, 10}));
}

TEST(EditorDocument, SavingPutsTheSidecarBack) {
    const auto files = sidecarFiles(threeReferencesSidecarJson);
    const IconBundle bundle = bundleWith(threeGroupsJson, files);
    EditorDocument document(bundle);

    // Unchanged: the very bytes read.
    EXPECT_EQ(document.bundleForSaving(), bundle);

    // Changed: written afresh; the document itself keeps its sidecar out of the bundle.
    document.apply(EditorCommand::removeReference(document.referenceIDs()[0]));
    const IconBundle saved = document.bundleForSaving();
    // The image goes with the reference that used it, whereas notes.txt, which is no reference's
    // image, survives the rewrite.
    EXPECT_FALSE(saved.otherFiles.contains("com.drumwettle.vorla/one.png"));
    EXPECT_EQ(saved.otherFiles.at("com.drumwettle.vorla/notes.txt"), "notes");
    EXPECT_NE(saved.otherFiles.at("com.drumwettle.vorla.json"), threeReferencesSidecarJson);
    EXPECT_TRUE(document.bundle().otherFiles.empty());

    // Reopening what was saved gives the same icon and references.
    const EditorDocument reopened(IconBundle::fromFileWrapper(saved.fileWrapper()));
    // The parts are compared one by one because reopening makes new identities, so the whole
    // documents would not be equal.
    EXPECT_EQ(reopened.bundle(), document.bundle());
    EXPECT_EQ(reopened.references(), document.references());
    EXPECT_EQ(reopened.canvasBackdrop(), document.canvasBackdrop());
}

TEST(EditorDocument, UnreadableSidecarIsSavedAsItWas) {
    EditorDocument document = threeGroupsReadOnlySidecar();
    EXPECT_FALSE(document.canEditReferences());
    EXPECT_TRUE(document.references().isEmpty());
    EXPECT_FALSE(document.canvasBackdrop());
    // An edit outside the sidecar makes the document differ from what was opened, yet the
    // sidecar's files must still come out byte for byte.
    document.apply(EditorCommand::setBackground(std::nullopt));
    const IconBundle saved = document.bundleForSaving();
    for (const auto &[name, bytes] : document.sidecar().files())
        EXPECT_EQ(saved.otherFiles.at(name), bytes);
    // The loop above proves that no sidecar file is lost or altered; the count proves that none is
    // added.
    EXPECT_EQ(saved.otherFiles.size(), 4u);
}

// JSON has no way to write infinity. The command accepts the value, so the error appears only on
// saving, and the failed save must leave the document as it was.
TEST(EditorDocument, SidecarThatCannotBeEncodedFailsTheSave) {
    EditorDocument document = threeGroups();
    Reference broken = *document.reference(document.referenceIDs()[0]);
    broken.opacity = std::numeric_limits<double>::infinity();
    document.apply(EditorCommand::setReference(document.referenceIDs()[0], broken));
    const EditorDocument before = document;
    try {
        document.bundleForSaving();
        FAIL() << "saved a sidecar with an infinite opacity";
    } catch (const EditorError &error) {
        EXPECT_EQ(error.errorCase(), EditorError::Case::unwritableSidecar);
    }
    EXPECT_EQ(document, before);
}

TEST(EditorDocument, ShapesKeptBesideTheirAssetsByEarlierVersionsBecomeShapeAssets) {
    ParametricShape shape;
    shape.size = QSizeF(100, 50);
    const QByteArray plainSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect/></svg>)";
    // A record carries the digest of the SVG it was made for, which ties the shape to those exact
    // bytes.
    const QByteArray digest = QCryptographicHash::hash(plainSvg, QCryptographicHash::Sha256).toHex();
    const QByteArray record = R"({"shape": )" + JSONWriter::write(shape.toJSON()) + R"(, "svg": ")" + digest + "\"}";
    const QByteArray sidecarJson = R"({"version": 2, "references": [], "shapes": {"Kept.svg": )" + record +
                                   R"(, "Edited.svg": )" + record + R"(, "Missing.svg": )" + record + "}}";
    // One added space draws the same picture but changes the digest, so the record no longer
    // applies and the asset stays as it is. Only Kept.svg matches and is replaced by the shape's
    // own SVG; the record for Missing.svg has no asset and is dropped.
    QByteArray edited = plainSvg;
    edited.replace("<rect/>", "<rect />");
    const EditorDocument document(bundleWith(R"({})", {{"com.drumwettle.plumtor.json", sidecarJson}},
                                             {{"Kept.svg", plainSvg}, {"Edited.svg", edited}}));

    EXPECT_EQ(document.bundle().assets,
              (std::map<AssetName, QByteArray>{{"Kept.svg", shape.svg()}, {"Edited.svg", edited}}));
    EXPECT_EQ(document.shapeAssets(), (std::map<AssetName, ParametricShape>{{"Kept.svg", shape}}));

    // The records are not written again, and the sidecar holds nothing else.
    const IconBundle saved = document.bundleForSaving();
    EXPECT_TRUE(saved.otherFiles.empty());
}

TEST(EditorDocument, LegacyMetadataIdIsRenamed) {
    ParametricShape shape;
    shape.size = QSizeF(64, 32);
    const QByteArray current = shape.svg();
    QByteArray legacy = current;
    legacy.replace("com.drumwettle.vorla.shape", "com.drumwettle.plumtor.shape");
    // Guards the test itself: if the replacement found nothing, both assets would be the same from
    // the start and the checks below would prove nothing.
    ASSERT_NE(legacy, current);
    const EditorDocument document(bundleWith(R"({})", {}, {{"Old.svg", legacy}, {"New.svg", current}}));
    // The renamed asset ends up byte for byte like the current one, which itself passes through
    // unchanged.
    EXPECT_EQ(document.bundle().assets, (std::map<AssetName, QByteArray>{{"Old.svg", current}, {"New.svg", current}}));
    EXPECT_EQ(document.shapeAssets(), (std::map<AssetName, ParametricShape>{{"Old.svg", shape}, {"New.svg", shape}}));
}
