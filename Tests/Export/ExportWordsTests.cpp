/*
 * Checks the sentences and button titles shown around an export: the plan's summary, the question
 * about files already there, the text of each size, and the banner's progress and result. Each
 * test is mostly a table of inputs with the complete expected text, so any change of wording has
 * to be made here too. The counts come from the plan or the arguments, and the tables cover zero,
 * one and many because the wording changes between them.
 */
#include "App/Export/ExportWords.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// One plan, given by its renditions and sizes, with the summary and the button title expected for
// it.
struct PlanCase {
    QSet<Rendition> renditions;
    QList<ExportSize> sizes;
    const char *summary;
    const char *title;
};

TEST(ExportWordsPlan, CountsTheFilesThePlanWrites) {
    // The count is renditions times the files per size, where homeScreen stands for ten files and
    // each other size for one. Two renditions at x1 and homeScreen give 2 × (1 + 10) = 22; all six
    // at all eight sizes give 6 × (7 + 10) = 102. With no renditions or no sizes the count is 0,
    // and the title drops both the number and the ellipsis.
    const PlanCase cases[] = {
        {{}, {ExportSize::x1}, "Export 0 images of \u201CWeather\u201D", "Export"},
        {{Rendition::dark}, {}, "Export 0 images of \u201CWeather\u201D", "Export"},
        {{Rendition::dark}, {ExportSize::x1}, "Export 1 image of \u201CWeather\u201D", "Export 1 File\u2026"},
        {{Rendition::dark}, {ExportSize::wallpaperWide}, "Export 1 image of \u201CWeather\u201D", "Export 1 File\u2026"},
        {{Rendition::default_, Rendition::dark},
         {ExportSize::x1, ExportSize::homeScreen},
         "Export 22 images of \u201CWeather\u201D",
         "Export 22 Files\u2026"},
        {{Rendition::default_, Rendition::dark, Rendition::clearLight, Rendition::clearDark, Rendition::tintedLight,
          Rendition::tintedDark},
         {ExportSize::x1, ExportSize::x2, ExportSize::x3, ExportSize::x4, ExportSize::x10, ExportSize::homeScreen,
          ExportSize::wallpaperSquare, ExportSize::wallpaperWide},
         "Export 102 images of \u201CWeather\u201D",
         "Export 102 Files\u2026"},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.title);
        const ExportPlan plan(QStringLiteral("Weather"), c.renditions, c.sizes);
        // The expected texts hold characters beyond ASCII, such as curly quotes, so they are read
        // as UTF-8.
        EXPECT_EQ(ExportWords::summary(plan), QString::fromUtf8(c.summary));
        EXPECT_EQ(ExportWords::exportTitle(plan), QString::fromUtf8(c.title));
    }
}

TEST(ExportWordsReplacing, NamesTheOneFileOrCountsThemAndNamesTheFolderLast) {
    // A single file is named, more are counted by the length of the list: twelve entries of the
    // same name still count as 12. Of the folder only the last path component appears.
    const struct {
        QStringList existing;
        const char *folder;
        const char *message;
    } cases[] = {
        {{QStringLiteral("Weather-iOS-Default-1024x1024@1x.png")},
         "/home/user/Exports",
         "\u201CWeather-iOS-Default-1024x1024@1x.png\u201D is already in \u201CExports\u201D."},
        // A trailing slash still names the folder, not an empty last component.
        {{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")},
         "/home/user/Icons ready/",
         "3 of these files are already in \u201CIcons ready\u201D."},
        {QStringList(12, QStringLiteral("x.png")), "/tmp/out", "12 of these files are already in \u201Cout\u201D."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ExportWords::alreadyThere(c.existing, QString::fromUtf8(c.folder)), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(ExportWords::replaceOrKeepBoth(),
              QStringLiteral("Replace them, or keep both: the new ones get a number, as file managers number their "
                             "copies. Other files in the folder stay as they are."));
}

// One size with its short title, the detail beside it and the longer help text.
struct SizeCase {
    ExportSize size;
    const char *title;
    const char *detail;
    const char *help;
};

TEST(ExportWordsSize, TitleDetailAndHelpOfEverySize) {
    // The plain sizes are multiples of 1024 px, so 3× reads 3072 px and 10× reads 10240 px. Only
    // 1× mentions the App Store.
    const SizeCase cases[] = {
        {ExportSize::x1, "1\u00D7", "App Store, 1024 px", "1024 px, the size the App Store asks for"},
        {ExportSize::x2, "2\u00D7", "2048 px", "2048 px, for presentations"},
        {ExportSize::x3, "3\u00D7", "3072 px", "3072 px, for presentations"},
        {ExportSize::x4, "4\u00D7", "4096 px", "4096 px, for presentations"},
        {ExportSize::x10, "10\u00D7", "10240 px", "10240 px, for presentations: about 30 seconds and 200 MB each"},
        {ExportSize::homeScreen, "iOS Sizes", "40\u2013180 px",
         "The ten sizes iPhone and iPad show the icon at: home screen, Spotlight, Settings, notifications. For "
         "mockups; Xcode doesn't need them, it takes the .icon file"},
        {ExportSize::wallpaperSquare, "On Wallpaper", "2048 px",
         "The icon on the canvas's wallpaper (or its plain color), 2048 px square: for posts and promo tiles"},
        {ExportSize::wallpaperWide, "On Wallpaper 16:9", "3840 px",
         "The icon on the canvas's wallpaper (or its plain color), 3840 \u00D7 2160: for slides and video"},
    };
    // Ties the table to the list of sizes: a newly added size fails here until it gets a row. Only
    // the number is compared, not which sizes the rows hold.
    ASSERT_EQ(std::size(cases), ExportSize::allCases().size());
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.size.rawValue().toStdString());
        EXPECT_EQ(ExportWords::title(c.size), QString::fromUtf8(c.title));
        EXPECT_EQ(ExportWords::detail(c.size), QString::fromUtf8(c.detail));
        EXPECT_EQ(ExportWords::help(c.size), QString::fromUtf8(c.help));
    }
}

TEST(ExportWordsBanner, StepUnderWayNeverPassesTheTotal) {
    // The step is completed plus one, capped at the total: 3 of 12 gives 4, while 12 of 12 stays
    // at 12. With a total of 0 the cap gives 0, not "1 of 0".
    const struct {
        qint64 completed;
        qint64 total;
        const char *text;
    } cases[] = {
        {0, 12, "Exporting 1 of 12"}, {3, 12, "Exporting 4 of 12"}, {11, 12, "Exporting 12 of 12"},
        {12, 12, "Exporting 12 of 12"}, {0, 0, "Exporting 0 of 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExportWords::progress(c.completed, c.total), QLatin1String(c.text));
    }
}

TEST(ExportWordsBanner, FileCount) {
    // Only exactly one file takes the singular; zero takes the plural.
    EXPECT_EQ(ExportWords::exported(0), QStringLiteral("Exported 0 files"));
    EXPECT_EQ(ExportWords::exported(1), QStringLiteral("Exported 1 file"));
    EXPECT_EQ(ExportWords::exported(22), QStringLiteral("Exported 22 files"));
}

} // namespace
} // namespace vorla
