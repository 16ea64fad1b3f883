#include "IconFormat/IconBundle.h"
#include "Rendering/AppleTools.h"
#include "Rendering/IconExporter.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/RenderingError.h"
#include "Rendering/SystemProcessRunner.h"

#include "Support/QtPrinters.h"
#include "Support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The whole chain on our own renderer tool: found beside the program, asked for its version, run on a scratch
// copy of a real bundle, its PNG checked, cached and decoded.
class StandInRendererTest : public testing::Test {
protected:
    void SetUp() override {
        VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
        bookplayer = IconBundle::fromContentsOf(test::realIconsPath("bookplayer"));
        try {
            ictool = AppleTools::locateIctool(SystemToolFileSystem(), *runner);
        } catch (const std::exception &error) {
            FAIL() << "the build puts the stand-in renderer beside the tests: " << error.what();
        }
    }

    std::shared_ptr<ProcessRunner> runner =
        std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated);
    QString ictool;
    std::optional<IconBundle> bookplayer;
    QTemporaryDir temporary;
};

TEST_F(StandInRendererTest, RendersEveryRenditionOfARealBundleAtTheRequestedSize) {
    IconRenderer renderer(ictool, runner, temporary.path(), IconRenderer::standardCacheCapacity,
                          IconRenderer::standardCacheByteLimit);
    EXPECT_TRUE(QRegularExpression(R"(^\S+ \(\S+\)$)").match(renderer.version()).hasMatch())
        << renderer.version().toStdString();
    for (const Rendition rendition : Rendition::allCases()) {
        SCOPED_TRACE(rendition.rawValue().toStdString());
        const std::optional<QImage> image =
            renderImage(*bookplayer, RenderRequest(rendition, 64, 1, Tint::standard()), renderer);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(64, 64));
        // The first of the book's bars covers x 120 to 208 and y 532 to 788 of the 1024-point canvas.
        EXPECT_NE(image->pixelColor(164 / 16, 660 / 16), image->pixelColor(224 / 16, 500 / 16));
    }
}

// Artwork that aborts librsvg ends the renderer's own process, which is reported as the failure it is: no image,
// never a picture missing its artwork.
TEST_F(StandInRendererTest, ArtworkThatCrashesTheToolIsAFailure) {
    QFile panic(test::hostilePath("librsvg-text-panic.svg"));
    ASSERT_TRUE(panic.open(QIODevice::ReadOnly));
    const IconBundle bundle(IconDocument::fromJsonData(R"({"groups":[{"layers":[{"image-name":"panic.svg"}]}]})"),
                            {{"panic.svg", panic.readAll()}}, {});
    IconRenderer renderer(ictool, runner, temporary.path(), IconRenderer::standardCacheCapacity,
                          IconRenderer::standardCacheByteLimit);
    const RenderRequest request(Rendition::default_, 1024, 1, Tint::standard());
    try {
        renderer.render(bundle, request);
        FAIL() << "the render succeeded";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error.errorCase(), RenderingError::Case::toolFailed);
        EXPECT_NE(error.status(), 0);
    }
    EXPECT_FALSE(renderImage(bundle, request, renderer).has_value());
}

TEST_F(StandInRendererTest, ExportsRenderedImagesAndWallpapers) {
    const IconExporter exporter(ictool, runner);
    const ExportPlan plan("Book", {Rendition::default_, Rendition::tintedDark},
                          {ExportSize::homeScreen, ExportSize::wallpaperWide});
    const QStringList placed = exporter.exportIcon(*bookplayer, plan, Tint::standard(), ExportBackdrop::black(),
                                                   temporary.filePath("out"), [](const IconExporter::Progress &) {});
    ASSERT_EQ(placed.size(), 22);
    EXPECT_EQ(QImage(temporary.filePath("out/Book-iOS-Default-83.5x83.5@2x.png")).size(), QSize(167, 167));
    EXPECT_EQ(QImage(temporary.filePath("out/Book-iOS-TintedDark-Wallpaper-3840x2160.png")).size(), QSize(3840, 2160));
}

} // namespace
} // namespace vorla
