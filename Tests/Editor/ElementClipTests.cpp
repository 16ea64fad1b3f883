/*
 * Checks the JSON form of a clip of copied groups, layers, references and asset bytes, and the
 * questions asked of a clip once it is read. The early tests write clips, read them back and feed
 * the reader damaged text, which must throw instead of giving a partial clip. The later ones cover
 * file name rules, the single artwork case and emptiness. Small builders make the parts, and the
 * negative cases often copy a good clip and spoil one thing, so a failure points at one rule.
 */
#include "Editor/ElementClip.h"
#include "IconFormat/JSONTesting.h"

#include <gtest/gtest.h>

using namespace vorla;
using vorla::test::json;

namespace {

// Sets the image name and leaves the rest at its defaults, so the result equals a layer read from
// JSON that has only an "image-name" key.
IconLayer layerShowing(const char *asset) {
    IconLayer layer;
    layer.imageName = Specializable<AssetName>::plain(AssetName(asset));
    return layer;
}

// The false is isWhole: the group here only carries the layers and was not itself copied as a
// group.
ElementClip::Part looseLayers(QList<IconLayer> layers) {
    IconGroup group;
    group.layers = std::move(layers);
    return ElementClip::Part{group, false};
}

// Opacity 0.5, hidden false and locked true differ from one another, so swapped fields would show
// up in the written JSON.
ElementClip::CopiedReference copiedReference(const char *image) {
    return ElementClip::CopiedReference{Reference{"Photo", image, QRectF(10, 20, 300, 200), 0.5, false, true},
                                        QByteArray("picture")};
}

// Every byte value, so that the base64 text is long and uses the whole alphabet.
QByteArray allBytes() {
    // 256 bytes encode to 344 characters, far past the usual line length of MIME base64, and end
    // in "==" because 256 leaves one byte over after groups of three.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

TEST(ElementClip, AnEmptyClipWritesAllThreeKeys) {
    // Empty parts are still written because the reader insists on all three keys; leaving one out
    // would make an empty clip unreadable.
    EXPECT_EQ(ElementClip().jsonData(), R"({"assets":{},"parts":[],"references":[]})");
}

TEST(ElementClip, WritesBytesAsBase64WithoutLineBreaksAndGroupsAsIconJsonDoes) {
    ElementClip clip;
    IconGroup group;
    group.name = QStringLiteral("Front");
    group.position = Specializable<Position>::plain(Position{2, {10, -4}});
    // A key the icon format does not know must survive the trip through the clip.
    group.unknown.emplace(QStringLiteral("vendor-key"), JSONValue(7));
    group.layers = {layerShowing("a.svg")};
    clip.parts = {ElementClip::Part{group, true}};
    clip.assets = {{QStringLiteral("a.svg"), allBytes()}};
    clip.references = {copiedReference("photo.png")};

    const QByteArray text = clip.jsonData();
    EXPECT_FALSE(text.contains('\n'));
    const JSONValue written = json(text.constData());
    const JSONValue::Object &object = *written.objectValue();
    EXPECT_EQ(*object.at("assets").objectValue()->at("a.svg").stringValue(),
              QString::fromLatin1(allBytes().toBase64()));
    const JSONValue::Object &part = *object.at("parts").arrayValue()->front().objectValue();
    // Compared with the group's own toJSON, so the clip cannot drift into a second format for
    // groups.
    EXPECT_EQ(part.at("group"), group.toJSON());
    EXPECT_EQ(part.at("isWhole"), JSONValue(true));
    const JSONValue::Object &reference = *object.at("references").arrayValue()->front().objectValue();
    // The frame is written as origin, then size: QRectF(10, 20, 300, 200) becomes
    // [[10,20],[300,200]].
    EXPECT_EQ(
        test::compact(reference.at("reference")),
        R"({"frame":[[10,20],[300,200]],"image":"photo.png","isHidden":false,"isLocked":true,"name":"Photo","opacity":0.5})");
    // The seven bytes of "picture" take twelve characters, two of them padding.
    EXPECT_EQ(*reference.at("image").stringValue(), QStringLiteral("cGljdHVyZQ=="));

    EXPECT_EQ(ElementClip::fromJsonData(text), clip);
}

TEST(ElementClip, ReadsKeysInAnyOrderAndIgnoresExtraKeys) {
    // References come first here and isWhole comes before group, the reverse of the written order
    // in both places. "QUJD" decodes to ABC.
    const ElementClip clip = ElementClip::fromJsonData(
        R"({"references": [], "extra": 1, "assets": {"b.png": "QUJD"},
            "parts": [{"isWhole": false, "group": {"layers": [{"image-name": "b.png"}]}}]})");
    EXPECT_EQ(clip.assets, (std::map<QString, QByteArray>{{QStringLiteral("b.png"), QByteArray("ABC")}}));
    ASSERT_EQ(clip.parts.size(), 1);
    EXPECT_EQ(clip.parts[0], looseLayers({layerShowing("b.png")}));
}

TEST(ElementClip, ReadingFailsAsAWholeOnAnyMissingKeyWrongTypeOrBadBase64) {
    // Complete and valid, so a case built on it can fail only through what surrounds it.
    const char *const reference =
        R"({"name": "P", "image": "p.png", "frame": [[0, 0], [1, 1]], "opacity": 1, "isHidden": false, "isLocked": false})";
    // Grouped by what is broken: a missing top-level key, a wrong container type, a bad part, bad
    // base64, a bad reference, and text that is not complete JSON. The base64 cases cover missing
    // or surplus padding, a space, a line break, the URL alphabet and a non-ASCII letter. Inside
    // the raw literal, \n is a JSON escape, so the line break appears only once the string is
    // parsed.
    const QString cases[] = {
        R"({"parts": [], "assets": {}})",
        R"({"parts": [], "references": []})",
        R"({"assets": {}, "references": []})",
        R"([])",
        R"({"parts": {}, "assets": {}, "references": []})",
        R"({"parts": [], "assets": [], "references": []})",
        R"({"parts": [], "assets": {}, "references": {}})",
        R"({"parts": [{"group": {}}], "assets": {}, "references": []})",
        R"({"parts": [{"isWhole": true}], "assets": {}, "references": []})",
        R"({"parts": [{"group": {}, "isWhole": 1}], "assets": {}, "references": []})",
        R"({"parts": [{"group": [], "isWhole": true}], "assets": {}, "references": []})",
        R"({"parts": [{"group": {"layers": [1]}, "isWhole": true}], "assets": {}, "references": []})",
        R"({"parts": [7], "assets": {}, "references": []})",
        R"({"parts": [], "assets": {"a.png": 12}, "references": []})",
        R"({"parts": [], "assets": {"a.png": "QUI"}, "references": []})",
        R"({"parts": [], "assets": {"a.png": "QU I="}, "references": []})",
        R"({"parts": [], "assets": {"a.png": "QUJD\nQUJD"}, "references": []})",
        R"({"parts": [], "assets": {"a.png": "QUJD===="}, "references": []})",
        R"({"parts": [], "assets": {"a.png": "-_-_"}, "references": []})",
        R"({"parts": [], "assets": {"a.png": "QUJDé==="}, "references": []})",
        QStringLiteral(R"({"parts": [], "assets": {}, "references": [{"reference": %1}]})").arg(reference),
        QStringLiteral(R"({"parts": [], "assets": {}, "references": [{"reference": %1, "image": "QUI"}]})")
            .arg(reference),
        R"({"parts": [], "assets": {}, "references": [{"reference": {"name": "P"}, "image": ""}]})",
        R"({"parts": [], "assets": {}, "references": [{"reference": {"name": "P", "image": "p.png", "frame": [0, 0, 1, 1], "opacity": 1, "isHidden": false, "isLocked": false}, "image": ""}]})",
        R"({"parts": [], "assets": {}, "references": [])",
        "",
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(ElementClip::fromJsonData(text.toUtf8()), DecodingError);
    }
    // The byte 0xFF never occurs in valid UTF-8. It needs raw bytes because the cases above pass
    // through QString, whose toUtf8 would encode it properly.
    EXPECT_THROW(
        ElementClip::fromJsonData(QByteArray("{\"parts\": [], \"assets\": {\"\xff\": \"\"}, \"references\": []}")),
        DecodingError);

    // The counterpart to the failures: the same reference is accepted once its image is padded
    // correctly, "QUI=" giving AB where "QUI" threw.
    const QString readable =
        QStringLiteral(R"({"parts": [], "assets": {"a.png": ""}, "references": [{"reference": %1, "image": "QUI="}]})")
            .arg(reference);
    const ElementClip clip = ElementClip::fromJsonData(readable.toUtf8());
    EXPECT_EQ(clip.assets.at(QStringLiteral("a.png")), QByteArray());
    EXPECT_EQ(clip.references.front().image, QByteArray("AB"));
}

TEST(ElementClip, ManyPartsAndLargeAssetsReadBackWhole) {
    ElementClip clip;
    // Many small parts test the number of elements; the asset below tests the length of a single
    // string.
    for (int i = 0; i < 100000; ++i)
        clip.parts.append(looseLayers({layerShowing("a.svg")}));
    // One byte over 8 MiB, so the size is not a round power of two.
    QByteArray large(8 * 1024 * 1024 + 1, '\0');
    // The pattern repeats only every 251 bytes, so a lost or shifted block of a power-of-two size
    // would show. The product reaches about 66 billion, which is why the index is qsizetype and
    // not int.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7919 % 251);
    clip.assets.emplace(QStringLiteral("a.svg"), large);
    const ElementClip read = ElementClip::fromJsonData(clip.jsonData());
    EXPECT_EQ(read.parts.size(), 100000);
    EXPECT_EQ(read.assets.at(QStringLiteral("a.svg")), large);
}

TEST(ElementClip, NonFiniteReferenceFramesCannotBeWritten) {
    ElementClip clip;
    clip.references = {copiedReference("p.png")};
    // JSON has no way to write infinity, so writing must throw instead of producing text that
    // cannot be read back.
    clip.references[0].reference.frame.setWidth(std::numeric_limits<double>::infinity());
    EXPECT_THROW(clip.jsonData(), EncodingError);
}

TEST(ElementClip, PlainFileNames) {
    // The length limit is 255 bytes of UTF-8, not characters: 127 é plus one a is 254 + 1 = 255
    // and passes, while 128 é is 256 and fails. A leading dot, a slash, a colon, a null character
    // and half a surrogate pair are refused. So is each kind of line break, including U+0085,
    // U+2028 and U+2029, though a tab is allowed.
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {"logo.svg", true},
        {"my logo.final.svg", true},
        {"no extension", true},
        {"trailing dot.", true},
        {"Ünïcødé ☃.png", true},
        {QString(255, u'a'), true},
        {QString(127, u'é') + u'a', true},
        {"", false},
        {".hidden.svg", false},
        {".", false},
        {"..", false},
        {"a/b.svg", false},
        {"/abs.svg", false},
        {"a:b.svg", false},
        {QString(256, u'a'), false},
        {QString(128, u'é'), false},
        {QStringLiteral("a\nb.svg"), false},
        {QStringLiteral("a\rb.svg"), false},
        {QStringLiteral("a\tb.svg"), true},
        {QStringLiteral("a\vb.svg"), false},
        {QStringLiteral("a\fb.svg"), false},
        {QString::fromUtf16(u"a\u0085b.svg"), false},
        {QString::fromUtf16(u"a\u2028b.svg"), false},
        {QString::fromUtf16(u"a\u2029b.svg"), false},
        {QString(QChar(u'\0')) + QStringLiteral("a.svg"), false},
        {QString(QChar(0xD800)) + QStringLiteral("a.svg"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ElementClip::isPlainFileName(c.name), c.plain);
    }
}

TEST(ElementClip, SafeFileNamesCheckAssetsReferenceImagesAndEveryShownName) {
    ElementClip safe;
    IconLayer perAppearance;
    perAppearance.imageName = Specializable<AssetName>::specialized(
        {{std::nullopt, AssetName("a.svg"), {}}, {Appearance(Appearance::Kind::dark), AssetName("b.svg"), {}}});
    // The second layer names no image at all, which must not count as a bad name.
    safe.parts = {looseLayers({perAppearance, IconLayer()})};
    safe.assets = {{QStringLiteral("a.svg"), "A"}, {QStringLiteral("b.svg"), "B"}};
    safe.references = {copiedReference("p.png")};
    EXPECT_TRUE(safe.hasSafeFileNames());

    // Each copy spoils one place where a name can occur.
    ElementClip badAsset = safe;
    badAsset.assets.emplace(QStringLiteral("../x.svg"), "X");
    ElementClip badReference = safe;
    badReference.references.append(copiedReference(".p.png"));
    ElementClip badDarkName = safe;
    // The shared name stays good and only the dark one has a colon, so checking just the shared
    // value would miss it.
    badDarkName.parts[0].group.layers[0].imageName = Specializable<AssetName>::specialized(
        {{std::nullopt, AssetName("a.svg"), {}}, {Appearance(Appearance::Kind::dark), AssetName("x:y.svg"), {}}});
    ElementClip badPlainName = safe;
    // The bad name sits in a second part marked whole, so the check has to go beyond the first
    // part and beyond loose layers.
    badPlainName.parts.append(ElementClip::Part{looseLayers({layerShowing("sub/a.svg")}).group, true});
    for (const ElementClip &clip : {badAsset, badReference, badDarkName, badPlainName})
        EXPECT_FALSE(clip.hasSafeFileNames());
}

TEST(ElementClip, SingleArtworkIsOneLooseLayerWithOneAsset) {
    ElementClip one;
    one.parts = {looseLayers({layerShowing("other name.svg")})};
    // The key differs from the name the layer shows, which proves that the artwork takes its name
    // from the asset.
    one.assets = {{QStringLiteral("a.svg"), "A"}};
    ASSERT_TRUE(one.singleArtwork());
    EXPECT_EQ(*one.singleArtwork(), (ElementClip::Artwork{"a.svg", "A"}));

    // Each copy breaks one condition: no references, one layer, a loose part, exactly one asset,
    // one part.
    ElementClip withReference = one;
    withReference.references = {copiedReference("p.png")};
    ElementClip twoLayers = one;
    twoLayers.parts[0].group.layers.append(layerShowing("a.svg"));
    ElementClip whole = one;
    whole.parts[0].isWhole = true;
    ElementClip twoAssets = one;
    twoAssets.assets.emplace(QStringLiteral("b.svg"), "B");
    ElementClip noAsset = one;
    noAsset.assets.clear();
    ElementClip twoParts = one;
    twoParts.parts.append(looseLayers({layerShowing("a.svg")}));
    for (const ElementClip &clip : {withReference, twoLayers, whole, twoAssets, noAsset, twoParts})
        EXPECT_FALSE(clip.singleArtwork());
}

TEST(ElementClip, EmptinessIgnoresStrayAssets) {
    ElementClip strayAsset;
    strayAsset.assets = {{QStringLiteral("a.svg"), "A"}};
    // Assets only serve parts and references, so on their own they leave nothing to paste.
    EXPECT_TRUE(strayAsset.isEmpty());
    ElementClip onlyReference;
    onlyReference.references = {copiedReference("p.png")};
    EXPECT_FALSE(onlyReference.isEmpty());
    ElementClip onlyEmptyGroup;
    // A group without layers still counts as content.
    onlyEmptyGroup.parts = {ElementClip::Part{IconGroup(), true}};
    EXPECT_FALSE(onlyEmptyGroup.isEmpty());
}
