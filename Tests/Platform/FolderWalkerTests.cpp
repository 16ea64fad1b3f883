/*
 * Exercises walking a folder tree through open descriptors, and the depth limit that walking
 * shares with reading, writing, fingerprinting and removing trees. The first fixture holds one
 * entry of each kind and serves the tests of listing and of stepping into a child. The second
 * nests folders to TreeLimits::deepestFolder or one level past it: the first depth has to work
 * throughout, the second has to be refused. A refusal is also checked for what it leaves behind,
 * be it open descriptors or a partly written copy.
 */
#include "Platform/FileTree.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/FolderWalker.h"
#include "Platform/TreeLimits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

// Listing the folder takes a descriptor of its own, which may be counted too, so a count only
// means something when compared with another one.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// Truncates a file that exists, which lets a test replace a leaf. A failed ASSERT returns from
// this helper only; the calling test runs on.
void putBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// "d/d/…/d" with `depth` folders: the last one lies `depth` levels below the top.
QString nestedFolders(int depth) {
    QStringList parts;
    for (int level = 0; level < depth; ++level)
        parts.append(QStringLiteral("d"));
    return parts.join(u'/');
}

// A folder holding one of each kind of entry.
class Walker : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(at("top/inner")));
        putBytes(at("top/file"), "bytes");
        ASSERT_TRUE(QFile::link(at("top/inner"), at("top/link")));
        // Opening a pipe for reading normally waits for a writer, so a listing that opened entries
        // to learn their kind could hang here.
        ASSERT_EQ(::mkfifo(QFile::encodeName(at("top/pipe")).constData(), 0600), 0);
        // Lies beside "top", not in it, so the listing of "top" must not show it.
        ASSERT_TRUE(QFile::link(at("top"), at("top link")));
    }
    QString at(const QString &relative) const { return m_scratch.filePath(relative); }

    QTemporaryDir m_scratch;
};

TEST_F(Walker, ListsEachEntryAsItIsWithoutFollowingLinks) {
    const FolderWalker top = FolderWalker::open(at("top"));
    ASSERT_TRUE(top.isOpen()) << top.error();
    const FolderWalker::Listing listing = top.list();
    EXPECT_EQ(listing.error, 0);
    std::map<QByteArray, mode_t> kinds;
    for (const FolderWalker::Entry &entry : listing.entries)
        kinds[entry.name] = entry.status.st_mode & S_IFMT;
    const std::map<QByteArray, mode_t> expected{
        {"file", S_IFREG}, {"inner", S_IFDIR}, {"link", S_IFLNK}, {"pipe", S_IFIFO}};
    EXPECT_EQ(kinds, expected);
    // Listing again starts from the first entry.
    EXPECT_EQ(top.list().entries.size(), listing.entries.size());
}

TEST_F(Walker, StepsIntoFoldersOnlyAndIntoALinkOnlyAtTheTopWhenAsked) {
    const FolderWalker top = FolderWalker::open(at("top"));
    const struct {
        const char *title;
        FolderWalker walker;
        // The errno expected, 0 where the folder opens. A link that is not followed fails as a
        // plain file does, with ENOTDIR.
        int error;
    } cases[] = {
        {"a folder", top.child("inner"), 0},
        {"a link to a folder inside", top.child("link"), ENOTDIR},
        {"a file", top.child("file"), ENOTDIR},
        {"nothing", top.child("gone"), ENOENT},
        {"a link at the top, kept", FolderWalker::open(at("top link")), ENOTDIR},
        {"a link at the top, followed", FolderWalker::open(at("top link"), FolderWalker::Links::follow), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.walker.isOpen(), c.error == 0);
        EXPECT_EQ(c.walker.error(), c.error);
        EXPECT_FALSE(c.walker.tooDeep());
    }
    EXPECT_EQ(top.child("inner").depth(), 1);
}

// One depth for everyone: what can be read is what is written, fingerprinted and removed, and nothing deeper is opened.
class DeepTree : public testing::Test {
protected:
    QString at(const QString &relative) const { return m_scratch.filePath(QStringLiteral("top/") + relative); }
    QString top() const { return m_scratch.filePath(QStringLiteral("top")); }
    // Folders down to `depth` below the top, the last one holding a file.
    void build(int depth) {
        ASSERT_TRUE(QDir().mkpath(at(nestedFolders(depth))));
        putBytes(at(nestedFolders(depth) + QStringLiteral("/leaf")), "leaf");
    }

    QTemporaryDir m_scratch;
};

// The folder past the limit really exists: were it missing, the loop would also end, but with
// ENOENT in place of tooDeep(). With a limit of 3, levels 1 to 3 would open and the walker refused
// would report depth 4.
TEST_F(DeepTree, TheWalkerOpensFoldersDownToTheDeepestLevelAndNoFurther) {
    build(TreeLimits::deepestFolder + 1);
    FolderWalker walker = FolderWalker::open(top());
    const int before = openDescriptors();
    while (walker.isOpen())
        walker = walker.child("d");
    EXPECT_TRUE(walker.tooDeep());
    EXPECT_EQ(walker.depth(), TreeLimits::deepestFolder + 1);
    EXPECT_EQ(openDescriptors(), before - 1) << "the top's descriptor went with it, and no other stayed open";
}

TEST_F(DeepTree, AFolderNestedDeeperThanTheLimitIsRefusedWithoutLeakingDescriptors) {
    build(TreeLimits::deepestFolder + 1);
    const int before = openDescriptors();
    EXPECT_THROW(FileWrapper::fromPath(top()), FileWrapperError);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(DeepTree, TheDeepestReadableTreeIsReadWrittenFingerprintedAndRemovedWhole) {
    build(TreeLimits::deepestFolder);
    const FileWrapper tree = FileWrapper::fromPath(top());

    // A change inside the deepest folder shows in the fingerprint.
    const FileTreeFingerprint before = FileTreeFingerprint::of(top());
    // Eleven bytes in place of four, so the size differs even if both writes get the same time.
    // The tree was read before this, so the copy below holds the old leaf.
    putBytes(at(nestedFolders(TreeLimits::deepestFolder) + QStringLiteral("/leaf")), "longer leaf");
    EXPECT_NE(FileTreeFingerprint::of(top()), before);

    const QString copy = m_scratch.filePath(QStringLiteral("copy"));
    ASSERT_NO_THROW(tree.write(copy));
    EXPECT_EQ(FileWrapper::fromPath(copy), tree);

    FileTree::remove(copy);
    EXPECT_FALSE(FileTree::status(copy, FileTree::Links::keep));
}

TEST_F(DeepTree, ATreeTooDeepToBeReadBackIsNotWritten) {
    FileWrapper tree = FileWrapper::directory({{"leaf", FileWrapper::regularFile("leaf")}});
    // Wraps from the inside out, deepestFolder + 1 times: with a limit of 2, three rounds put the
    // leaf's folder at level 3.
    for (int level = 0; level <= TreeLimits::deepestFolder; ++level)
        tree = FileWrapper::directory({{"d", tree}});
    const QString copy = m_scratch.filePath(QStringLiteral("copy"));
    EXPECT_THROW(tree.write(copy), FileWrapperError);
    EXPECT_FALSE(FileTree::status(copy, FileTree::Links::keep));
    // Hidden entries count as well, so a partial copy under a temporary name would show.
    EXPECT_EQ(QDir(m_scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{})
        << "nothing is left of the copy";
}

} // namespace
