/*
 * Stretches layers of real icon bundles and stretches them back, so the stretch code meets artwork
 * that nobody wrote for a test. One helper lists the bundle folders and the other asks a fresh
 * layout where a layer is drawn. The test feeds each command's resulting document into the next
 * step, so the second stretch works on artwork the first one rewrote. It skips itself where the
 * shared fixtures are absent.
 */
#include "ContentEditingFixtures.h"

#include "Editor/CanvasLayout.h"
#include "Editor/Operations/Stretch.h"
#include "SVG/Stretchability.h"
#include "Shapes/GeometryMatchers.h"
#include "Support/TestPaths.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace vorla {
namespace {

QStringList realBundles() {
    QStringList bundles;
    QDirIterator folders(test::realIconsPath(), QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        // A folder without an Assets folder inside is passed over.
        if (QDir(folder + QStringLiteral("/Assets")).exists())
            bundles.append(folder);
    }
    // QDirIterator promises no order, so sorting keeps the sequence of bundles the same between
    // runs.
    bundles.sort();
    return bundles;
}

std::optional<QRectF> frameOf(const EditorDocument &document, const LayerID &id) {
    const CanvasLayout layout(document, artworkSizes(document.bundle()), Appearance(Appearance::Kind::light));
    return layout.frame(ElementID(id));
}

// Every stretchable layer of the real bundles, stretched wider and lower and back again: each step obeys the
// command law, draws the artwork in the asked rectangle, and keeps the artwork stretchable.
TEST(StretchRealIcons, StretchAndBackRoundTrips) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QStringList bundles = realBundles();
    ASSERT_GE(bundles.size(), 10) << "real icons not found under " << test::realIconsPath().toStdString();
    int stretched = 0;
    for (const QString &path : bundles) {
        const EditorDocument document(IconBundle::fromContentsOf(path));
        for (const QList<LayerID> &group : document.layerIDs()) {
            for (const LayerID &id : group) {
                const Appearance light(Appearance::Kind::light);
                const std::optional<QRectF> original = frameOf(document, id);
                // The frame is tested for presence here because the code below dereferences it.
                if (!canStretch(document, id, light) || !original || original->width() < 2 || original->height() < 2)
                    continue;
                SCOPED_TRACE((path + u' ' + document.displayName(id)).toStdString());
                const QRectF wider(original->x() - 20, original->y() + 5, original->width() * 1.5,
                                   original->height() * 0.75);
                const std::optional<EditorCommand> out = stretchCommand(document, id, wider, {0.5, 0.5}, light);
                ASSERT_TRUE(out);
                const EditorDocument stretchedDocument = test::expectCommandLaw(document, *out);
                EXPECT_TRUE(test::within(*frameOf(stretchedDocument, id), wider, 1e-3));
                const AssetName asset = *stretchedDocument.layer(id)->imageName->plainValue();
                EXPECT_TRUE(svgCanStretch(stretchedDocument.bundle().assets.at(asset)));

                // This is a new command built from the stretched document, not an undo, so it
                // shows that rewritten artwork can be stretched again.
                const std::optional<EditorCommand> back =
                    stretchCommand(stretchedDocument, id, *original, {0.5, 0.5}, light);
                ASSERT_TRUE(back);
                const EditorDocument restored = test::expectCommandLaw(stretchedDocument, *back);
                EXPECT_TRUE(test::within(*frameOf(restored, id), *original, 1e-3));
                ++stretched;
            }
        }
    }
    // Layers that fail the conditions are skipped silently, so this floor stops the test from
    // passing with hardly any work done.
    EXPECT_GE(stretched, 20);
}

} // namespace
} // namespace vorla
