/*
 * Checks what a fingerprint of a file tree records and when two of them compare equal. The fixture
 * builds a small bundle in a temporary folder and backdates its files. The tests then look at the
 * entries of one fingerprint, or compare one taken before a step with one taken after it. Changes
 * to names, kinds, sizes, file times or file identity must show, while reading, a folder's own
 * time and modes must not. The tests that go through destructive rows clear the root and call
 * SetUp() again for each row, so that no row inherits the changes of the one before.
 */
#include "Platform/FileTree.h"
#include "Platform/FileTreeFingerprint.h"
#include "Support/BackdatedFiles.h"
#include "Support/RenumberedTree.h"
#include "Support/StandInVolumes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

using Kind = FileTreeFingerprint::Kind;

// Opening with WriteOnly truncates an existing file in place, so a rewrite keeps the file's number
// and changes its contents and time. A failed assertion returns from this helper only; the calling
// test goes on, marked as failed.
void writeContents(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A small bundle-like tree with every file's time set in the past.
class Fingerprint : public testing::Test {
protected:
    // Also called by hand from tests that rebuild the tree, which must clear m_root first: mkpath
    // accepts folders that are already there, and leftover entries would stay.
    void SetUp() override {
        QDir().mkpath(at("Assets"));
        QDir().mkpath(at("notes"));
        writeContents(at("icon.json"), R"({"fill": "automatic"})");
        writeContents(at("Assets/a.svg"), "<svg/>");
        writeContents(at("notes/x.txt"), "x");
        // With the times in the past, a later write is sure to give a file a different time,
        // however soon it follows.
        ASSERT_TRUE(test::backdateFiles(m_root));
    }

    QString at(const QString &relative) const { return m_root + u'/' + relative; }

    QTemporaryDir m_folder;
    // Initialized from m_folder, so it must stay declared after it.
    const QString m_root = m_folder.filePath("Book Player.icon");
};

TEST_F(Fingerprint, SeesEveryEntryWithoutFollowingLinks) {
    // The link leads to a file that exists, so following it would report a regular file instead of
    // a link.
    ASSERT_EQ(::symlink("Assets/a.svg", QFile::encodeName(at("link.svg")).constData()), 0);
    const FileTreeFingerprint fingerprint = FileTreeFingerprint::of(m_root);
    EXPECT_EQ(fingerprint.kind(), Kind::folder);
    std::vector<std::pair<QByteArray, Kind>> seen;
    for (const FileTreeFingerprint::Entry &entry : fingerprint.entries())
        seen.emplace_back(entry.path, entry.kind);
    // The order counts too: the root comes first under an empty path, each folder precedes what it
    // holds, and "Assets" sorts before "icon.json" because capitals have lower byte values.
    const std::vector<std::pair<QByteArray, Kind>> expected = {
        {"", Kind::folder},
        {"Assets", Kind::folder},
        {"Assets/a.svg", Kind::regularFile},
        {"icon.json", Kind::regularFile},
        {"link.svg", Kind::symbolicLink},
        {"notes", Kind::folder},
        {"notes/x.txt", Kind::regularFile},
    };
    EXPECT_EQ(seen, expected);
    // Entry 3 is icon.json, whose text {"fill": "automatic"} is 21 bytes long.
    EXPECT_EQ(fingerprint.entries()[3].size, 21);
    EXPECT_EQ(fingerprint.entries()[3].modifiedSeconds, test::backdatedTime);
}

TEST_F(Fingerprint, TheItemAtThePathIsNamedByItsKind) {
    writeContents(m_folder.filePath("plain.icon"), "not a folder");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(m_root).constData(), QFile::encodeName(m_folder.filePath("link.icon")).constData()),
        0);
    // The folder's 6 entries are the root, Assets, Assets/a.svg, icon.json, notes and notes/x.txt.
    // Any other kind gives one entry for the item itself, and so does a path with nothing at it;
    // the link is not entered although it leads to that folder.
    const struct {
        const char *name;
        Kind kind;
        std::size_t entries;
    } cases[] = {
        {"Book Player.icon", Kind::folder, 6},
        {"plain.icon", Kind::regularFile, 1},
        {"link.icon", Kind::symbolicLink, 1},
        {"missing.icon", Kind::missing, 1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const FileTreeFingerprint fingerprint = FileTreeFingerprint::of(m_folder.filePath(row.name));
        EXPECT_EQ(fingerprint.kind(), row.kind);
        EXPECT_EQ(fingerprint.entries().size(), row.entries);
    }
    EXPECT_EQ(FileTreeFingerprint::of(m_folder.filePath("missing.icon")), FileTreeFingerprint());
}

TEST_F(Fingerprint, ChangesWhenAnotherProgramChangesTheTree) {
    const struct {
        const char *change;
        std::function<void()> make;
    } cases[] = {
        {"a file rewritten in place with the same size",
         [&] { writeContents(at("icon.json"), R"({"fill": "automatix"})"); }},
        {"a file grown",
         [&] {
             QFile file(at("notes/x.txt"));
             file.open(QIODevice::Append);
             file.write("y");
         }},
        {"a file's time set back to another time",
         [&] {
             // The first time is the access time, the second the modification time. One second's
             // difference must be enough, as size and contents stay the same.
             const timespec times[2] = {{test::backdatedTime + 1, 0}, {test::backdatedTime + 1, 0}};
             ::utimensat(AT_FDCWD, QFile::encodeName(at("Assets/a.svg")).constData(), times, 0);
         }},
        {"a file renamed", [&] { QFile::rename(at("Assets/a.svg"), at("Assets/b.svg")); }},
        {"a folder renamed", [&] { QDir().rename(at("notes"), at("notes2")); }},
        {"a file added", [&] { writeContents(at("Assets/external-added.svg"), "<svg/>"); }},
        {"a file removed", [&] { QFile::remove(at("notes/x.txt")); }},
        {"an empty folder added", [&] { QDir().mkpath(at("empty")); }},
        {"a link added",
         [&] { EXPECT_EQ(::symlink("icon.json", QFile::encodeName(at("again.json")).constData()), 0); }},
        {"a file replaced by an identical copy with the same time",
         [&] {
             // The copy is made while the original still exists, so the two cannot share a file
             // number. With the same name, bytes and modification time, that number is what gives
             // the replacement away.
             writeContents(at("copy.tmp"), R"({"fill": "automatic"})");
             test::backdateFiles(at("copy.tmp"));
             QFile::remove(at("icon.json"));
             QFile::rename(at("copy.tmp"), at("icon.json"));
         }},
        {"the folder replaced by a plain file",
         [&] {
             QDir(m_root).removeRecursively();
             writeContents(m_root, "plain");
         }},
        {"the folder replaced by a link",
         [&] {
             QDir().rename(m_root, m_folder.filePath("elsewhere"));
             EXPECT_EQ(::symlink("elsewhere", QFile::encodeName(m_root).constData()), 0);
         }},
        {"the folder removed", [&] { QDir(m_root).removeRecursively(); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.change);
        // The row before may have left a folder, a plain file or a link at the root, and the
        // renamed tree at "elsewhere". Each kind is cleared in turn; a call that finds nothing to
        // remove does no harm, so the results are ignored.
        QDir(m_root).removeRecursively();
        QFile::remove(m_root);
        QDir(m_folder.filePath("elsewhere")).removeRecursively();
        SetUp();
        const FileTreeFingerprint before = FileTreeFingerprint::of(m_root);
        // An untouched tree must compare equal first, or the inequality below would prove nothing
        // about the change.
        EXPECT_EQ(FileTreeFingerprint::of(m_root), before);
        row.make();
        EXPECT_NE(FileTreeFingerprint::of(m_root), before);
    }
}

// A stick plugged in again gives its files new numbers where its file system makes them up at each mount: there the
// tree is as it was, and any other change still shows. Elsewhere a copy put in place of each entry still shows.
TEST_F(Fingerprint, OnADiskThatMakesUpFileNumbersOnlyNewNumbersLeaveTheTreeAsItWas) {
    const auto renumber = [this] { ASSERT_TRUE(test::renumber(m_root)); };
    const struct {
        const char *type;
        bool numbersKept;
    } cases[] = {{"exfat", false}, {"fuseblk", false}, {"vfat", false}, {"ext4", true}, {"tmpfs", true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.type);
        FileTree::remove(m_root);
        SetUp();
        const test::StandInVolumes disk(m_folder.path(), test::StandInVolumes::ofType(row.type));
        const FileTreeFingerprint before = FileTreeFingerprint::of(m_root);
        EXPECT_EQ(before.fileNumbersKept(), row.numbersKept);
        renumber();
        const FileTreeFingerprint renumbered = FileTreeFingerprint::of(m_root);
        // Makes sure that the numbers really changed; otherwise the rows expecting equality would
        // pass without testing anything. Entry 1 is Assets.
        ASSERT_NE(renumbered.entries()[1].fileNumber, before.entries()[1].fileNumber);
        // On "vfat" numbersKept is false, so the renumbered tree must equal the old one; on "ext4"
        // it is true, so the same step must show as a change.
        EXPECT_EQ(renumbered == before, !row.numbersKept);
        // "automatix" is as long as "automatic", so the size stays 21 and the rewrite has to show
        // by something other than size or file number.
        writeContents(at("icon.json"), R"({"fill": "automatix"})");
        EXPECT_NE(FileTreeFingerprint::of(m_root), before);
    }
}

TEST_F(Fingerprint, StaysEqualWhenTheTreeIsOnlyReadOrItsFoldersOnlyUsed) {
    const FileTreeFingerprint before = FileTreeFingerprint::of(m_root);
    QDirIterator it(m_root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_FALSE(file.readAll().isEmpty());
    }
    // A temporary file made and removed again leaves the folder's time changed and nothing else.
    writeContents(at("Assets/.scratch"), "scratch");
    QFile::remove(at("Assets/.scratch"));
    // Modes are not contents.
    ASSERT_TRUE(QFile::setPermissions(at("notes/x.txt"), QFile::ReadOwner));
    EXPECT_EQ(FileTreeFingerprint::of(m_root), before);
}

TEST_F(Fingerprint, KeepsNamesThatAreNotUtf8ByteForByte) {
    // The path is put together as bytes, because the byte ff is not valid UTF-8 and might not
    // survive a trip through QString.
    const QByteArray native = QFile::encodeName(at("Assets/")) + "v\xff.txt";
    const QByteArray other = QFile::encodeName(at("Assets/")) + "v\xfe.txt";
    // If open fails it gives -1, and closing -1 fails as well, so this one check covers both
    // calls.
    ASSERT_GE(::close(::open(native.constData(), O_WRONLY | O_CREAT, 0644)), 0);
    const FileTreeFingerprint before = FileTreeFingerprint::of(m_root);
    bool found = false;
    for (const FileTreeFingerprint::Entry &entry : before.entries())
        found = found || entry.path == "Assets/v\xff.txt";
    EXPECT_TRUE(found);
    // The rename keeps the file's number, size and time. If names were decoded with a replacement
    // character for bad bytes, ff and fe would look alike and the change would be missed.
    ASSERT_EQ(::rename(native.constData(), other.constData()), 0);
    EXPECT_NE(FileTreeFingerprint::of(m_root), before);
    // QTemporaryDir cannot name it to remove it.
    EXPECT_EQ(::unlink(other.constData()), 0);
}

} // namespace
