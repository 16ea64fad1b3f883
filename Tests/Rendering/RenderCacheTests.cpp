/*
 * Checks which images the render cache keeps and how the digest in its keys is made. The eviction
 * tests replay short steps against a cache with small limits, then compare the keys left, oldest
 * first, and the byte total. The digest tests build icon bundles in memory and compare digests
 * over a tool version, a document and its assets. AssetDigests carries asset hashes from one call
 * to the next, and its hash count tells whether bytes were hashed again or recognised.
 */
#include "Rendering/RenderCache.h"

#include "IconFormat/IconBundle.h"
#include "Rendering/AssetDigests.h"

#include "CaseNames.h"
#include "Support/QtPrinters.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The digest is the letter repeated to the 32 bytes of a SHA-256, and the request is the same each
// time, so two keys differ exactly when their letters do.
RenderCache::Key key(char name) {
    return {QByteArray(32, name), RenderRequest(Rendition::default_, 256, 1)};
}

// The content is filler, not a picture: only its size matters to the eviction tests.
RenderedImage image(qsizetype bytes) {
    return RenderedImage(RenderRequest(Rendition::default_, 256, 1), QByteArray(bytes, 'p'));
}

// Turns the cache's order into a word, least recently used first, by taking the first digest byte
// of each key, which key() made from the letter. With room for three, storing A, B and C and then
// reading B gives "ACB".
QString keysOf(const RenderCache &cache) {
    QString names;
    for (const RenderCache::Key &kept : cache.order())
        names += QLatin1Char(kept.digest.at(0));
    return names;
}

// Steps: "+A5" stores 5 bytes under A, "?B" reads B, "-C" removes C.
struct EvictionCase {
    const char *name;
    qint64 capacity;
    qint64 byteLimit;
    std::vector<const char *> steps;
    const char *keptOldestFirst;
    qint64 bytes;
};

void PrintTo(const EvictionCase &c, std::ostream *out) {
    *out << c.name << " (capacity " << c.capacity << ", " << c.byteLimit << " bytes):";
    for (const char *step : c.steps)
        *out << ' ' << step;
    *out << " keeps \"" << c.keptOldestFirst << "\", " << c.bytes << " bytes";
}

class RenderCacheEvictionTest : public testing::TestWithParam<EvictionCase> {};

TEST_P(RenderCacheEvictionTest, KeepsTheMostRecentlyUsedWithinItsLimits) {
    const EvictionCase &c = GetParam();
    RenderCache cache(c.capacity, c.byteLimit);
    for (const char *step : c.steps) {
        const RenderCache::Key stepKey = key(step[1]);
        switch (step[0]) {
        case '+':
            // The number starts after the sign and the one-letter key, so "+A5" stores an image of
            // 5 bytes.
            cache.insert(stepKey, image(std::atoi(step + 2)));
            break;
        case '?':
            cache.find(stepKey);
            break;
        default:
            cache.remove(stepKey);
        }
    }
    EXPECT_EQ(keysOf(cache), QLatin1String(c.keptOldestFirst));
    EXPECT_EQ(cache.bytes(), c.bytes);
    EXPECT_EQ(cache.count(), qsizetype(std::strlen(c.keptOldestFirst)));
}

// In the second case C pushes out A, reading B moves it behind C, and so D pushes out C and leaves
// "BD". Under a limit of 10 bytes, 4 + 4 + 4 is too much, so A goes and 8 bytes remain. The image
// just stored stays even when it alone exceeds the limit, and a capacity below one acts as one.
// Storing A again moves it to the end and counts 1 + 2 bytes, not 5 + 1 + 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderCacheEvictionTest,
    testing::Values(
        EvictionCase{"capacity evicts the oldest", 2, 1000, {"+A1", "+B1", "+C1"}, "BC", 2},
        EvictionCase{"reading counts as use", 2, 1000, {"+A1", "+B1", "+C1", "?B", "+D1"}, "BD", 2},
        EvictionCase{"reading a missing key changes nothing", 2, 1000, {"+A1", "+B1", "?Z"}, "AB", 2},
        EvictionCase{"byte limit evicts until it holds", 10, 10, {"+A4", "+B4", "+C4"}, "BC", 8},
        EvictionCase{"an image beyond the byte limit is still kept alone", 10, 3, {"+A1", "+B2", "+C9"}, "C", 9},
        EvictionCase{"a capacity of zero keeps one", 0, 1000, {"+A1", "+B1"}, "B", 1},
        EvictionCase{"a negative capacity keeps one", -5, 1000, {"+A1", "+B1"}, "B", 1},
        EvictionCase{"storing again replaces and counts the new bytes", 3, 1000, {"+A5", "+B1", "+A2"}, "BA", 3},
        EvictionCase{"removing forgets only that key", 3, 1000, {"+A5", "+B1", "+C2", "-B", "-Z"}, "AC", 7}),
    test::caseName<EvictionCase>);

TEST(RenderCacheTest, ReadingGivesTheStoredImage) {
    RenderCache cache(4, 1000);
    // The image's own request differs from the one in the key, so equality shows that the stored
    // image itself comes back and not something rebuilt from the key.
    const RenderedImage stored(RenderRequest(Rendition::dark, 64, 1), "png bytes");
    cache.insert(key('A'), stored);
    EXPECT_EQ(cache.find(key('A')), stored);
    EXPECT_EQ(cache.find(key('B')), std::nullopt);
    EXPECT_EQ(cache.capacity(), 4);
    EXPECT_EQ(cache.byteLimit(), 1000);
}

TEST(RenderCacheTest, KeysDifferByDigestAndRequestButNotByTheTintOfUntintedRenditions) {
    const QByteArray digest(32, 'd');
    const auto keyOf = [&](const RenderRequest &request) { return RenderCache::Key{digest, request}; };
    // A request drops the tint where the rendition does not use it, so hues 0.2 and 0.9 share one
    // cache entry here. For the tinted rendition below they must not, or one colour would be shown
    // for the other.
    EXPECT_EQ(keyOf(RenderRequest(Rendition::clearLight, 512, 1, Tint(0.2, 0.5))),
              keyOf(RenderRequest(Rendition::clearLight, 512, 1, Tint(0.9, 0.5))));
    EXPECT_NE(keyOf(RenderRequest(Rendition::tintedLight, 512, 1, Tint(0.2, 0.5))),
              keyOf(RenderRequest(Rendition::tintedLight, 512, 1, Tint(0.9, 0.5))));
    EXPECT_NE(keyOf(RenderRequest(Rendition::dark, 512, 1)),
              (RenderCache::Key{QByteArray(32, 'e'), RenderRequest(Rendition::dark, 512, 1)}));
}

// Goes through the bundle's own reading of a folder held in memory, with "{}" as the document. The
// other files lie beside the document at the top level, outside Assets.
IconBundle bundleRead(const std::map<QString, QByteArray> &assets,
                      const std::map<QString, QByteArray> &otherFiles = {}) {
    FileWrapper::Children assetFiles;
    for (const auto &[name, bytes] : assets)
        assetFiles.emplace(name, FileWrapper::regularFile(bytes));
    FileWrapper::Children root = {{"icon.json", FileWrapper::regularFile("{}")},
                                  {"Assets", FileWrapper::directory(assetFiles)}};
    for (const auto &[name, bytes] : otherFiles)
        root.emplace(name, FileWrapper::regularFile(bytes));
    return IconBundle::fromFileWrapper(FileWrapper::directory(root));
}

// Starts with an empty AssetDigests, so nothing remembered can sway the result. That makes it the
// reference for digests worked out with remembered hashes.
QByteArray digestOf(const IconBundle &bundle, const QString &toolVersion) {
    AssetDigests assetDigests;
    return RenderCache::Key::digestOf(bundle, toolVersion, assetDigests);
}

TEST(RenderCacheDigestTest, HashesVersionDocumentAndAssetsInUnicodeOrder) {
    // Worked out independently: SHA-256 of "26.0 (123)", "{}", then per asset in code point order the UTF-8
    // name, the length as 8 bytes little-endian and the SHA-256 of the bytes. UTF-16 order would put the name
    // beyond the first plane before U+FB01.
    const IconBundle bundle = bundleRead({{"z.png", "zz"},
                                          {QStringLiteral("\u00e9.svg"), "<svg/>"},
                                          {QStringLiteral("\ufb01.svg"), ""},
                                          {QString::fromUcs4(U"\U0001d49c.svg"), "AAA"},
                                          {"A.svg", "aaa"}});
    // In UTF-16, U+1D49C is written D835 DC9C, and D835 is less than FB01, so comparing code units
    // would swap the last two names. The order hashed is A, z, U+00E9, U+FB01, U+1D49C; the empty
    // asset counts too, with length 0.
    EXPECT_EQ(digestOf(bundle, "26.0 (123)").toHex(),
              "923fd8fa143397d82fa66cffcec4f319249a7559e33a473bfc3d20b28df5926a");
}

TEST(RenderCacheDigestTest, ChangesWithContentButNotWithOtherFiles) {
    const IconBundle base = bundleRead({{"a.png", "first"}, {"b.png", "second"}}, {{"notes.txt", "x"}});
    const QByteArray digest = digestOf(base, "1 (1)");
    struct Case {
        const char *name;
        IconBundle bundle;
        QString version;
        bool same;
    };
    // Swapped contents must show because each hash is tied to its asset's name. In the case of the
    // moved bytes the contents joined together are the same, "firstsecond", and only the length
    // and hash kept per asset tell the two bundles apart.
    const Case cases[] = {
        {"same content", bundleRead({{"a.png", "first"}, {"b.png", "second"}}, {{"notes.txt", "x"}}), "1 (1)", true},
        {"other file changed", bundleRead({{"a.png", "first"}, {"b.png", "second"}}, {{"notes.txt", "y"}}), "1 (1)",
         true},
        {"one asset byte", bundleRead({{"a.png", "firsT"}, {"b.png", "second"}}, {{"notes.txt", "x"}}), "1 (1)", false},
        {"contents swapped", bundleRead({{"a.png", "second"}, {"b.png", "first"}}, {{"notes.txt", "x"}}), "1 (1)",
         false},
        {"asset renamed", bundleRead({{"a.png", "first"}, {"c.png", "second"}}, {{"notes.txt", "x"}}), "1 (1)", false},
        {"bytes moved across the name boundary", bundleRead({{"a.png", "firstsecond"}, {"b.png", ""}}), "1 (1)", false},
        {"tool version", bundleRead({{"a.png", "first"}, {"b.png", "second"}}, {{"notes.txt", "x"}}), "1 (2)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digestOf(c.bundle, c.version) == digest, c.same);
    }
}

// After an edit only the changed asset is hashed again; bytes equal to remembered ones but held elsewhere are
// hashed too, and give the same digest.
TEST(RenderCacheDigestTest, RemembersAssetDigestsAcrossEdits) {
    AssetDigests assetDigests;
    const IconBundle first = bundleRead({{"a.png", "first"}, {"b.png", "second"}, {"c.png", "third"}});
    const QByteArray firstDigest = RenderCache::Key::digestOf(first, "1", assetDigests);
    EXPECT_EQ(assetDigests.hashCount(), 3);

    // Copies of a QByteArray share their bytes until one is changed, so a.png and c.png are still
    // the very bytes hashed before. Only b.png gets new ones: 3 + 1 = 4 hashes.
    IconBundle edited = first;
    edited.assets.at(AssetName("b.png")) = QByteArray("changed");
    const QByteArray editedDigest = RenderCache::Key::digestOf(edited, "1", assetDigests);
    EXPECT_EQ(assetDigests.hashCount(), 4) << "only the changed asset";
    // Mixing remembered and new hashes must give the same digest as hashing everything afresh.
    EXPECT_EQ(editedDigest, digestOf(edited, "1"));
    EXPECT_NE(editedDigest, firstDigest);

    EXPECT_EQ(RenderCache::Key::digestOf(first, "1", assetDigests), firstDigest);
    EXPECT_EQ(assetDigests.hashCount(), 4) << "the first bundle's bytes are still remembered";
    const IconBundle readAgain = bundleRead({{"a.png", "first"}, {"b.png", "second"}, {"c.png", "third"}});
    EXPECT_EQ(RenderCache::Key::digestOf(readAgain, "1", assetDigests), firstDigest);
    EXPECT_EQ(assetDigests.hashCount(), 7) << "equal bytes read anew are hashed anew";
}

// Letting go of bytes held nowhere else keeps the digests of bytes an open document still holds.
TEST(RenderCacheDigestTest, KeepsTheDigestsOfBytesHeldElsewhere) {
    AssetDigests assetDigests;
    const QByteArray held = QByteArray("held").repeated(3);
    assetDigests.digest(held);
    // The temporary is gone after this statement, which leaves the remembered entry as the only
    // holder of these bytes. The bytes of "held" still have the local variable as a second holder,
    // so forgetUnheld keeps their digest.
    assetDigests.digest(QByteArray("let go").repeated(3));
    assetDigests.forgetUnheld();
    assetDigests.finishRound();
    EXPECT_EQ(assetDigests.digest(held), QCryptographicHash::hash(held, QCryptographicHash::Sha256));
    // One hash for each of the first two calls and none for the third, which was answered from
    // memory.
    EXPECT_EQ(assetDigests.hashCount(), 2);
}

// A digest is forgotten once it went unused for some rounds, and so are the bytes it keeps from being freed.
TEST(RenderCacheDigestTest, ForgetsDigestsNoLongerAskedFor) {
    AssetDigests assetDigests;
    const QByteArray kept = QByteArray("kept").repeated(3);
    const QByteArray dropped = QByteArray("dropped").repeated(3);
    assetDigests.digest(dropped);
    // Finishes keptRounds + 1 rounds. The dropped bytes were asked for in the first of them and
    // then went unused for keptRounds whole rounds, while the kept ones are asked for in each. The
    // test still holds both arrays, so it is lack of use that makes a digest go, not lack of a
    // holder.
    for (qint64 round = 0; round <= AssetDigests::keptRounds; ++round) {
        assetDigests.digest(kept);
        assetDigests.finishRound();
    }
    EXPECT_EQ(assetDigests.hashCount(), 2);
    assetDigests.digest(kept);
    EXPECT_EQ(assetDigests.hashCount(), 2);
    // Forgetting costs only a new hash, the third: the digest itself comes out right again.
    EXPECT_EQ(assetDigests.digest(dropped), QCryptographicHash::hash(dropped, QCryptographicHash::Sha256));
    EXPECT_EQ(assetDigests.hashCount(), 3);
}

} // namespace
} // namespace vorla
