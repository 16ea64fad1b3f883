/*
 * Checks the two texts in which export settings are stored: the chosen renditions and sizes, and
 * the export folder of each document. Reading is lenient about single names or entries and drops
 * what it can't use, while writing gives one settled form, so most checks read a text and compare
 * what is written back. The editing tests apply changes in sequence and compare the stored text
 * after each one. The last test sends both texts through a settings file.
 */
#include "App/Export/ExportChoices.h"
#include "App/Export/ExportFolders.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vorla {
namespace {

// A null result means the text could not be read at all, which differs from ";", a valid text with
// nothing chosen.
struct ChoicesCase {
    const char *text;
    // The text the read choices write back; null when the text reads as none.
    const char *written;
};

// The first semicolon splits renditions from sizes; without one nothing is read, and anything
// after a second one is ignored. Renditions are written in a fixed order whatever order they came
// in, while sizes keep theirs. Repeated sizes count once, at their first place. Older-looking
// names are mapped before that check: appStore becomes 1x, so "1x,1x,appStore,2x" leaves "1x,2x".
// Names are case-sensitive, and unknown or empty ones are dropped.
const ChoicesCase choicesCases[] = {
    {"Default,Dark;1x,homeScreen", "Default,Dark;1x,homeScreen"},
    {"Dark,Default;homeScreen,1x", "Default,Dark;homeScreen,1x"},
    {"Default;appStore,marketing4x,marketing10x", "Default;1x,4x,10x"},
    {"Default;1x,1x,appStore,2x", "Default;1x,2x"},
    {"default,DARK;1x", ";1x"},
    {"Default;1x;extra", "Default;1x"},
    {";", ";"},
    {"a;", ";"},
    {"Dark,,Default;,wallpaperWide,", "Default,Dark;wallpaperWide"},
    {"TintedDark,ClearLight,Nope;3x,\x01,wallpaperSquare", "ClearLight,TintedDark;3x,wallpaperSquare"},
    {"Default,Dark", nullptr},
    {"", nullptr},
};

TEST(ExportChoicesText, ReadsAndWritesTheCaseTable) {
    for (const ChoicesCase &c : choicesCases) {
        SCOPED_TRACE(c.text);
        const std::optional<ExportChoices> read = ExportChoices::fromRawValue(QString::fromLatin1(c.text));
        // This stops the test on a mismatch, so the text below is compared only when both sides
        // have one.
        ASSERT_EQ(read.has_value(), c.written != nullptr);
        if (read) {
            EXPECT_EQ(read->rawValue(), QLatin1String(c.written));
        }
    }
}

TEST(ExportChoicesText, DefaultsAndEquality) {
    EXPECT_EQ(ExportChoices().rawValue(), QStringLiteral("Default,Dark;1x,homeScreen"));
    ExportChoices swapped;
    swapped.sizes = {ExportSize::homeScreen, ExportSize::x1};
    EXPECT_NE(swapped, ExportChoices()) << "the order of sizes counts";
    // Sizes are left out here and take their default, and the renditions form a set, so their
    // order makes no difference. Giving both lists as empty, as below, does not bring the defaults
    // back.
    EXPECT_EQ(ExportChoices{QSet<Rendition>({Rendition::dark, Rendition::default_})}, ExportChoices());
    EXPECT_EQ((ExportChoices{{}, {}}).rawValue(), QStringLiteral(";"));
}

TEST(ExportChoicesText, MegabytesOfGarbageReadQuietly) {
    // Two million empty names come before the one valid rendition, and the size part is a single
    // unknown name a million characters long. Both kinds must be dropped without losing Dark.
    const QString garbage = QString(2'000'000, QLatin1Char(',')) + QStringLiteral("Dark;") +
                            QString(1'000'000, QChar(0x1F));
    const std::optional<ExportChoices> read = ExportChoices::fromRawValue(garbage);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rawValue(), QStringLiteral("Dark;"));
}

// One edit of the choices as the export section makes it, and the stored text after it.
struct EditStep {
    std::function<void(ExportChoices &)> edit;
    const char *after;
};

// The steps build on each other: each expected text is the state after that step and the start of
// the next.
struct EditSequence {
    const char *name;
    const char *start;
    std::vector<EditStep> steps;
};

TEST(ExportChoicesEditing, SequencesOfSectionEdits) {
    const auto add = [](ExportChoices &choices) { choices.addSize(); };
    // The size is captured by value because the returned function runs long after this call has
    // ended; a reference to the parameter would dangle.
    const auto remove = [](ExportSize size) { return [size](ExportChoices &choices) { choices.remove(size); }; };
    const auto choose = [](ExportSize current, ExportSize replacement) {
        return [current, replacement](ExportChoices &choices) { choices.choose(current, replacement); };
    };
    const auto toggle = [](Rendition rendition) {
        return [rendition](ExportChoices &choices) { choices.toggle(rendition); };
    };
    // Adding appends the first missing size in the fixed order, so with 1x and homeScreen taken it
    // gives 2x and then 3x, and with all eight taken it does nothing. Choosing has no effect when
    // the replacement is already taken or the current size isn't chosen. Removing an absent size
    // is harmless too, and both lists may become empty.
    const EditSequence sequences[] = {
        {"Add Size takes the first missing size", "Default,Dark;1x,homeScreen",
         {{add, "Default,Dark;1x,homeScreen,2x"}, {add, "Default,Dark;1x,homeScreen,2x,3x"}}},
        {"a removed size comes back at the end", "Default;1x,2x,3x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide",
         {{add, "Default;1x,2x,3x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide"},
          {remove(ExportSize::x3), "Default;1x,2x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide"},
          {add, "Default;1x,2x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide,3x"}}},
        {"choosing replaces in place, never onto a taken size", "Default;1x,homeScreen,4x",
         {{choose(ExportSize::homeScreen, ExportSize::wallpaperWide), "Default;1x,wallpaperWide,4x"},
          {choose(ExportSize::wallpaperWide, ExportSize::x1), "Default;1x,wallpaperWide,4x"},
          {choose(ExportSize::x2, ExportSize::x3), "Default;1x,wallpaperWide,4x"},
          {choose(ExportSize::x1, ExportSize::x1), "Default;1x,wallpaperWide,4x"}}},
        {"the last size and the last rendition can go", "Dark;homeScreen",
         {{remove(ExportSize::homeScreen), "Dark;"},
          {remove(ExportSize::homeScreen), "Dark;"},
          {toggle(Rendition::dark), ";"},
          {add, ";1x"},
          {toggle(Rendition::tintedDark), "TintedDark;1x"},
          {toggle(Rendition::default_), "Default,TintedDark;1x"}}},
    };
    for (const EditSequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ExportChoices choices = *ExportChoices::fromRawValue(QString::fromLatin1(sequence.start));
        for (const EditStep &step : sequence.steps) {
            step.edit(choices);
            EXPECT_EQ(choices.rawValue(), QLatin1String(step.after));
        }
    }
}

TEST(ExportChoicesEditing, TakenSizesAndWhetherOneCanBeAdded) {
    ExportChoices choices = *ExportChoices::fromRawValue(u"Default;1x,homeScreen,wallpaperSquare");
    // A size's own entry is not counted as taken, so of the three chosen sizes two remain.
    EXPECT_EQ(choices.taken(ExportSize::homeScreen), (QSet<ExportSize>{ExportSize::x1, ExportSize::wallpaperSquare}));
    EXPECT_EQ(choices.taken(ExportSize::x2).size(), 3) << "a size not chosen takes every chosen one";
    EXPECT_TRUE(choices.canAddSize());
    // Three sizes plus five additions make eight, the full set, after which nothing can be added.
    for (int added = 0; added < 5; ++added)
        choices.addSize();
    EXPECT_EQ(choices.sizes.size(), 8);
    EXPECT_FALSE(choices.canAddSize());
}

// In the folder text this character stands between a document's path and its folder, and the one
// below stands between entries.
const QChar unit(0x1F);
const QChar record(0x1E);

TEST(ExportFoldersText, ReadsOnlyTwoPartEntriesAndTheLastDuplicateWins) {
    // The entries in order are /a.icon with /out, /a.icon again with /out2, an empty one, /b.icon
    // with an empty folder, /c.icon with no separator and /d.icon with three parts. Only the paths
    // /a.icon and /b.icon survive.
    const QString text = QStringLiteral("/a.icon") + unit + QStringLiteral("/out") + record + QStringLiteral("/a.icon") +
                         unit + QStringLiteral("/out2") + record + record + QStringLiteral("/b.icon") + unit + record +
                         QStringLiteral("/c.icon") + record + QStringLiteral("/d.icon") + unit + QStringLiteral("x") +
                         unit + QStringLiteral("y");
    const ExportFolders folders = ExportFolders::fromRawValue(text);
    EXPECT_EQ(folders.folders.size(), 2);
    EXPECT_EQ(folders.folder(QStringLiteral("/a.icon")), QStringLiteral("/out2"));
    // The lookup returns an optional, so a stored empty folder compares equal to an empty string,
    // while a missing entry has no value.
    EXPECT_EQ(folders.folder(QStringLiteral("/b.icon")), QString()) << "an empty folder is kept";
    EXPECT_FALSE(folders.folder(QStringLiteral("/c.icon")));
    EXPECT_FALSE(folders.folder(QStringLiteral("/d.icon")));
    EXPECT_TRUE(ExportFolders::fromRawValue(QString()).folders.isEmpty());
}

TEST(ExportFoldersText, WritesWhatReadsBack) {
    ExportFolders folders;
    folders.folders.insert(QStringLiteral("/Users/me/Weather.icon"), QStringLiteral("/Users/me/Exports"));
    // Semicolons and commas separate parts in the choices text but are ordinary characters here,
    // as are spaces and letters outside ASCII.
    folders.folders.insert(QStringLiteral("/tmp/Ä ö.icon"), QStringLiteral("/tmp/out; with, marks"));
    EXPECT_EQ(ExportFolders::fromRawValue(folders.rawValue()), folders);
    EXPECT_EQ(ExportFolders::fromRawValue(folders.rawValue()).folders, folders.folders);
}

// A renamed or moved document keeps its folder under its new path alone; one without a folder leaves none at its new
// path, where another document's may have been.
TEST(ExportFoldersText, AMovedDocumentTakesItsFolderAlongAndOnlyItsOwn) {
    const ExportFolders before{{{QStringLiteral("/a.icon"), QStringLiteral("/out")},
                                {QStringLiteral("/gone.icon"), QStringLiteral("/old")},
                                {QStringLiteral("/c.icon"), QStringLiteral("/kept")}}};
    ExportFolders moved = before;
    moved.move(QStringLiteral("/a.icon"), QStringLiteral("/b/A.icon"));
    EXPECT_EQ(moved, (ExportFolders{{{QStringLiteral("/b/A.icon"), QStringLiteral("/out")},
                                     {QStringLiteral("/gone.icon"), QStringLiteral("/old")},
                                     {QStringLiteral("/c.icon"), QStringLiteral("/kept")}}}));
    // Starting again from the first state keeps this case independent of the move above.
    moved = before;
    moved.move(QStringLiteral("/new.icon"), QStringLiteral("/gone.icon"));
    EXPECT_EQ(moved, (ExportFolders{{{QStringLiteral("/a.icon"), QStringLiteral("/out")},
                                     {QStringLiteral("/c.icon"), QStringLiteral("/kept")}}}));
}

TEST(ExportSettingsFile, BothTextsSurviveASettingsFile) {
    QTemporaryDir folder;
    ExportChoices choices{{Rendition::tintedDark}, {ExportSize::wallpaperWide, ExportSize::x2}};
    ExportFolders folders;
    folders.folders.insert(QStringLiteral("/a.icon"), QStringLiteral("/out"));
    folders.folders.insert(QStringLiteral("/b.icon"), QString());
    const QString path = folder.filePath(QStringLiteral("settings.conf"));
    {
        // The inner scope destroys the writing object, which saves its values to the file, before
        // the second object reads them.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("exportChoices"), choices.rawValue());
        settings.setValue(QStringLiteral("exportFolders"), folders.rawValue());
    }
    const QSettings settings(path, QSettings::IniFormat);
    // Commas and semicolons have a meaning of their own in INI files, and the folder text also
    // holds control characters, so this shows that each value comes back as one unchanged string.
    EXPECT_EQ(ExportChoices::fromRawValue(settings.value(QStringLiteral("exportChoices")).toString()), choices);
    EXPECT_EQ(ExportFolders::fromRawValue(settings.value(QStringLiteral("exportFolders")).toString()), folders);
}

} // namespace
} // namespace vorla
