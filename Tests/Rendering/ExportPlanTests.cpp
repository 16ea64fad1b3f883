/*
 * Checks the planning of an export: which sizes exist, which files a choice of renditions and
 * sizes gives, what they are called and how many renders they need. The size tests pin names,
 * labels and pixel counts, on which the plan tests then build. A plan turns each rendition and
 * size into files, then merges files with the same rendition and pixel count into one render.
 * Wallpapers add a step each on top of the renders. Everything is computed from values, without
 * running a tool.
 */
#include "Rendering/ExportPlan.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

QStringList namesOf(const QStringList &stems, const QString &prefix) {
    QStringList names;
    for (const QString &stem : stems)
        names.append(prefix + stem + ".png");
    return names;
}

TEST(ExportSizeTest, SizesKeepTheirOrderNamesAndImages) {
    struct Row {
        ExportSize size;
        const char *raw;
        std::optional<qint64> scale;
        // Set for the two wallpapers only, as the size of the finished picture. The labels and
        // pixels of such a row describe the icon placed in it.
        std::optional<ExportFrame> frame;
        QStringList labels;
        QList<qint64> pixels;
    };
    // Rows must stand in the order of `allCases`, since both are walked by the same index. Pixels
    // are points times scale, so 83.5 at 2x gives 167. A wallpaper's icon is half the shorter
    // side: 2048 gives 1024 and 2160 gives 1080.
    const Row rows[] = {
        {ExportSize::x1, "1x", 1, std::nullopt, {"1024x1024@1x"}, {1024}},
        {ExportSize::x2, "2x", 2, std::nullopt, {"1024x1024@2x"}, {2048}},
        {ExportSize::x3, "3x", 3, std::nullopt, {"1024x1024@3x"}, {3072}},
        {ExportSize::x4, "4x", 4, std::nullopt, {"1024x1024@4x"}, {4096}},
        {ExportSize::x10, "10x", 10, std::nullopt, {"1024x1024@10x"}, {10240}},
        {ExportSize::homeScreen,
         "homeScreen",
         std::nullopt,
         std::nullopt,
         {"20x20@2x", "20x20@3x", "29x29@2x", "29x29@3x", "40x40@2x", "40x40@3x", "60x60@2x", "60x60@3x", "76x76@2x",
          "83.5x83.5@2x"},
         {40, 60, 58, 87, 80, 120, 120, 180, 152, 167}},
        {ExportSize::wallpaperSquare,
         "wallpaperSquare",
         std::nullopt,
         ExportFrame{2048, 2048},
         {"1024x1024@1x"},
         {1024}},
        {ExportSize::wallpaperWide, "wallpaperWide", std::nullopt, ExportFrame{3840, 2160}, {"1080x1080@1x"}, {1080}},
    };
    // Has to stop the test on a mismatch, because the loop reads `allCases` at each row's index.
    ASSERT_EQ(ExportSize::allCases().size(), std::size(rows));
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(ExportSize::allCases()[index], row.size);
        EXPECT_EQ(row.size.rawValue(), QLatin1String(row.raw));
        EXPECT_EQ(row.size.scale(), row.scale);
        EXPECT_EQ(row.size.frame(), row.frame);
        QStringList labels;
        QList<qint64> pixels;
        for (const ExportImageSize &image : row.size.images()) {
            labels.append(image.label());
            pixels.append(image.pixels());
        }
        EXPECT_EQ(labels, row.labels);
        EXPECT_EQ(pixels, row.pixels);
        // Both readers must lead back from the raw name to the same size.
        EXPECT_EQ(ExportSize::fromRawValue(QString::fromLatin1(row.raw)), row.size);
        EXPECT_EQ(ExportSize::fromName(QString::fromLatin1(row.raw)), row.size);
    }
    // `appStore` is another name for `x1` and not a size of its own, so it adds no row above.
    EXPECT_EQ(ExportSize(ExportSize::appStore), ExportSize::x1);
}

TEST(ExportSizeTest, OlderNamesReadOnlyByName) {
    struct Case {
        const char *text;
        std::optional<ExportSize> byRawValue;
        std::optional<ExportSize> byName;
    };
    // Only `fromName` knows the older names: "marketing4x" gives `x4` there and nothing by raw
    // value. Neither reader ignores case, so "1X" and "HomeScreen" are refused, as is empty text.
    const Case cases[] = {
        {"appStore", std::nullopt, ExportSize::x1},      {"marketing4x", std::nullopt, ExportSize::x4},
        {"marketing10x", std::nullopt, ExportSize::x10}, {"1X", std::nullopt, std::nullopt},
        {"HomeScreen", std::nullopt, std::nullopt},      {"", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExportSize::fromRawValue(QString::fromLatin1(c.text)), c.byRawValue);
        EXPECT_EQ(ExportSize::fromName(QString::fromLatin1(c.text)), c.byName);
    }
}

TEST(ExportImageSizeTest, PixelsRoundHalvesAwayFromZeroAndLabelsKeepFractions) {
    struct Case {
        ExportImageSize size;
        qint64 pixels;
        const char *label;
    };
    // Halves move away from zero in both directions: 0.25 at 2x is 0.5 and becomes 1, 2.5 becomes
    // 3 and -2.5 becomes -3. Labels show the size before rounding.
    const Case cases[] = {
        {{83.5, 2}, 167, "83.5x83.5@2x"}, {{0.25, 2}, 1, "0.25x0.25@2x"},       {{2.5, 1}, 3, "2.5x2.5@1x"},
        {{-2.5, 1}, -3, "-2.5x-2.5@1x"},  {{1024, 10}, 10240, "1024x1024@10x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.size.pixels(), c.pixels);
        EXPECT_EQ(c.size.label(), QLatin1String(c.label));
    }
    // Half of the shorter side, 3, is 1.5 and rounds up to 2.
    EXPECT_EQ((ExportFrame{100, 3}.iconPixels()), 2);
    EXPECT_EQ((ExportFrame{3840, 2160}.iconPixels()), 1080);
}

TEST(ExportPlanTest, StoresRenditionsInCaseOrderAndSizesWithoutRepeats) {
    // Renditions come in unordered, so the plan must sort them itself. Sizes keep the order given,
    // and the second `homeScreen` is dropped.
    const ExportPlan plan("Icon", {Rendition::tintedDark, Rendition::default_},
                          {ExportSize::homeScreen, ExportSize::x1, ExportSize::homeScreen});
    EXPECT_EQ(plan.renditions(), (QList<Rendition>{Rendition::default_, Rendition::tintedDark}));
    EXPECT_EQ(plan.sizes(), (QList<ExportSize>{ExportSize::homeScreen, ExportSize::x1}));
    EXPECT_EQ(plan.copyNumber(), std::nullopt);
}

TEST(ExportPlanTest, DefaultChoicesGiveTwentyTwoFilesFromTwentyRenders) {
    const ExportPlan plan("Icon", {Rendition::default_, Rendition::dark}, {ExportSize::x1, ExportSize::homeScreen});
    const QStringList stems = {"1024x1024@1x", "20x20@2x", "20x20@3x", "29x29@2x", "29x29@3x",    "40x40@2x",
                               "40x40@3x",     "60x60@2x", "60x60@3x", "76x76@2x", "83.5x83.5@2x"};
    // Eleven names per rendition make 22 files, with all of one rendition before the next.
    EXPECT_EQ(plan.fileNames(), namesOf(stems, "Icon-iOS-Default-") + namesOf(stems, "Icon-iOS-Dark-"));
    QList<ExportRender> expected;
    for (const Rendition rendition : {Rendition::default_, Rendition::dark}) {
        // Ten pixel counts for eleven files: 120 is needed by both 40x40@3x and 60x60@2x and
        // appears once, at its first place. Two renditions make 20 renders.
        for (const qint64 pixels : {1024, 40, 60, 58, 87, 80, 120, 180, 152, 167})
            expected.append({rendition, pixels});
    }
    EXPECT_EQ(plan.renders(), expected);
    EXPECT_EQ(plan.stepCount(), 20);
    EXPECT_FALSE(plan.isEmpty());
}

TEST(ExportPlanTest, WallpapersShareTheirIconRenderAndAddAStepEach) {
    const ExportPlan plan("Icon", {Rendition::default_}, {ExportSize::x1, ExportSize::wallpaperSquare});
    const QList<ExportFile> files = plan.files();
    ASSERT_EQ(files.size(), 2);
    // The name carries the size of the wallpaper, while the image size is that of the icon inside
    // it, 1024 at 1x.
    EXPECT_EQ(
        files[1],
        (ExportFile{
            "Icon-iOS-Default-Wallpaper-2048x2048.png", Rendition::default_, {1024, 1}, ExportFrame{2048, 2048}}));
    EXPECT_EQ(plan.renders(), (QList<ExportRender>{{Rendition::default_, 1024}}));
    // One shared render at 1024 pixels plus one step for composing the wallpaper.
    EXPECT_EQ(plan.stepCount(), 2);
}

TEST(ExportPlanTest, EmptyChoicesPlanNothing) {
    // Either choice being empty is enough to leave nothing to do.
    for (const ExportPlan &plan :
         {ExportPlan("Icon", {}, {ExportSize::x1}), ExportPlan("Icon", {Rendition::dark}, {})}) {
        EXPECT_TRUE(plan.isEmpty());
        EXPECT_TRUE(plan.renders().isEmpty());
        EXPECT_EQ(plan.stepCount(), 0);
    }
}

TEST(ExportPlanTest, NamesAreMadeSafeAndCarryTheCopyNumberBeforeTheExtension) {
    struct Case {
        QString iconName;
        std::optional<qint64> copyNumber;
        QStringList names;
    };
    const auto renditions = QSet<Rendition>{Rendition::default_, Rendition::dark, Rendition::tintedLight};
    // The copy number follows a blank and comes before ".png". The files run through the sizes
    // within a rendition before the next rendition starts.
    const Case cases[] = {
        {"Icon",
         std::nullopt,
         {"Icon-iOS-Default-1024x1024@1x.png", "Icon-iOS-Default-Wallpaper-3840x2160.png",
          "Icon-iOS-Dark-1024x1024@1x.png", "Icon-iOS-Dark-Wallpaper-3840x2160.png",
          "Icon-iOS-TintedLight-1024x1024@1x.png", "Icon-iOS-TintedLight-Wallpaper-3840x2160.png"}},
        {"Icon",
         2,
         {"Icon-iOS-Default-1024x1024@1x 2.png", "Icon-iOS-Default-Wallpaper-3840x2160 2.png",
          "Icon-iOS-Dark-1024x1024@1x 2.png", "Icon-iOS-Dark-Wallpaper-3840x2160 2.png",
          "Icon-iOS-TintedLight-1024x1024@1x 2.png", "Icon-iOS-TintedLight-Wallpaper-3840x2160 2.png"}},
    };
    for (const Case &c : cases) {
        ExportPlan plan(c.iconName, renditions, {ExportSize::x1, ExportSize::wallpaperWide});
        // Setting no number must leave the names without a suffix.
        plan.setCopyNumber(c.copyNumber);
        EXPECT_EQ(plan.fileNames(), c.names);
    }
    struct Prefix {
        QString iconName;
        QString prefix;
    };
    // Slashes and colons each become "-", so "../x" turns into "..-x" and can't name another
    // folder. Only a truly empty name falls back to "Icon"; two blanks are kept, as are dots and
    // accented letters.
    const Prefix prefixes[] = {{"A/B:C", "A-B-C-iOS-"},
                               {"", "Icon-iOS-"},
                               {"  ", "  -iOS-"},
                               {"../x", "..-x-iOS-"},
                               {"Ünï cödé.v2", "Ünï cödé.v2-iOS-"}};
    for (const Prefix &p : prefixes) {
        SCOPED_TRACE(p.iconName.toStdString());
        const ExportPlan plan(p.iconName, {Rendition::dark}, {ExportSize::x2});
        EXPECT_EQ(plan.fileNames(), QStringList{p.prefix + "Dark-1024x1024@2x.png"});
    }
}

TEST(ExportPlanTest, HomeScreenImagesOfEqualPixelsShareARender) {
    const ExportPlan plan("Icon", {Rendition::clearDark}, {ExportSize::homeScreen});
    EXPECT_EQ(plan.files().size(), 10);
    EXPECT_EQ(plan.renders().size(), 9);
    // Pixel counts in order of first use are 40, 60, 58, 87, 80, 120, which puts the shared render
    // at index 5.
    EXPECT_EQ(plan.renders().at(5), (ExportRender{Rendition::clearDark, 120}));
    EXPECT_EQ(plan.stepCount(), 9);
}

} // namespace
} // namespace vorla
