/*
 * Checks which rows a folder model shows once a listing has finished. The fixture builds a small
 * tree in a temporary directory; each test calls list() on folders in it, waits through
 * listedWithin() until the model reports the listing done, and compares the name column. Filters
 * are set before list() is called.
 */
#include "App/Shell/FileDialog/FolderModel.h"
#include "Support/StuckMount.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

class FolderModelTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *folder : {"A/FromA", "B/FromB", "B/Health.icon", "B/.hidden", "Stuck/Deep"})
            ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
        for (const char *file : {"B/photo.PNG", "B/notes.txt"})
            ASSERT_TRUE(QFile(path(file)).open(QIODevice::WriteOnly));
    }
    QString path(const char *name) const { return QDir::cleanPath(m_folder.filePath(QString::fromUtf8(name))); }

    static QStringList names(const FolderModel &model) {
        QStringList found;
        for (int row = 0; row < model.rowCount(); ++row)
            found.append(model.index(row, FolderModel::nameColumn).data().toString());
        return found;
    }
    static bool listedWithin(const FolderModel &model) {
        // Waiting runs the event loop, and gives up with false after 5 seconds.
        return QTest::qWaitFor([&] { return model.isListed(); }, 5000);
    }

    QTemporaryDir m_folder;
};

} // namespace

// A reading that comes after another folder was asked for is dropped: the rows are those of the folder asked last.
TEST_F(FolderModelTest, AReadingThatComesLateForAFolderNoLongerAskedForIsDropped) {
    FolderModel model;
    {
        // Leaving this block destroys the stuck mount while the model still lives, so the first
        // reading can come in after A is already shown.
        test::StuckMount stuck(path("Stuck"));
        model.list(path("Stuck"));
        model.list(path("A"));
        ASSERT_TRUE(listedWithin(model));
        EXPECT_EQ(names(model), QStringList{"FromA"});
        EXPECT_GE(stuck.listingsAsked(), 1);
    }
    // The stuck reading has been let go and comes now.
    QTest::qWait(100);
    EXPECT_EQ(model.folder(), path("A"));
    EXPECT_EQ(names(model), QStringList{"FromA"});
}

TEST_F(FolderModelTest, ShowsFoldersFirstAndLeavesOutWhatItsPurposeDoesNotList) {
    // Patterns do not hold back folders or bundles: FromB and Health.icon show under "*.png" too.
    // Matching ignores case, so that pattern also takes photo.PNG. Health.icon is a folder on
    // disk, yet foldersOnly leaves it out and keeps just FromB.
    const struct {
        const char *purpose;
        QStringList patterns;
        bool foldersOnly;
        bool hidden;
        QStringList shown;
    } cases[] = {
        {"bundles", {"*.icon"}, false, false, {"FromB", "Health.icon"}},
        {"pictures", {"*.png"}, false, false, {"FromB", "Health.icon", "photo.PNG"}},
        {"everything", {}, false, true, {".hidden", "FromB", "Health.icon", "notes.txt", "photo.PNG"}},
        {"folders", {}, true, false, {"FromB"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.purpose);
        FolderModel model;
        model.setNameFilters(c.patterns);
        model.setFoldersOnly(c.foldersOnly);
        model.setShowsHidden(c.hidden);
        model.list(path("B"));
        ASSERT_TRUE(listedWithin(model));
        EXPECT_EQ(names(model), c.shown);
        const QModelIndex bundle = model.indexOf(path("B/Health.icon"));
        // With foldersOnly the bundle has no row, so there is no kind to check.
        if (!c.foldersOnly) {
            EXPECT_TRUE(model.isBundle(bundle));
            EXPECT_EQ(model.index(bundle.row(), FolderModel::kindColumn).data().toString(), "Icon");
        }
    }
}
