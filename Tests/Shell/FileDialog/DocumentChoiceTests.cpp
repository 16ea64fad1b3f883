/*
 * Checks how a path typed, picked or completed in a file dialog is turned into a decision, against
 * real files in a temporary folder. DocumentChoice::of and ofGoingInto take a purpose and a path
 * and answer with a step: choose and showFolder come with a path, refuse comes with a problem
 * worded for the user. startFolder and listingDenial are checked beside them: the one finds the
 * folder a dialog begins in, the other says why a folder can't be listed. The tests are mostly
 * tables of cases run in a loop, each traced by its purpose and path. The last one changes
 * permissions, so the order of its steps matters.
 */
#include "App/Shell/FileDialog/DocumentChoice.h"
#include "Platform/FileName.h"
#include "Support/NativeTree.h"
#include "Support/QtPrinters.h"
#include "Support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

using ChoicePurpose = DocumentChoice::Purpose;
using ChoiceStep = DocumentChoice::Step;

// A folder with a bundle (and a link to it), a plain folder, a file and a file posing as a bundle.
class DocumentChoiceTest : public testing::Test {
protected:
    // Folders come before files, as opening a file for writing does not make the folder it lies
    // in. The files are left empty, so what tells a bundle here is its name and layout: Flat.icon
    // has the extension but is a file, and Plain holds an icon.json but lacks the extension.
    void SetUp() override {
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("Health.icon/Assets")));
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("Plain")));
        for (const char *file : {"Health.icon/icon.json", "notes.txt", "Flat.icon", "Plain/icon.json"}) {
            QFile made(path(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        // Linked.icon is a symbolic link to the bundle. Opening it is expected to give the link's
        // own path, not that of Health.icon.
        ASSERT_TRUE(QFile::link(path("Health.icon"), path("Linked.icon")));
    }

    QString path(const char *name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_folder;
};

} // namespace

// Holds the same entries against different purposes. Health.icon is chosen for opening and saving
// but only leads to its parent when a folder is wanted; Flat.icon is refused for opening, yet
// accepted as a name to save to.
TEST_F(DocumentChoiceTest, EachPathMeansWhatItsPurposeMakesOfIt) {
    struct Case {
        ChoicePurpose purpose;
        const char *chosen;
        ChoiceStep step;
        const char *path; // for choose and showFolder; "" is the fixture folder itself
    };
    // Saving adds the extension just where it is lacking: "Copy" becomes "Copy.icon", while
    // "Plain/Copy.icon" stays as typed. The folder to save in must exist already, so "Fresh/Copy"
    // is refused, and it may not lie inside a bundle.
    const Case cases[] = {
        // Opening: a bundle, or its icon.json, is opened; a folder is shown.
        {ChoicePurpose::open, "Health.icon", ChoiceStep::choose, "Health.icon"},
        {ChoicePurpose::open, "Health.icon/icon.json", ChoiceStep::choose, "Health.icon"},
        {ChoicePurpose::open, "Linked.icon", ChoiceStep::choose, "Linked.icon"},
        {ChoicePurpose::open, "Plain", ChoiceStep::showFolder, "Plain"},
        {ChoicePurpose::open, "Plain/icon.json", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::open, "Health.icon/Assets", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::open, "Flat.icon", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::open, "notes.txt", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::open, "Missing", ChoiceStep::refuse, nullptr},
        // Saving: a bundle is saved over; a folder is shown; any other name gets its extension.
        {ChoicePurpose::save, "Health.icon", ChoiceStep::choose, "Health.icon"},
        {ChoicePurpose::save, "Health.icon/icon.json", ChoiceStep::choose, "Health.icon"},
        {ChoicePurpose::save, "Plain", ChoiceStep::showFolder, "Plain"},
        {ChoicePurpose::save, "Copy", ChoiceStep::choose, "Copy.icon"},
        {ChoicePurpose::save, "Plain/Copy.icon", ChoiceStep::choose, "Plain/Copy.icon"},
        {ChoicePurpose::save, "Flat.icon", ChoiceStep::choose, "Flat.icon"},
        {ChoicePurpose::save, "Fresh/Copy", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::save, "Health.icon/Assets/Copy", ChoiceStep::refuse, nullptr},
        // Choosing a folder: a folder is chosen; a bundle is no folder, its own folder is shown.
        {ChoicePurpose::chooseFolder, "Plain", ChoiceStep::choose, "Plain"},
        {ChoicePurpose::chooseFolder, "Health.icon", ChoiceStep::showFolder, ""},
        {ChoicePurpose::chooseFolder, "Health.icon/icon.json", ChoiceStep::showFolder, ""},
        {ChoicePurpose::chooseFolder, "Health.icon/Assets", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::chooseFolder, "notes.txt", ChoiceStep::refuse, nullptr},
        {ChoicePurpose::chooseFolder, "Missing", ChoiceStep::refuse, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.purpose)) + " " + c.chosen);
        const DocumentChoice choice = DocumentChoice::of(c.purpose, path(c.chosen));
        EXPECT_EQ(choice.step, c.step);
        // A refusal has a null path in the table, so only its message is looked at. Comparing
        // paths here would turn the null into an empty name and expect the fixture folder.
        if (c.step == ChoiceStep::refuse) {
            EXPECT_FALSE(choice.problem.isEmpty());
        } else {
            EXPECT_EQ(choice.path, QDir::cleanPath(path(c.path)));
        }
    }
}

// The name quoted is the part that stands in the way, not always the last one: "Fresh/Copy" names
// "Fresh", and a path inside a bundle names both the inner folder and the bundle.
TEST_F(DocumentChoiceTest, RefusalsNameWhatWasChosen) {
    EXPECT_EQ(DocumentChoice::of(ChoicePurpose::save, path("Fresh/Copy")).problem, "There is no folder “Fresh”.");
    EXPECT_EQ(DocumentChoice::of(ChoicePurpose::open, path("notes.txt")).problem, "“notes.txt” is not an icon.");
    EXPECT_EQ(DocumentChoice::of(ChoicePurpose::chooseFolder, path("Missing")).problem,
              "There is nothing named “Missing” there.");
    EXPECT_EQ(DocumentChoice::of(ChoicePurpose::open, path("Health.icon/Assets")).problem,
              "“Assets” is inside the icon “Health.icon”.");
}

TEST_F(DocumentChoiceTest, TheDialogStartsInTheNearestFolderItCanList) {
    // The byte 0xE9 on its own is not valid UTF-8, so the folder is made with the native call from
    // raw bytes instead of through a QString.
    const QByteArray native = QFile::encodeName(m_folder.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(native.constData(), 0755), 0);
    struct Case {
        QString wanted;
        QString shown;
    };
    // The search climbs until a folder will do: "Plain/gone/deeper" drops two missing parts and
    // ends at Plain, and "Health.icon/Assets" climbs out of the bundle altogether. An empty or
    // relative path gives nothing to climb from and falls back to the home folder.
    const Case cases[] = {
        {path("Plain"), path("Plain")},
        {path("Plain/gone/deeper"), path("Plain")},
        {path("Health.icon"), m_folder.path()},
        {path("Health.icon/Assets"), m_folder.path()},
        // Listed by its bytes.
        {FileName::decode(native), FileName::decode(native)},
        {QString(), QDir::homePath()},
        {QStringLiteral("relative/folder"), QDir::homePath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        EXPECT_EQ(DocumentChoice::startFolder(c.wanted), c.shown);
    }
}

// Differs from a typed path in one case of the table: for chooseFolder, of() chooses "Plain",
// whereas ofGoingInto() shows it, so that the user can go on deeper.
TEST_F(DocumentChoiceTest, ACompletedFolderIsGoneIntoWhateverThePurpose) {
    struct Case {
        ChoicePurpose purpose;
        const char *completed;
        ChoiceStep step;
        const char *path; // "" is the fixture folder itself
    };
    const Case cases[] = {
        {ChoicePurpose::chooseFolder, "Plain", ChoiceStep::showFolder, "Plain"},
        {ChoicePurpose::open, "Plain", ChoiceStep::showFolder, "Plain"},
        {ChoicePurpose::save, "Plain", ChoiceStep::showFolder, "Plain"},
        // Anything else means what it means typed.
        {ChoicePurpose::chooseFolder, "Health.icon", ChoiceStep::showFolder, ""},
        {ChoicePurpose::open, "Health.icon", ChoiceStep::choose, "Health.icon"},
        {ChoicePurpose::save, "Health.icon", ChoiceStep::choose, "Health.icon"},
        {ChoicePurpose::chooseFolder, "notes.txt", ChoiceStep::refuse, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.purpose)) + " " + c.completed);
        const DocumentChoice choice = DocumentChoice::ofGoingInto(c.purpose, path(c.completed));
        EXPECT_EQ(choice.step, c.step);
        // Only the refused case has a null path. The empty string is not null, so the case that
        // expects the fixture folder is still compared.
        if (c.path) {
            EXPECT_EQ(choice.path, QDir::cleanPath(path(c.path)));
        }
    }
}

// A folder the user may not look into at all, and one they may pass through but not list.
TEST_F(DocumentChoiceTest, AFolderTheUserMayNotSeeIntoIsSaidToBeOne) {
    // All entries are made while both folders still have their usual permissions; once the modes
    // are lowered below, nothing could be added to Closed.
    for (const char *folder : {"Closed/Inside.icon", "Closed/Sub", "Unlisted/Known.icon"})
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
    for (const char *file : {"Closed/Inside.icon/icon.json", "Unlisted/Known.icon/icon.json"})
        ASSERT_TRUE(QFile(path(file)).open(QIODevice::WriteOnly));
    const QByteArray closed = QFile::encodeName(path("Closed"));
    const QByteArray unlisted = QFile::encodeName(path("Unlisted"));
    std::optional<test::UnprivilegedFileAccess> unprivileged;
    // Root passes permission checks whatever the mode, so as root the test hands the folder over
    // and carries on with an unprivileged user's file access. Declared before the guard below,
    // this access is still in force when the guard restores the modes.
    if (::geteuid() == 0) {
        ASSERT_TRUE(test::giveToUnprivilegedUser(m_folder.path()));
        unprivileged.emplace();
    }
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    // Mode 0311 leaves the owner write and search but no read: a known name inside can be reached,
    // while the names can't be listed. Mode 0 above denies both.
    ASSERT_EQ(::chmod(unlisted.constData(), 0311), 0);
    // Set before the skips and checks that may leave the test early, so the modes are restored on
    // each way out and the temporary folder can be emptied and removed.
    const auto reopen = qScopeGuard([&] {
        ::chmod(closed.constData(), 0755);
        ::chmod(unlisted.constData(), 0755);
    });
    // AT_EACCESS asks for the effective user, the one file access goes by; without it the call
    // would answer for the real user. If Unlisted can still be read, the refusals expected below
    // could not occur.
    if (::faccessat(AT_FDCWD, unlisted.constData(), R_OK, AT_EACCESS) == 0)
        GTEST_SKIP() << "file permissions do not apply to this process";
    if (::faccessat(AT_FDCWD, QFile::encodeName(m_folder.path()).constData(), R_OK | X_OK, AT_EACCESS) != 0)
        GTEST_SKIP() << "the temporary folder is out of the unprivileged user's reach";

    const QString closedText = "You don't have permission to see what is in the folder “Closed”.";
    const QString unlistedText = "You don't have permission to see what is in the folder “Unlisted”.";
    struct Case {
        ChoicePurpose purpose;
        const char *chosen;
        QString problem; // none: not refused
    };
    // What can be said depends on the search permission. In Unlisted a missing "New" can be looked
    // up and reported as missing; in Closed nothing can be looked up, so the closed folder itself
    // is named, even for "Closed/Sub/Deeper/Logo.icon", three levels below it.
    const Case cases[] = {
        {ChoicePurpose::open, "Closed/Inside.icon", closedText},
        {ChoicePurpose::open, "Closed/Inside.icon/icon.json", closedText},
        {ChoicePurpose::open, "Closed", closedText},
        {ChoicePurpose::save, "Closed", closedText},
        {ChoicePurpose::chooseFolder, "Closed/Sub", closedText},
        // However deep a typed path goes, the folder closed on the way is named; in it, saving is the save's business.
        {ChoicePurpose::save, "Closed/Sub/Logo", closedText},
        {ChoicePurpose::save, "Closed/Sub/Deeper/Logo.icon", closedText},
        {ChoicePurpose::save, "Closed/Logo", QString()},
        {ChoicePurpose::save, "Unlisted/New/Logo", "There is no folder “New”."},
        {ChoicePurpose::open, "Unlisted", unlistedText},
        // What the user may pass through to is reached.
        {ChoicePurpose::open, "Unlisted/Known.icon", QString()},
        {ChoicePurpose::open, "Missing.icon", "There is nothing named “Missing.icon” there."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.purpose)) + " " + c.chosen);
        const DocumentChoice choice = DocumentChoice::of(c.purpose, path(c.chosen));
        // A null QString equals an empty one, so cases without a problem match a choice whose
        // message is empty. The next check ties the two together: a message is there exactly when
        // the step is refuse.
        EXPECT_EQ(choice.problem, c.problem);
        EXPECT_EQ(choice.step == ChoiceStep::refuse, !c.problem.isEmpty());
    }
    // Choosing it as the folder to move into is the move's business; going into it from a completion is refused.
    EXPECT_EQ(DocumentChoice::of(ChoicePurpose::chooseFolder, path("Closed")).step, ChoiceStep::choose);
    EXPECT_EQ(DocumentChoice::ofGoingInto(ChoicePurpose::chooseFolder, path("Closed")).problem, closedText);
    EXPECT_EQ(DocumentChoice::listingDenial(path("Unlisted")), unlistedText);
    // A folder that can be listed yields no text at all, not an empty one.
    EXPECT_EQ(DocumentChoice::listingDenial(path("Plain")), std::nullopt);
    // Existing is not enough to start in: Closed/Sub can't be reached and Closed can't be listed,
    // so the search ends at the fixture folder. Unlisted is passed over too, though it can be
    // searched.
    EXPECT_EQ(DocumentChoice::startFolder(path("Closed/Sub")), m_folder.path());
    EXPECT_EQ(DocumentChoice::startFolder(path("Unlisted")), m_folder.path());
}
