#include "Platform/FileName.h"
#include "Platform/ListedPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace vorla;

namespace {

struct stat statusOf(mode_t kind, ino_t inode) {
    struct stat status {};
    status.st_dev = 7;
    status.st_ino = inode;
    status.st_mode = kind | 0755;
    return status;
}

FolderWalker::Entry entry(const QByteArray &name, mode_t kind, ino_t inode) {
    return {name, statusOf(kind, inode)};
}

} // namespace

// Which listed entry a name found in a folder is, as disks of each kind answer the lookup: a disk that ignores case
// finds "DRY.icon" where it lists "dry.icon", under the entry's own inode (FAT) or one of the spelling's own (FUSE).
TEST(ListedPath, ANameIsTheEntrySpelledSoElseTheSameFileElseTheOneAlikeButForCase) {
    const std::vector<FolderWalker::Entry> exfat = {entry("dry.icon", S_IFDIR, 2), entry("Notes.txt", S_IFREG, 4)};
    // Two names of one file, and two entries alike but for case, as a disk that keeps case apart may hold them.
    const std::vector<FolderWalker::Entry> ext4 = {
        entry("dry.icon", S_IFDIR, 2), entry("Dry.icon", S_IFDIR, 3),         entry("a.txt", S_IFREG, 5),
        entry("b.txt", S_IFREG, 5),    entry("Caf\xc3\xa9.icon", S_IFDIR, 6), entry("caf\xe9-x.icon", S_IFDIR, 8)};
    const struct {
        const char *title;
        const std::vector<FolderWalker::Entry> &entries;
        QByteArray name;
        struct stat status;
        std::optional<QByteArray> listed;
    } cases[] = {
        {"spelled as listed", exfat, "dry.icon", statusOf(S_IFDIR, 2), "dry.icon"},
        {"another spelling numbered apart (exFAT through FUSE)", exfat, "DRY.icon", statusOf(S_IFDIR, 9), "dry.icon"},
        {"another spelling under the entry's inode (FAT)", exfat, "DRY.ICON", statusOf(S_IFDIR, 2), "dry.icon"},
        {"another spelling of another kind", exfat, "NOTES.TXT", statusOf(S_IFDIR, 9), std::nullopt},
        {"nothing alike", exfat, "wet.icon", statusOf(S_IFDIR, 9), std::nullopt},
        {"each spelling listed", ext4, "Dry.icon", statusOf(S_IFDIR, 3), "Dry.icon"},
        {"two entries alike but for case", ext4, "DRY.icon", statusOf(S_IFDIR, 9), std::nullopt},
        {"two entries alike, one of them the same file", ext4, "DRY.icon", statusOf(S_IFDIR, 3), "Dry.icon"},
        {"two names of one file", ext4, "B.TXT", statusOf(S_IFREG, 5), "b.txt"},
        {"letters beyond ASCII", ext4, "CAF\xc3\x89.ICON", statusOf(S_IFDIR, 9), "Caf\xc3\xa9.icon"},
        {"a name that is not UTF-8", ext4, "CAF\xe9-X.icon", statusOf(S_IFDIR, 9), "caf\xe9-x.icon"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ListedPath::entryOf(c.name, c.status, c.entries), c.listed);
    }
}

// On a disk that keeps case apart (the temporary folder's), a path is listed as it is, its links resolved.
TEST(ListedPath, APathIsItsLinksResolvedAndOnADiskThatKeepsCaseApartItsOwnSpelling) {
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir().mkpath(scratch.filePath("Icons/dry.icon")));
    ASSERT_TRUE(QFile::link(scratch.filePath("Icons"), scratch.filePath("link to icons")));
    ASSERT_TRUE(QFile::link(scratch.filePath("Icons/dry.icon"), scratch.filePath("Icons/link.icon")));
    const QString real = QFileInfo(scratch.filePath("Icons/dry.icon")).canonicalFilePath();
    const QString icons = QFileInfo(scratch.filePath("Icons")).canonicalFilePath();

    EXPECT_EQ(ListedPath::of(scratch.filePath("Icons/dry.icon")), real);
    EXPECT_EQ(ListedPath::of(scratch.filePath("link to icons/./dry.icon")), real);
    EXPECT_EQ(ListedPath::of(scratch.filePath("Icons/link.icon")), real);
    EXPECT_EQ(ListedPath::of(scratch.filePath("link to icons/link.icon"), FileTree::Links::keep), icons + "/link.icon");
    EXPECT_EQ(ListedPath::of(QStringLiteral("/")), "/");
    if (QFileInfo::exists(scratch.filePath("Icons/DRY.icon")))
        GTEST_SKIP() << "the temporary folder's disk ignores case";
    EXPECT_EQ(ListedPath::of(scratch.filePath("Icons/DRY.icon")), std::nullopt);
    EXPECT_EQ(ListedPath::of(scratch.filePath("Gone/dry.icon")), std::nullopt);
}
