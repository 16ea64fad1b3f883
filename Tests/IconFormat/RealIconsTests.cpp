/*
 * Takes whole icon bundles from a shared fixture folder through reading and writing. RealIcons
 * gets its cases from the folder listing and checks that an unchanged bundle is saved as it was
 * and that an encoded document reads back equal. ToolWrittenIcons gets its cases from the two name
 * lists and demands the exact text of icon.json. RealIconsFixtures checks the listing itself and a
 * few details of what was read.
 */
#include "IconFormat/IconBundle.h"
#include "JSONTesting.h"
#include "Support/ModelPrinters.h"
#include "Support/TestPaths.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Bundles whose "icon.json" the format's own tool wrote; the second list ends in one extra newline.
const QSet<QString> toolWritten = {"aperture",    "browser",       "device-specs", "glasstime",   "healthtrends",
                                   "huggingchat", "icecubes",      "loop",         "monolingual", "raindrop",
                                   "runimation",  "runtimeviewer", "sakurarss",    "scorekeeper", "seven-groups",
                                   "softshadows", "thaw",          "tryswift"};
// The encoder ends its text without a newline, so TextIsReproducedExactly cuts one byte from these
// files before comparing. A name belongs in one of the two sets, as membership here decides which
// ending is expected.
const QSet<QString> toolWrittenWithNewline = {"bookplayer", "classicmac", "playcount", "sequel-ace", "watchtama"};

// Gives an empty list when the folder does not exist, which leaves RealIcons without cases.
// GoogleTest needs the list while it registers tests, before one of them runs.
QStringList fixtureNames() {
    return QDir(test::realIconsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Collects the asset names that layers refer to, either the single plain one or one for each
// specialization. The set merges assets that several layers share.
QSet<AssetName> referencedAssets(const IconDocument &document) {
    QSet<AssetName> names;
    for (const IconGroup &group : document.groups) {
        for (const IconLayer &layer : group.layers) {
            if (!layer.imageName)
                continue;
            // plainValue gives null for a specialized name, and specializations is dereferenced in
            // that case alone.
            if (const AssetName *name = layer.imageName->plainValue())
                names.insert(*name);
            else
                for (const auto &entry : *layer.imageName->specializations())
                    names.insert(entry.value);
        }
    }
    return names;
}

// The fixture copied into a scratch folder, with stand-in bytes for the binary assets it could not carry.
QString scratchCopy(const QString &name, const QTemporaryDir &scratch) {
    const FileWrapper original = FileWrapper::fromPath(test::realIconsPath(name));
    IconBundle bundle = IconBundle::fromFileWrapper(original);
    for (const AssetName &asset : referencedAssets(bundle.document))
        bundle.assets.try_emplace(asset, "stand-in for " + asset.rawValue.toUtf8());
    const QString path = scratch.filePath(name + ".icon");
    bundle.write(path);
    return path;
}

class RealIcons : public testing::TestWithParam<QString> {};

TEST_P(RealIcons, UnchangedBundleComesBackByteForByte) {
    // Deletes its folder when it goes out of scope, so it has to live until the last read below.
    QTemporaryDir scratch;
    const QString source = scratchCopy(GetParam(), scratch);
    const FileWrapper before = FileWrapper::fromPath(source);
    const IconBundle bundle = IconBundle::fromContentsOf(source);
    // The reference is the scratch copy, which IconBundle::write has produced, and not the fixture
    // folder.
    EXPECT_EQ(bundle.documentJSON(), before.fileWrappers().at("icon.json").regularFileContents());

    const QString destination = scratch.filePath("saved.icon");
    bundle.write(destination);
    // Compares the complete folders, so assets and additional files have to survive as well as
    // icon.json.
    EXPECT_EQ(FileWrapper::fromPath(destination), before);
}

TEST_P(RealIcons, ReencodedDocumentReadsBackEqual) {
    const FileWrapper original = FileWrapper::fromPath(test::realIconsPath(GetParam()));
    const IconDocument document = IconBundle::fromFileWrapper(original).document;
    // Encodes the document afresh; the text may differ from the fixture's, but it must read back
    // as an equal document and come out the same on a second call.
    const QByteArray encoded = document.jsonData();
    EXPECT_EQ(IconDocument::fromJsonData(encoded), document);
    EXPECT_EQ(document.jsonData(), encoded);
}

std::string testName(const testing::TestParamInfo<QString> &info) {
    // GoogleTest does not accept hyphens in test names, so seven-groups becomes seven_groups. The
    // replacement works in place, hence the copy of the constant parameter.
    return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealIcons, testing::ValuesIn(fixtureNames()), testName);
// None without the shared fixtures, where RealIconsFixtures skips and says so.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealIcons);

class ToolWrittenIcons : public testing::TestWithParam<QString> {};

TEST_P(ToolWrittenIcons, TextIsReproducedExactly) {
    // These cases come from fixed lists and exist without the fixtures too, so the skip must come
    // before at() looks for icon.json.
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString name = GetParam();
    const QByteArray bytes =
        FileWrapper::fromPath(test::realIconsPath(name)).fileWrappers().at("icon.json").regularFileContents();
    const bool endsInNewline = toolWrittenWithNewline.contains(name);
    // Confirms that the file is in the right list before a byte is cut off below.
    ASSERT_EQ(bytes.endsWith('\n'), endsInNewline);
    EXPECT_EQ(IconDocument::fromJsonData(bytes).jsonData(), endsInNewline ? bytes.chopped(1) : bytes);
}

// A QSet has no fixed order, so the index of a case can change between runs; testName keeps the
// names tied to the icons.
INSTANTIATE_TEST_SUITE_P(Fixtures, ToolWrittenIcons,
                         testing::ValuesIn(QList<QString>((toolWritten + toolWrittenWithNewline).values())), testName);

TEST(RealIconsFixtures, AllAreThere) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    // The two lists hold 18 and 5 names, so seven of the thirty fixtures are not held to an exact
    // text.
    EXPECT_EQ(fixtureNames().size(), 30);
    for (const QString &name : toolWritten + toolWrittenWithNewline)
        EXPECT_TRUE(fixtureNames().contains(name)) << name.toStdString();
}

TEST(RealIconsFixtures, WhatTheyHoldIsRead) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const auto read = [](const char *name) {
        return IconBundle::fromFileWrapper(FileWrapper::fromPath(test::realIconsPath(name)));
    };
    const IconBundle watchtama = read("watchtama");
    EXPECT_TRUE(watchtama.document.unknown.contains(QStringLiteral("version")));
    const IconLayer &layer = watchtama.document.groups.first().layers.first();
    // This layer has both a plain image name and specializations: the plain one is used, and the
    // other key is kept among the unknown ones.
    EXPECT_TRUE(layer.unknown.contains(QStringLiteral("image-name-specializations")));
    EXPECT_TRUE(layer.imageName && layer.imageName->isPlain());

    const IconBundle robot = read("claude-robot");
    // A file that is neither the document nor an asset is kept under its name in otherFiles.
    EXPECT_TRUE(robot.otherFiles.contains(QStringLiteral("generationInfo.json")));
    EXPECT_EQ(robot.assets.size(), 5);

    const IconBundle tryswift = read("tryswift");
    ASSERT_TRUE(tryswift.document.fill);
    EXPECT_EQ(tryswift.document.fill->plainValue()->colors().first().space().kind(), ColorSpace::Kind::extendedGray);

    // Other tools write plain greys as "gray:<grey>,<alpha>": healthtrends' gradient layers draw their greys.
    const IconBundle healthtrends = read("healthtrends");
    for (const IconGroup &group : healthtrends.document.groups) {
        // The gradient is on the last layer of each group, and its two colors are checked one by
        // one.
        const IconLayer &layer = group.layers.last();
        SCOPED_TRACE(layer.name.value_or(QString()).toStdString());
        ASSERT_TRUE(layer.fill && layer.fill->plainValue());
        ASSERT_EQ(layer.fill->plainValue()->colors().size(), 2);
        for (const IconColor &color : layer.fill->plainValue()->colors()) {
            const std::optional<PlatformColor> drawn = color.platformColor();
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->space(), PlatformColor::Space::extendedGray);
            // The drawn color must carry over grey and alpha unchanged, without a conversion to
            // another color space.
            EXPECT_EQ(drawn->components(), color.components());
        }
    }
}

} // namespace
} // namespace vorla
