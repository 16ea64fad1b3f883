#include "Platform/FileName.h"
#include "Platform/FolderListing.h"
#include "Support/StandInMountTable.h"
#include "Support/StandInVolumes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

// A folder holding a folder, a file of three bytes, a hidden file, a name that is not UTF-8, links to each kind and
// one leading nowhere.
class FolderListingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(m_folder.path()).mkpath("Plain"));
        QFile file(path("three"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.close();
        ASSERT_TRUE(QFile(path(".hidden")).open(QIODevice::WriteOnly));
        const int made = ::creat((QFile::encodeName(m_folder.path()) + "/caf\xe9").constData(), 0644);
        ASSERT_GE(made, 0);
        ::close(made);
        for (const auto &[link, target] : {std::pair{"toPlain", "Plain"}, {"toThree", "three"}, {"nowhere", "gone"}})
            ASSERT_EQ(::symlink(target, QFile::encodeName(path(link)).constData()), 0);
    }

    QString path(const char *name) const { return QDir::cleanPath(m_folder.filePath(QString::fromUtf8(name))); }
    static const FolderListing::Entry *entry(const FolderListing &listing, const QString &name) {
        const auto found = std::find_if(listing.entries.begin(), listing.entries.end(),
                                        [&](const FolderListing::Entry &entry) { return entry.name == name; });
        return found == listing.entries.end() ? nullptr : &*found;
    }

    QTemporaryDir m_folder;
};

// Stands in for the steps while it lives: the mount table names `mounted` a mount point, and every status asked is
// recorded.
class RecordedSteps {
public:
    explicit RecordedSteps(const QString &mounted) : m_table(mounted, "fuse.share", "share") {
        FolderListing::Steps steps = m_previous;
        steps.status = [this, status = m_previous.status](int folder, const QByteArray &name, const QString &path,
                                                          int flags, struct stat &found) {
            {
                const std::lock_guard guard(m_lock);
                m_asked.append(path);
            }
            return status(folder, name, path, flags, found);
        };
        FolderListing::replaceSteps(std::move(steps));
    }
    ~RecordedSteps() { FolderListing::replaceSteps(m_previous); }
    RecordedSteps(const RecordedSteps &) = delete;
    RecordedSteps &operator=(const RecordedSteps &) = delete;

    QStringList asked() const {
        const std::lock_guard guard(m_lock);
        return m_asked;
    }

private:
    test::StandInMountTable m_table;
    FolderListing::Steps m_previous = FolderListing::steps();
    mutable std::mutex m_lock;
    QStringList m_asked;
};

} // namespace

TEST_F(FolderListingTest, ListsEveryEntryByItsBytesWithItsKindLinksNotFollowed) {
    const FolderListing listing = FolderListing::read(QDir::cleanPath(m_folder.path()));
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(listing.folder, QDir::cleanPath(m_folder.path()));
    EXPECT_EQ(listing.entries.size(), 7);
    const struct {
        QString name;
        FolderListing::Kind kind;
        bool link;
    } cases[] = {
        {"Plain", FolderListing::Kind::folder, false},
        {"three", FolderListing::Kind::file, false},
        {".hidden", FolderListing::Kind::file, false},
        {FileName::decode("caf\xe9"), FolderListing::Kind::file, false},
        {"toPlain", FolderListing::Kind::unknown, true},
        {"toThree", FolderListing::Kind::unknown, true},
        {"nowhere", FolderListing::Kind::unknown, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const FolderListing::Entry *found = entry(listing, c.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, c.kind);
        EXPECT_EQ(found->link, c.link);
        EXPECT_FALSE(found->mountPoint);
    }
    EXPECT_EQ(entry(listing, "three")->size, 3);
    EXPECT_TRUE(entry(listing, "three")->modified.isValid());
    // The name that is not UTF-8 reads back as its bytes.
    EXPECT_EQ(FileName::encode(entry(listing, FileName::decode("caf\xe9"))->name), QByteArray("caf\xe9"));
}

TEST_F(FolderListingTest, ResolvingLooksAtWhatEachLinkLeadsTo) {
    const FolderListing resolved = FolderListing::read(QDir::cleanPath(m_folder.path())).resolved();
    EXPECT_EQ(entry(resolved, "toPlain")->kind, FolderListing::Kind::folder);
    EXPECT_EQ(entry(resolved, "toThree")->kind, FolderListing::Kind::file);
    EXPECT_EQ(entry(resolved, "toThree")->size, 3);
    EXPECT_EQ(entry(resolved, "nowhere")->kind, FolderListing::Kind::other);
    for (const char *link : {"toPlain", "toThree", "nowhere"})
        EXPECT_TRUE(entry(resolved, link)->link) << link;
    // What is no link stays as listed.
    EXPECT_EQ(*entry(resolved, "Plain"), *entry(FolderListing::read(QDir::cleanPath(m_folder.path())), "Plain"));
}

// Any look at a mount point asks the disk mounted there, which may not answer: the mount table alone says it is a
// folder, and which disk is mounted there.
TEST_F(FolderListingTest, AMountPointIsAFolderNeverLookedAt) {
    const RecordedSteps steps(path("Plain"));
    const FolderListing listing = FolderListing::read(QDir::cleanPath(m_folder.path()));
    const FolderListing::Entry *mounted = entry(listing, "Plain");
    ASSERT_NE(mounted, nullptr);
    EXPECT_TRUE(mounted->mountPoint);
    EXPECT_EQ(mounted->kind, FolderListing::Kind::folder);
    // The disk mounted there, as the table lists it: what the user chose when they chose that folder.
    ASSERT_TRUE(mounted->mounted);
    EXPECT_EQ(mounted->mounted->mountPoint, path("Plain"));
    EXPECT_EQ(mounted->mounted->disk, "share");
    EXPECT_EQ(mounted->mounted->fileSystemType, "fuse.share");
    EXPECT_EQ(mounted->mounted->listedMountId, mounted->mounted->mountId);
    EXPECT_FALSE(entry(listing, "three")->mountPoint);
    EXPECT_TRUE(steps.asked().contains(path("three")));
    EXPECT_FALSE(steps.asked().contains(path("Plain")));
    listing.resolved();
    EXPECT_FALSE(steps.asked().contains(path("Plain")));
}

TEST_F(FolderListingTest, AFolderThatCannotBeReadSaysWhy) {
    const struct {
        QString folder;
        int error;
    } cases[] = {
        {path("missing"), ENOENT},
        {path("three"), ENOTDIR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const FolderListing listing = FolderListing::read(c.folder);
        EXPECT_EQ(listing.error, c.error);
        EXPECT_TRUE(listing.entries.isEmpty());
        EXPECT_FALSE(listing.volume);
    }
}

// The disk a listing came from is the one its entries were read on, found through the folder read: a stick mounted at
// the folder since, which the user never saw, is not it.
TEST_F(FolderListingTest, TellsTheDiskItsEntriesCameFrom) {
    std::atomic<bool> swapped = false;
    const vorla::test::StandInVolumes stick(m_folder.path(), [&swapped] {
        return swapped ? Volume{QString(), "fuseblk", false, "UUID=BBBB-BBBB", Volume::Identity::known, 2}
                       : Volume{QString(), "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    });
    const FolderListing listing = FolderListing::read(QDir::cleanPath(m_folder.path()));
    swapped = true;
    ASSERT_TRUE(listing.volume);
    EXPECT_EQ(listing.volume->disk, "UUID=AAAA-AAAA");
    EXPECT_EQ(listing.volume->mountPoint, QDir::cleanPath(m_folder.path()));
    EXPECT_EQ(listing.resolved().volume, listing.volume);
}
