#include "Platform/FileAttributes.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FileWrapper.h"
#include "Support/ExtendedAttributes.h"
#include "Support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

void putFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Holds one of each thing a save might meet at its destination.
class OnDisk : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(at("bundle.icon/Assets")));
        putFile(at("bundle.icon/icon.json"), "{}");
        ASSERT_TRUE(QDir().mkpath(at("empty")));
        ASSERT_TRUE(QDir().mkpath(at("Important/sub")));
        putFile(at("Important/thesis.txt"), "chapter one");
        ASSERT_TRUE(QDir().mkpath(at("named/icon.json")));
        putFile(at("file"), "bytes");
        ASSERT_TRUE(QFile::link(at("bundle.icon"), at("to bundle")));
        ASSERT_TRUE(QFile::link(at("Important"), at("to important")));
        ASSERT_TRUE(QFile::link(at("gone"), at("to nothing")));
    }
    QString at(const QString &relative) const { return m_scratch.filePath(relative); }

    QTemporaryDir m_scratch;
};

TEST_F(OnDisk, OnlyABundleAnEmptyFolderOrALinkToOneMayBeReplaced) {
    using Occupant = FileTree::Occupant;
    const struct {
        const char *name;
        Occupant occupant;
    } cases[] = {
        {"nothing", Occupant::nothing},   {"file/inside", Occupant::nothing},   {"bundle.icon", Occupant::replaceable},
        {"empty", Occupant::replaceable}, {"to bundle", Occupant::replaceable}, {"Important", Occupant::other},
        {"named", Occupant::other}, // its "icon.json" is a folder
        {"file", Occupant::other},        {"to important", Occupant::other},    {"to nothing", Occupant::other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileTree::occupant(at(c.name), "icon.json"), c.occupant);
    }
}

// The writer checks again for itself, whatever was asked before.
TEST_F(OnDisk, AWriteForABundleNeverReplacesAnythingElse) {
    const FileWrapper bundle = FileWrapper::directory({{"icon.json", FileWrapper::regularFile("{\"new\": 1}")}});
    const auto entries = [this] {
        return QDir(m_scratch.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList entriesBefore = entries();
    for (const char *name : {"Important", "to important", "file"}) {
        SCOPED_TRACE(name);
        const FileWrapper before = FileWrapper::fromPath(at(name));
        EXPECT_THROW(bundle.write(at(name), "icon.json"), FileWrapperError);
        EXPECT_EQ(FileWrapper::fromPath(at(name)), before);
        EXPECT_EQ(entries(), entriesBefore) << "no copy is left beside it";
    }
    EXPECT_NO_THROW(bundle.write(at("bundle.icon"), "icon.json"));
    EXPECT_EQ(FileWrapper::fromPath(at("bundle.icon")), bundle);
}

TEST_F(OnDisk, ALinkLeadsToItsTargetsRealPath) {
    EXPECT_EQ(FileTree::linkTarget(at("to bundle")), QFileInfo(at("bundle.icon")).canonicalFilePath());
    EXPECT_EQ(FileTree::linkTarget(at("bundle.icon")), std::nullopt);
    EXPECT_EQ(FileTree::linkTarget(at("to nothing")), std::nullopt);
}

// A save removes the old tree whole: every folder and file in it must be the user's to change.
TEST_F(OnDisk, ATreeIsWritableOnlyWhenEveryFolderAndFileInItIs) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    ASSERT_TRUE(QDir().mkpath(at("bundle.icon/Assets")));
    putFile(at("bundle.icon/Assets/a.svg"), "<svg/>");
    const QByteArray assets = QFile::encodeName(at("bundle.icon/Assets"));
    const QByteArray asset = assets + "/a.svg";
    const struct {
        const char *title;
        const QByteArray &path;
        mode_t mode;
        int denial;
    } cases[] = {
        {"all writable", assets, 0755, 0},
        {"a read-only folder inside", assets, 0555, EACCES},
        {"a read-only file inside", asset, 0444, EACCES},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ::chmod(assets.constData(), 0755);
        ::chmod(asset.constData(), 0644);
        ASSERT_EQ(::chmod(c.path.constData(), c.mode), 0);
        std::optional<test::UnprivilegedFileAccess> unprivileged;
        if (::geteuid() == 0) {
            for (const char *entry :
                 {"", "/bundle.icon", "/bundle.icon/icon.json", "/bundle.icon/Assets", "/bundle.icon/Assets/a.svg"})
                ASSERT_EQ(::chown((QFile::encodeName(m_scratch.path()) + entry).constData(), 65534, gid_t(-1)), 0);
            unprivileged.emplace();
        }
        if (c.denial != 0 && ::faccessat(AT_FDCWD, c.path.constData(), W_OK, AT_EACCESS) == 0)
            GTEST_SKIP() << "file permissions do not apply to this process";
        EXPECT_EQ(FileTree::treeWriteDenial(at("bundle.icon")), c.denial);
        EXPECT_EQ(FileTree::writeDenial(at("bundle.icon")), 0);
    }
    ::chmod(assets.constData(), 0755);
}

TEST_F(OnDisk, AMovedLinkStillLeadsWhereItLed) {
    ASSERT_TRUE(QDir().mkpath(at("b/c")));
    const struct {
        const char *title;
        QByteArray text;
        QString to;
        QByteArray moved; // the link's text afterwards
    } cases[] = {
        {"relative, into a folder below", "../bundle.icon", at("b/c/L.icon"), "../../bundle.icon"},
        {"relative, up a folder", "../bundle.icon", at("L.icon"), "bundle.icon"},
        {"absolute", QFile::encodeName(at("bundle.icon")), at("b/c/L.icon"), QFile::encodeName(at("bundle.icon"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString from = at("b/L.icon");
        ASSERT_EQ(::symlink(c.text.constData(), QFile::encodeName(from).constData()), 0);
        ASSERT_EQ(FileTree::moveLink(from, c.to), 0);
        EXPECT_FALSE(FileTree::status(from, FileTree::Links::keep));
        EXPECT_EQ(QFile::encodeName(QFileInfo(c.to).symLinkTarget()), QFile::encodeName(at("bundle.icon")));
        char text[512] = {};
        ASSERT_GT(::readlink(QFile::encodeName(c.to).constData(), text, sizeof text - 1), 0);
        EXPECT_EQ(QByteArray(text), c.moved);
        QFile::remove(c.to);
    }
    // Never over something.
    ASSERT_TRUE(QFile::link(at("bundle.icon"), at("b/L.icon")));
    EXPECT_EQ(FileTree::moveLink(at("b/L.icon"), at("empty")), EEXIST);
    EXPECT_TRUE(QFileInfo(at("b/L.icon")).isSymLink());
}

// A copy for a move keeps what mv keeps: modes, times, ACLs and extended attributes, links as links.
TEST_F(OnDisk, ACopyKeepsModesTimesAclsAndAttributes) {
    const QString source = at("bundle.icon");
    ASSERT_TRUE(QFile::link(QStringLiteral("icon.json"), source + "/link"));
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/icon.json").constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/Assets").constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0700), 0);
    const std::optional<QString> unsupported = test::attributesUnsupportedIn(source);
    if (!unsupported) {
        ASSERT_TRUE(test::runAttributeTool({"setfacl", "-m", "u:nobody:r--", source + "/icon.json"}));
        ASSERT_TRUE(test::runAttributeTool({"setfattr", "-n", "user.origin", "-v", "kept", source + "/icon.json"}));
    }
    const QString copy = at("copy.icon");
    ASSERT_EQ(FileTree::copy(source, copy), 0);

    EXPECT_EQ(FileWrapper::fromPath(copy), FileWrapper::fromPath(source));
    EXPECT_EQ(QFileInfo(copy + "/link").symLinkTarget(), QFileInfo(copy + "/icon.json").absoluteFilePath());
    for (const char *entry : {"", "/icon.json", "/Assets"}) {
        SCOPED_TRACE(entry);
        const std::optional<struct stat> was = FileTree::status(source + entry);
        const std::optional<struct stat> is = FileTree::status(copy + entry);
        ASSERT_TRUE(was && is);
        EXPECT_EQ(is->st_mode, was->st_mode);
        EXPECT_EQ(is->st_mtim.tv_sec, was->st_mtim.tv_sec);
        EXPECT_EQ(is->st_mtim.tv_nsec, was->st_mtim.tv_nsec);
    }
    EXPECT_EQ(FileTree::copy(source, copy), EEXIST) << "never over something";
    ::chmod(QFile::encodeName(source + "/Assets").constData(), 0755);
    ::chmod(QFile::encodeName(copy + "/Assets").constData(), 0755);
    if (unsupported)
        GTEST_SKIP() << unsupported->toStdString();
    EXPECT_EQ(test::attributesOf(copy + "/icon.json"), test::attributesOf(source + "/icon.json"));
}

// A disk without modes refuses what it cannot keep: exFAT through FUSE the set-ID and sticky bits, the kernel's FAT
// and exFAT drivers any mode but the one they give; fusefat does not implement modes at all. A copy for a move
// carries everything else over, as mv does.
TEST_F(OnDisk, ACopyOntoADiskThatRefusesModesLeavesOutWhatItRefusesAndNothingElse) {
    const QString source = at("bundle.icon");
    putFile(source + "/Assets/a.svg", "<svg/>");
    for (const char *folder : {"", "/Assets"})
        ASSERT_EQ(::chmod(QFile::encodeName(source + folder).constData(), 02775), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + "/icon.json").constData(), 0640), 0);
    const auto fchmodOrError = [](int descriptor, mode_t mode) { return ::fchmod(descriptor, mode) == 0 ? 0 : errno; };
    const struct {
        const char *disk;
        FileAttributes::ModeChange change;
        // The modes the folders and icon.json are left with; 0 for the disk's own.
        mode_t folders;
        mode_t file;
    } cases[] = {
        {"refusing set-ID bits",
         [&](int descriptor, mode_t mode) { return mode & 07000 ? EPERM : fchmodOrError(descriptor, mode); }, 0775,
         0640},
        {"refusing any mode", [](int, mode_t) { return EPERM; }, 0, 0},
        {"without modes (FAT through fusefat)", [](int, mode_t) { return ENOSYS; }, 0, 0},
        {"not supporting modes", [](int, mode_t) { return EOPNOTSUPP; }, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.disk);
        const QString copy = at("copy.icon");
        FileAttributes::ModeChange previous = FileAttributes::replaceModeChange(c.change);
        const int error = FileTree::copy(source, copy);
        FileAttributes::replaceModeChange(std::move(previous));
        ASSERT_EQ(error, 0) << std::strerror(error);
        EXPECT_EQ(FileWrapper::fromPath(copy), FileWrapper::fromPath(source));
        for (const char *entry : {"", "/Assets", "/icon.json"}) {
            SCOPED_TRACE(entry);
            const std::optional<struct stat> was = FileTree::status(source + entry);
            const std::optional<struct stat> is = FileTree::status(copy + entry);
            ASSERT_TRUE(was && is);
            EXPECT_EQ(is->st_mode & 07000, 0u);
            const mode_t expected = S_ISDIR(is->st_mode) ? c.folders : c.file;
            if (expected != 0) {
                EXPECT_EQ(is->st_mode & 07777, expected);
            }
            EXPECT_EQ(is->st_mtim.tv_sec, was->st_mtim.tv_sec);
        }
        FileTree::remove(copy);
    }
}

// A move onto another disk removes the original once it is copied. From a folder where it could not be removed (a
// read-only disk, another user's folder) nothing is copied; what could not be removed after all is told, not left
// behind unsaid.
TEST_F(OnDisk, AMoveToAnotherDiskIsNeverASilentCopy) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    QTemporaryDir other(QStringLiteral("/dev/shm/vorla-move-XXXXXX"));
    const std::optional<struct stat> here = FileTree::status(m_scratch.path());
    const std::optional<struct stat> there = FileTree::status(other.path());
    if (!other.isValid() || !here || !there || here->st_dev == there->st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const QString source = at("bundle.icon");
    const QString target = other.filePath("bundle.icon");
    const FileWrapper bundle = FileWrapper::fromPath(source);
    const auto entriesThere = [&] {
        return QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    // Root acts as a user to whom modes apply, who may write in the other folder but not in this one.
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(m_scratch.path()).constData(), root ? 0755 : 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(other.path()).constData(), 0777), 0);
    std::optional<test::UnprivilegedFileAccess> unprivileged;
    if (root)
        unprivileged.emplace();
    const FileTree::Moved refused = FileTree::move(source, target);
    unprivileged.reset();
    ::chmod(QFile::encodeName(m_scratch.path()).constData(), 0755);
    EXPECT_EQ(refused.error, EACCES);
    EXPECT_EQ(refused.originalKept, 0);
    EXPECT_EQ(entriesThere(), QStringList{});
    EXPECT_EQ(FileWrapper::fromPath(source), bundle);

    if (!root)
        GTEST_SKIP() << "a folder the user may not empty needs another owner, which only root can give";
    // The user's own bundle, but a folder in it belongs to someone else.
    ASSERT_EQ(::chown(QFile::encodeName(m_scratch.path()).constData(), 65534, gid_t(-1)), 0);
    for (const char *entry : {"", "/icon.json"})
        ASSERT_EQ(::chown(QFile::encodeName(source + entry).constData(), 65534, gid_t(-1)), 0);
    putFile(source + "/Assets/a.svg", "<svg/>");
    const FileWrapper withAsset = FileWrapper::fromPath(source);
    unprivileged.emplace();
    const FileTree::Moved moved = FileTree::move(source, target);
    unprivileged.reset();
    EXPECT_EQ(moved.error, 0);
    EXPECT_EQ(moved.originalKept, EACCES);
    EXPECT_EQ(FileWrapper::fromPath(target), withAsset);
    EXPECT_EQ(entriesThere(), QStringList{"bundle.icon"});
    EXPECT_TRUE(QFileInfo::exists(source + "/Assets/a.svg"));
}

} // namespace
