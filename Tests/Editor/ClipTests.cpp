/*
 * Checks what a copied selection carries: groups or single layers, the artwork they name, and
 * references with their pictures. The first test runs many selections through vorla::clip and
 * compares a one-line summary made by contents. The second looks closer at a single layer,
 * comparing group properties, bytes and references that the summary leaves out.
 */
#include "Editor/Operations/ClipAndPaste.h"
#include "StructuralTesting.h"

using namespace vorla;
using namespace vorla::test;

namespace {

// Front at scale 2 with a (a.svg), b (light a.svg, dark b.svg) and m (missing.svg); Back with c (c.svg).
const char *const clipGroups = R"({"groups": [
  {"name": "Front", "position": {"scale": 2, "translation-in-points": [0, 0]}, "vendor": true, "layers": [
    {"name": "a", "image-name": "a.svg"},
    {"name": "b", "image-name-specializations": [{"value": "a.svg"}, {"appearance": "dark", "value": "b.svg"}]},
    {"name": "m", "image-name": "missing.svg"}]},
  {"name": "Back", "layers": [{"name": "c", "image-name": "c.svg"}, {"name": "n"}]}
]})";

EditorDocument clipDocument() {
    // No layer names unused.svg, so it must not turn up in any clip; only artwork that the copied
    // layers use travels along.
    return documentWithReferences(clipGroups, {{"a.svg", "A"}, {"b.svg", "B"}, {"c.svg", "C"}, {"unused.svg", "U"}});
}

// "Front*[a b] Back[c] / a.svg b.svg / One Two": parts (whole ones starred), assets, references.
QString contents(const ElementClip &clip) {
    QStringList parts;
    for (const ElementClip::Part &part : clip.parts) {
        QStringList layers;
        for (const IconLayer &layer : part.group.layers)
            layers.append(layer.name.value_or(QStringLiteral("?")));
        parts.append(part.group.name.value_or(QStringLiteral("?")) + (part.isWhole ? QStringLiteral("*") : QString()) +
                     u'[' + layers.join(u' ') + u']');
    }
    QStringList assets;
    for (const auto &[name, data] : clip.assets)
        assets.append(name);
    QStringList references;
    for (const ElementClip::CopiedReference &copied : clip.references)
        references.append(copied.reference.name);
    // The separators stay when a section is empty, so a clip of one reference reads " /  / Two"
    // and cannot be confused with the empty text that means no clip.
    return QStringList{parts.join(u' '), assets.join(u' '), references.join(u' ')}.join(QStringLiteral(" / "));
}

} // namespace

TEST(Clip, CopiesGroupsLayersArtworkAndPictures) {
    const EditorDocument document = clipDocument();
    const ElementID front = groupNamed(document, "Front"), back = groupNamed(document, "Back");
    const ElementID a = layerNamed(document, "a"), b = layerNamed(document, "b"), c = layerNamed(document, "c"),
                    m = layerNamed(document, "m"), n = layerNamed(document, "n");
    const ElementID one = document.referenceIDs()[0], two = document.referenceIDs()[1];
    // The star depends on the group itself being selected: picking both c and n lists all of
    // Back's layers, yet the part is not whole. A layer selected along with its group adds
    // nothing, nor does naming it twice. Layer m is copied although its artwork is missing, just
    // without an asset.
    const struct {
        const char *name;
        // The selection order is often the reverse of the document's, because parts, layers and
        // references must come out in document order.
        QList<ElementID> elements;
        QString expected; // empty: none
    } cases[] = {
        {"one layer", {a}, "Front[a] / a.svg / "},
        {"per-appearance artwork", {b}, "Front[b] / a.svg b.svg / "},
        {"missing artwork", {m}, "Front[m] /  / "},
        {"a group and a layer of another", {c, front}, "Front*[a b m] Back[c] / a.svg b.svg c.svg / "},
        {"a group and its own layer", {a, front, a}, "Front*[a b m] / a.svg b.svg / "},
        {"layers in document order", {n, c}, "Back[c n] / c.svg / "},
        {"references in document order", {two, one, b}, "Front[b] / a.svg b.svg / One Two"},
        {"only a reference", {two}, " /  / Two"},
        {"a whole group", {back}, "Back*[c n] / c.svg / "},
        {"nothing", {}, ""},
        {"unknown identities", {ElementID(GroupID::fresh()), ElementID(ReferenceID::fresh())}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The qualified name is needed because the variable clip is already in scope in its own
        // initializer and hides the function.
        const std::optional<ElementClip> clip = vorla::clip(document, c.elements);
        EXPECT_EQ(clip ? contents(*clip) : QString(), c.expected);
    }
}

TEST(Clip, ALooseLayerCarriesItsGroupsPropertiesAndTheBytes) {
    const EditorDocument document = clipDocument();
    const std::optional<ElementClip> clip = vorla::clip(document, {layerNamed(document, "a")});
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->parts.size(), 1);
    // The expected part is Front with all its properties, including scale 2 and the vendor member,
    // but with its layers cut down to a.
    IconGroup expected = *document.group(groupNamed(document, "Front"));
    expected.layers = {*document.layer(layerNamed(document, "a"))};
    EXPECT_EQ(clip->parts[0], (ElementClip::Part{expected, false}));
    EXPECT_EQ(clip->assets.at(QStringLiteral("a.svg")), QByteArray("A"));
    // One layer with one asset counts as single artwork; adding a reference below ends that.
    EXPECT_TRUE(clip->singleArtwork());

    const std::optional<ElementClip> withReference =
        vorla::clip(document, {layerNamed(document, "a"), document.referenceIDs()[1]});
    ASSERT_TRUE(withReference);
    // The clip holds only the second reference, so it comes first here, and its picture travels as
    // bytes rather than as a file name.
    EXPECT_EQ(withReference->references.front().image, QByteArray("shared"));
    EXPECT_EQ(withReference->references.front().reference, *document.reference(document.referenceIDs()[1]));
    EXPECT_FALSE(withReference->singleArtwork());
}
