/*
 * Runs the colour rewrite, the intrinsic size and the stretch on real icons and checks that they
 * agree with one another, since no expected output is stored for these files. Each icon's element
 * structure is taken first and serves as the reference for both the rewritten and the stretched
 * document. Two counters then make sure that enough icons were really changed.
 */
#include "SVG/PlainColor.h"
#include "SVG/RootTag.h"
#include "SVG/SVGIntrinsicSize.h"
#include "SVG/Stretchability.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>

namespace vorla {
namespace {

struct Asset {
    QString path;
    QByteArray bytes;
};

// Looks for files directly in the "Assets" folder of each bundle and no deeper. A bundle without
// that folder adds nothing.
QList<Asset> realSvgAssets() {
    QList<Asset> assets;
    QDirIterator bundles(test::realIconsPath(), QDir::Dirs | QDir::NoDotAndDotDot);
    while (bundles.hasNext()) {
        QDirIterator files(bundles.next() + "/Assets", {"*.svg"}, QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                assets.append({file.fileName(), file.readAll()});
        }
    }
    return assets;
}

// Elements and their attribute names in document order; what a rewrite must never change.
QStringList xmlStructure(const QByteArray &svg) {
    QStringList structure;
    QXmlStreamReader reader(svg);
    // With namespace processing off, an undeclared prefix is no error and xmlns declarations are
    // listed like other attributes.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString element = reader.qualifiedName().toString();
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            element += u' ' + attribute.qualifiedName().toString();
        structure.append(element);
    }
    // A parse error becomes the last entry, so comparing two lists also compares how their parsing
    // ended.
    if (reader.hasError())
        structure.append(u"error: "_qs + reader.errorString());
    return structure;
}

TEST(RealAssets, PassThroughEveryUtilityUndamaged) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QList<Asset> assets = realSvgAssets();
    ASSERT_GE(assets.size(), 40) << "real icons not found under " << test::realIconsPath().toStdString();
    int rewrittenAssets = 0;
    int stretchableAssets = 0;
    for (const Asset &asset : assets) {
        SCOPED_TRACE(asset.path.toStdString());
        const QStringList structure = xmlStructure(asset.bytes);
        ASSERT_FALSE(structure.isEmpty());
        ASSERT_FALSE(structure.last().startsWith(u"error"));

        const QByteArray rewritten = svgReadingPlainColorsAsDisplayP3(asset.bytes);
        EXPECT_EQ(xmlStructure(rewritten), structure);
        // Everything that could be rewritten was, in one pass.
        EXPECT_EQ(svgReadingPlainColorsAsDisplayP3(rewritten), rewritten);
        rewrittenAssets += rewritten != asset.bytes;

        const auto size = svgIntrinsicSize(asset.bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(svgIntrinsicSize(rewritten), size);

        const bool canStretch = svgCanStretch(asset.bytes);
        // Doubling just the width changes the proportions, as from 24 x 24 to 48 x 24, so a plain
        // scaling of the icon would not do.
        const QSizeF wider(size->width() * 2, size->height());
        const auto stretched = svgStretched(asset.bytes, wider);
        // svgCanStretch has to predict exactly when svgStretched gives a result.
        EXPECT_EQ(stretched.has_value(), canStretch);
        if (!stretched)
            continue;
        ++stretchableAssets;
        EXPECT_EQ(svgIntrinsicSize(*stretched), wider);
        EXPECT_TRUE(svgCanStretch(*stretched));
        const auto tag = RootTag::fromBytes(asset.bytes);
        ASSERT_TRUE(tag);
        // Bytes after the root's start tag, and those before it in the next check, must be the
        // same as in the source.
        EXPECT_TRUE(stretched->endsWith(asset.bytes.sliced(tag->range.end)));
        EXPECT_TRUE(stretched->startsWith(asset.bytes.first(tag->range.begin)));
        QStringList stretchedStructure = xmlStructure(*stretched);
        QStringList expectedStructure = structure;
        // The root is left out because stretching may change its attributes; all elements after it
        // must match.
        stretchedStructure.removeFirst();
        expectedStructure.removeFirst();
        EXPECT_EQ(stretchedStructure, expectedStructure);
    }
    // The assets hold plain colours and stretchable roots; a utility that did nothing would not pass.
    EXPECT_GT(rewrittenAssets, assets.size() / 2);
    EXPECT_GT(stretchableAssets, assets.size() / 2);
}

} // namespace
} // namespace vorla
