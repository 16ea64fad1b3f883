#include "Platform/FileName.h"
#include "Platform/ListedPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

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

// A folder's entries as a listing gives their names, and the status a look at each would give.
using Entries = std::map<QByteArray, struct stat>;

std::vector<QByteArray> namesOf(const Entries &entries) {
    std::vector<QByteArray> names;
    for (const auto &[name, status] : entries)
        names.push_back(name);
    return names;
}

} // namespace

// Which listed entry a name found in a folder is, as disks of each kind answer the lookup: a disk that ignores case
// finds "DRY.icon" where it lists "dry.icon", under the entry's own inode (FAT) or one of the spelling's own (FUSE).
// Only entries spelled alike are looked at: any other may be a disk mounted there that does not answer.
TEST(ListedPath, ANameIsTheEntrySpelledSoElseTheSameFileElseTheOneAlikeButForCaseLookingAtNoOther) {
    const Entries exfat = {
        {"dry.icon", statusOf(S_IFDIR, 2)}, {"Notes.txt", statusOf(S_IFREG, 4)}, {"NAS", statusOf(S_IFDIR, 1)}};
    // Two names of one file, and two entries alike but for case, as a disk that keeps case apart may hold them.
    const Entries ext4 = {{"dry.icon", statusOf(S_IFDIR, 2)},
                          {"Dry.icon", statusOf(S_IFDIR, 3)},
                          {"a.txt", statusOf(S_IFREG, 5)},
                          {"b.txt", statusOf(S_IFREG, 5)},
                          {"Caf\xc3\xa9.icon", statusOf(S_IFDIR, 6)},
                          {"caf\xe9-x.icon", statusOf(S_IFDIR, 8)}};
    using Names = std::vector<QByteArray>;
    const struct {
        const char *title;
        const Entries &entries;
        QByteArray name;
        struct stat status;
        std::optional<QByteArray> listed;
        Names looked;
    } cases[] = {
        {"spelled as listed", exfat, "dry.icon", statusOf(S_IFDIR, 2), "dry.icon", {}},
        {"another spelling numbered apart (exFAT through FUSE)",
         exfat,
         "DRY.icon",
         statusOf(S_IFDIR, 9),
         "dry.icon",
         {"dry.icon"}},
        {"another spelling under the entry's inode (FAT)",
         exfat,
         "DRY.ICON",
         statusOf(S_IFDIR, 2),
         "dry.icon",
         {"dry.icon"}},
        {"another spelling of another kind", exfat, "NOTES.TXT", statusOf(S_IFDIR, 9), std::nullopt, {"Notes.txt"}},
        {"nothing alike", exfat, "wet.icon", statusOf(S_IFDIR, 9), std::nullopt, {}},
        {"nothing alike, though the same file", exfat, "dry2.icon", statusOf(S_IFDIR, 2), std::nullopt, {}},
        {"each spelling listed", ext4, "Dry.icon", statusOf(S_IFDIR, 3), "Dry.icon", {}},
        {"two entries alike but for case",
         ext4,
         "DRY.icon",
         statusOf(S_IFDIR, 9),
         std::nullopt,
         {"Dry.icon", "dry.icon"}},
        {"two entries alike, one of them the same file",
         ext4,
         "DRY.icon",
         statusOf(S_IFDIR, 3),
         "Dry.icon",
         {"Dry.icon", "dry.icon"}},
        {"two names of one file", ext4, "B.TXT", statusOf(S_IFREG, 5), "b.txt", {"b.txt"}},
        {"letters beyond ASCII",
         ext4,
         "CAF\xc3\x89.ICON",
         statusOf(S_IFDIR, 9),
         "Caf\xc3\xa9.icon",
         {"Caf\xc3\xa9.icon"}},
        {"a name that is not UTF-8",
         ext4,
         "CAF\xe9-X.icon",
         statusOf(S_IFDIR, 9),
         "caf\xe9-x.icon",
         {"caf\xe9-x.icon"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        Names looked;
        const auto look = [&](const QByteArray &name) -> std::optional<struct stat> {
            looked.push_back(name);
            return c.entries.at(name);
        };
        EXPECT_EQ(ListedPath::entryOf(c.name, c.status, namesOf(c.entries), look), c.listed);
        std::sort(looked.begin(), looked.end());
        EXPECT_EQ(looked, c.looked);
    }
}

// An entry alike that cannot be looked at, as where the mount table names a mount point, is no candidate.
TEST(ListedPath, AnEntryThatCannotBeLookedAtIsNoCandidate) {
    const std::vector<QByteArray> names = {"nas", "Nas.icon"};
    const auto look = [](const QByteArray &name) -> std::optional<struct stat> {
        if (name == "nas")
            return std::nullopt;
        return statusOf(S_IFDIR, 3);
    };
    EXPECT_EQ(ListedPath::entryOf("NAS", statusOf(S_IFDIR, 9), names, look), std::nullopt);
    EXPECT_EQ(ListedPath::entryOf("NAS.icon", statusOf(S_IFDIR, 9), names, look), "Nas.icon");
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
