#include "Platform/Descriptor.h"
#include "Platform/FileAttributes.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FileWrapper.h"
#include "Platform/StagingCopies.h"
#include "Platform/TreeLimits.h"
#include "Support/BackdatedFiles.h"
#include "Support/ExtendedAttributes.h"
#include "Support/OpenFolder.h"
#include "Support/QtPrinters.h"
#include "Support/ScratchDisk.h"
#include "Support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorla;

namespace {

void putFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

using test::openFolder;

// A copy of the entry at one path to another, through the folders holding them, opened once.
int copyAt(const QString &from, const QString &to) {
    const test::EntryAt source(from), target(to);
    return FileTree::copy(source.folder.get(), source.name, target.folder.get(), target.name);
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

// A link moved from a folder given open still leads where it led, and a folder put at the open folder's path
// meanwhile keeps its own link.
TEST_F(OnDisk, AMovedLinkStillLeadsWhereItLed) {
    ASSERT_TRUE(QDir().mkpath(at("to/deeper")));
    const struct {
        const char *title;
        QByteArray text;
        QString to;
        QByteArray moved; // the link's text afterwards
    } cases[] = {
        {"relative, into a folder below", "../bundle.icon", at("to/deeper"), "../../bundle.icon"},
        {"relative, up a folder", "../bundle.icon", m_scratch.path(), "bundle.icon"},
        {"absolute", QFile::encodeName(at("bundle.icon")), at("to/deeper"), QFile::encodeName(at("bundle.icon"))},
    };
    const auto textOf = [](const QString &link) {
        char text[512] = {};
        return ::readlink(QFile::encodeName(link).constData(), text, sizeof text - 1) > 0 ? QByteArray(text)
                                                                                          : QByteArray();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(QDir().mkpath(at("links")));
        ASSERT_EQ(::symlink(c.text.constData(), QFile::encodeName(at("links/L.icon")).constData()), 0);
        const Descriptor fromFolder = openFolder(at("links"));
        ASSERT_TRUE(QDir().rename(at("links"), at("links aside")));
        ASSERT_TRUE(QDir().mkpath(at("links")));
        ASSERT_TRUE(QFile::link(at("elsewhere"), at("links/L.icon")));

        ASSERT_EQ(FileTree::moveLink(fromFolder.get(), "L.icon", openFolder(c.to).get(), "L.icon"), 0);
        const QString moved = c.to + "/L.icon";
        EXPECT_EQ(textOf(moved), c.moved);
        EXPECT_EQ(FileTree::linkTarget(moved), at("bundle.icon"));
        EXPECT_FALSE(FileTree::status(at("links aside/L.icon"), FileTree::Links::keep));
        EXPECT_EQ(textOf(at("links/L.icon")), QFile::encodeName(at("elsewhere")));
        QFile::remove(moved);
        QDir(at("links")).removeRecursively();
        QDir(at("links aside")).removeRecursively();
    }
    // Never over something.
    ASSERT_TRUE(QDir().mkpath(at("links")));
    ASSERT_TRUE(QFile::link(at("bundle.icon"), at("links/L.icon")));
    const test::EntryAt link(at("links/L.icon")), taken(at("empty"));
    EXPECT_EQ(FileTree::moveLink(link.folder.get(), link.name, taken.folder.get(), taken.name), EEXIST);
    EXPECT_TRUE(QFileInfo(at("links/L.icon")).isSymLink());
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
    ASSERT_EQ(copyAt(source, copy), 0);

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
    EXPECT_EQ(copyAt(source, copy), EEXIST) << "never over something";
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
        const int error = copyAt(source, copy);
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
    const test::EntryAt from(source), to(target);
    if (root)
        unprivileged.emplace();
    const FileTree::Moved refused = FileTree::move(from.folder.get(), from.name, to.folder.get(), to.name);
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
    const FileTree::Moved moved = FileTree::move(from.folder.get(), from.name, to.folder.get(), to.name);
    unprivileged.reset();
    EXPECT_EQ(moved.error, 0);
    EXPECT_EQ(moved.originalKept, EACCES);
    EXPECT_EQ(FileWrapper::fromPath(target), withAsset);
    EXPECT_EQ(entriesThere(), QStringList{"bundle.icon"});
    EXPECT_TRUE(QFileInfo::exists(source + "/Assets/a.svg"));
}

// A small bundle at the path, every file in it bearing `mark`, so that two bundles tell apart; a link in it too.
void putBundle(const QString &path, const QByteArray &mark) {
    ASSERT_TRUE(QDir().mkpath(path + "/Assets"));
    ASSERT_TRUE(QDir().mkpath(path + "/Other"));
    putFile(path + "/icon.json", "{\"mark\": \"" + mark + "\"}");
    for (const char *name : {"a", "b", "c"})
        putFile(path + "/Assets/" + name + ".svg", "<svg id=\"" + mark + name + "\"/>");
    putFile(path + "/Other/notes.txt", mark);
    ASSERT_TRUE(QFile::link(QStringLiteral("a.svg"), path + "/Assets/current.svg"));
}

// The bytes of every regular file under the folder, by its path in it; none when there is no folder.
std::map<QString, QByteArray> filesUnder(const QString &folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[QDir(folder).relativeFilePath(file.fileName())] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
    }
    return files;
}

// Every entry under the folder, links and all, by its path in it.
QStringList entriesUnder(const QString &folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// Tells every copy's entries to `watch` while it lives.
class CopyWatching {
public:
    explicit CopyWatching(FileTree::CopyWatch watch) : m_previous(FileTree::replaceCopyWatch(std::move(watch))) {}
    ~CopyWatching() { FileTree::replaceCopyWatch(std::move(m_previous)); }
    CopyWatching(const CopyWatching &) = delete;
    CopyWatching &operator=(const CopyWatching &) = delete;

private:
    FileTree::CopyWatch m_previous;
};

// A folder on another file system than the temporary folder: in /dev/shm where that is one, else on a tmpfs of its
// own (root only).
class OtherFileSystem {
public:
    OtherFileSystem() {
        const std::optional<struct stat> here = FileTree::status(QDir::tempPath());
        const std::optional<struct stat> shm = FileTree::status(m_shm.path());
        if (m_shm.isValid() && here && shm && here->st_dev != shm->st_dev) {
            m_path = m_shm.path();
            return;
        }
        m_disk.emplace(test::ScratchDisk::Kind::tmpfs);
        if (!m_disk->unavailable())
            m_path = m_disk->mountPoint();
    }

    // Why there is none, for GTEST_SKIP; empty when there is.
    std::string unavailable() const {
        return !m_path.isEmpty() ? std::string()
                                 : "no other file system: /dev/shm is the temporary folder's, and " +
                                       m_disk->unavailable()->toStdString();
    }
    QString path(const QString &relative) const { return m_path + u'/' + relative; }

private:
    QTemporaryDir m_shm{QStringLiteral("/dev/shm/vorla-move-XXXXXX")};
    std::optional<test::ScratchDisk> m_disk;
    QString m_path;
};

class AMove : public testing::Test {
protected:
    QString at(const QString &relative) const { return m_scratch.filePath(relative); }

    QTemporaryDir m_scratch;
};

// A move of the small bundle at "bundle.icon" onto another file system.
class AMoveAcross : public AMove {
protected:
    void SetUp() override {
        if (const std::string unavailable = m_other.unavailable(); !unavailable.empty())
            GTEST_SKIP() << unavailable;
        putBundle(m_original, "moved");
        m_bundle = filesUnder(m_original);
    }

    // The names in the folder moved to, hidden ones too, sorted.
    QStringList left() const {
        return QDir(m_other.path({}))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    const OtherFileSystem m_other;
    const QString m_original = at("bundle.icon");
    std::map<QString, QByteArray> m_bundle;
};

// A move acts on the folder it was given open, never through its path again: another folder put at that path (as
// another stick mounted in the same place), before the move or while it copies, keeps its bundle; and a bundle put in
// place of the original while it is copied stays, as does the original.
TEST_F(AMove, TakesOnlyTheBundleOfTheFolderItWasGivenOpen) {
    const OtherFileSystem other;
    enum class Swapped { holdingFolder, bundle };
    const struct {
        const char *title;
        bool acrossFileSystems;
        Swapped swapped;
        bool whileCopying;
        // What becomes of the original, in the place it was swapped out to.
        int originalKept;
    } cases[] = {
        {"the folder holding it, before a move on one file system", false, Swapped::holdingFolder, false, 0},
        {"the folder holding it, before a move across two", true, Swapped::holdingFolder, false, 0},
        {"the folder holding it, while it is copied", true, Swapped::holdingFolder, true, 0},
        {"the bundle itself, while it is copied", true, Swapped::bundle, true, ESTALE},
    };
    putBundle(at("other.icon"), "other");
    const std::map<QString, QByteArray> otherBundle = filesUnder(at("other.icon"));
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString root = at(QString::number(++row));
        const QString from = root + "/from";
        const QString to = c.acrossFileSystems ? other.path(QString::number(row)) : root + "/to";
        if (c.acrossFileSystems && !other.unavailable().empty())
            continue;
        ASSERT_TRUE(QDir().mkpath(from));
        ASSERT_TRUE(QDir().mkpath(to));
        putBundle(from + "/bundle.icon", "moved");
        const std::map<QString, QByteArray> bundle = filesUnder(from + "/bundle.icon");
        const Descriptor fromFolder = openFolder(from);
        const Descriptor toFolder = openFolder(to);
        ASSERT_TRUE(fromFolder.valid() && toFolder.valid());

        const QString swappedOut = c.swapped == Swapped::holdingFolder ? from : from + "/bundle.icon";
        const QString aside = swappedOut + " aside";
        const QString original = c.swapped == Swapped::holdingFolder ? aside + "/bundle.icon" : aside;
        bool swapped = false;
        const auto swap = [&] {
            if (std::exchange(swapped, true))
                return;
            ASSERT_EQ(::rename(QFile::encodeName(swappedOut).constData(), QFile::encodeName(aside).constData()), 0);
            putBundle(from + "/bundle.icon", "other");
        };
        if (!c.whileCopying)
            swap();
        const CopyWatching watching([&](const QByteArray &) {
            if (c.whileCopying)
                swap();
        });
        const FileTree::Moved moved = FileTree::move(fromFolder.get(), "bundle.icon", toFolder.get(), "bundle.icon");

        EXPECT_TRUE(swapped);
        EXPECT_EQ(moved.error, 0);
        EXPECT_EQ(moved.originalKept, c.originalKept);
        EXPECT_EQ(filesUnder(to + "/bundle.icon"), bundle);
        EXPECT_EQ(entriesUnder(to + "/bundle.icon"), entriesUnder(at("other.icon")));
        EXPECT_EQ(QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"bundle.icon"});
        EXPECT_EQ(filesUnder(from + "/bundle.icon"), otherBundle);
        EXPECT_EQ(entriesUnder(from + "/bundle.icon"), entriesUnder(at("other.icon")));
        if (c.originalKept == 0)
            EXPECT_FALSE(FileTree::status(original, FileTree::Links::keep));
        else
            EXPECT_EQ(filesUnder(original), bundle);
    }
    if (const std::string unavailable = other.unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
}

// What another program writes into the bundle while it is copied to another disk was not copied: it stays where it
// is, with the folders holding it, and the user is told; all that was copied is removed.
TEST_F(AMove, AcrossFileSystemsLeavesWhatWasWrittenWhileItWasCopied) {
    const OtherFileSystem other;
    if (const std::string unavailable = other.unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const QString original = at("bundle.icon");
    putBundle(original, "moved");
    // So that a rewrite gives a file another time, however coarse the file system's clock.
    ASSERT_TRUE(test::backdateFiles(original));
    const std::map<QString, QByteArray> bundle = filesUnder(original);
    const QStringList copied = entriesUnder(original);
    // Each made once its entry is copied: "Assets" has been listed by then, and what is added to it is not copied.
    const std::map<QByteArray, std::function<void()>> changes = {
        {"Assets/a.svg", [&] { putFile(original + "/Assets/new.svg", "<svg id=\"new\"/>"); }},
        // In place, as long as it was.
        {"Assets/b.svg", [&] { putFile(original + "/Assets/b.svg", "<svg id=\"MOVEDb\"/>"); }},
        // Replaced by a new file, as editors save.
        {"Assets/c.svg",
         [&] {
             putFile(at("c.svg"), "<svg id=\"replaced\"/>");
             ASSERT_EQ(::rename(QFile::encodeName(at("c.svg")).constData(),
                                QFile::encodeName(original + "/Assets/c.svg").constData()),
                       0);
         }},
        {"icon.json", [&] { putFile(original + "/icon.json", "{\"mark\": \"rewritten\"}"); }},
    };
    QList<QByteArray> made;
    const CopyWatching watching([&](const QByteArray &entry) {
        if (const auto change = changes.find(entry); change != changes.end()) {
            change->second();
            made.append(entry);
        }
    });
    const FileTree::Moved moved = FileTree::move(openFolder(m_scratch.path()).get(), "bundle.icon",
                                                 openFolder(other.path({})).get(), "bundle.icon");

    EXPECT_EQ(made.size(), int(changes.size()));
    EXPECT_EQ(moved.error, 0);
    EXPECT_EQ(moved.originalKept, ENOTEMPTY);
    EXPECT_EQ(filesUnder(other.path("bundle.icon")), bundle);
    EXPECT_EQ(entriesUnder(other.path("bundle.icon")), copied);
    const std::map<QString, QByteArray> kept = {
        {"Assets/b.svg", "<svg id=\"MOVEDb\"/>"},
        {"Assets/c.svg", "<svg id=\"replaced\"/>"},
        {"Assets/new.svg", "<svg id=\"new\"/>"},
        {"icon.json", "{\"mark\": \"rewritten\"}"},
    };
    EXPECT_EQ(filesUnder(original), kept);
    EXPECT_EQ(entriesUnder(original),
              QStringList({"Assets", "Assets/b.svg", "Assets/c.svg", "Assets/new.svg", "icon.json"}));
}

// A move across file systems cut short (the editor killed while it copies) leaves its copy beside the name it moves to,
// marked as a move's: the next look at that name removes it, since its original is still whole where it was.
TEST_F(AMoveAcross, KilledWhileCopyingLeavesACopyThatTheNextLookRemoves) {
    const pid_t mover = ::fork();
    if (mover == 0) {
        // No destructors, no lock let go: as if killed once the first entry is copied.
        FileTree::replaceCopyWatch([](const QByteArray &) { ::_exit(0); });
        FileTree::move(openFolder(m_scratch.path()).get(), "bundle.icon", openFolder(m_other.path({})).get(),
                       "bundle.icon");
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(mover, &status, 0), mover);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QStringList copy = left();
    ASSERT_EQ(copy.size(), 2) << copy.join(' ').toStdString();
    EXPECT_TRUE(copy[0].startsWith(".bundle.icon.vorla-")) << copy[0].toStdString();
    EXPECT_EQ(copy[1], copy[0] + ".marker");

    const Descriptor to = openFolder(m_other.path({}));
    EXPECT_EQ(StagingCopies::recover(to.get(), "bundle.icon"), std::nullopt);
    EXPECT_TRUE(left().isEmpty()) << left().join(' ').toStdString();
    EXPECT_EQ(filesUnder(m_original), m_bundle);
}

// The administrator moving another user's bundle onto another disk keeps it theirs, as mv does: every entry of the
// copy, links included, has its original's owner and group.
TEST_F(AMoveAcross, ByTheAdministratorKeepsAnotherUsersBundleTheirs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can move another user's bundle as theirs";
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_original + "/Other/pipe").constData(), 0600), 0);
    QStringList entries = entriesUnder(m_original);
    entries.prepend(QString());
    for (const QString &entry : entries)
        ASSERT_EQ(::lchown(QFile::encodeName(m_original + u'/' + entry).constData(), 65534, 65534), 0);
    const FileTree::Moved moved = FileTree::move(openFolder(m_scratch.path()).get(), "bundle.icon",
                                                 openFolder(m_other.path({})).get(), "bundle.icon");
    ASSERT_EQ(moved.error, 0);
    for (const QString &entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(m_other.path("bundle.icon/" + entry)).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
}

// A move that fails once its copy is made (something put at its name meanwhile) and cannot remove that copy whole (an
// I/O error, its stick pulled as it cleans up; here a folder nested deeper than any walk goes) leaves what is left of
// the copy marked, never a hidden copy that nothing would remove: a later look, once the obstacle is gone, removes it.
TEST_F(AMoveAcross, ThatCannotRemoveItsCopyLeavesItMarkedForALaterLook) {
    const QString to = m_other.path({});
    QString obstacle;
    const CopyWatching watching([&](const QByteArray &entry) {
        if (entry != "Assets" || !obstacle.isEmpty())
            return;
        obstacle = to + u'/' + left().constFirst() + "/Assets/deep";
        ASSERT_TRUE(QDir().mkpath(obstacle));
        Descriptor folder = openFolder(obstacle);
        for (int depth = 0; depth <= TreeLimits::deepestFolder + 2; ++depth) {
            ASSERT_EQ(::mkdirat(folder.get(), "d", 0755), 0);
            folder = Descriptor(::openat(folder.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(folder.valid());
        }
        putFile(to + "/bundle.icon", "in the way");
    });
    const FileTree::Moved moved =
        FileTree::move(openFolder(m_scratch.path()).get(), "bundle.icon", openFolder(to).get(), "bundle.icon");
    ASSERT_FALSE(obstacle.isEmpty());
    EXPECT_EQ(moved.error, EEXIST);
    EXPECT_EQ(filesUnder(m_original), m_bundle);
    const QStringList kept = left();
    ASSERT_EQ(kept.size(), 3) << kept.join(' ').toStdString();
    EXPECT_TRUE(kept[0].startsWith(".bundle.icon.vorla-")) << kept[0].toStdString();
    EXPECT_EQ(kept[1], kept[0] + ".marker");
    EXPECT_EQ(kept[2], "bundle.icon");

    // The obstacle goes (the stick comes back, the disk recovers): the next look at the name removes the rest.
    ASSERT_TRUE(QDir(obstacle).removeRecursively());
    EXPECT_EQ(StagingCopies::recover(openFolder(to).get(), "bundle.icon"), std::nullopt);
    EXPECT_EQ(left(), QStringList{"bundle.icon"});
    EXPECT_EQ(filesUnder(m_original), m_bundle);
}

// A move across file systems that cannot be made leaves both sides as they were: nothing replaces what is at the
// destination, nothing is copied off a read-only disk, and a copy that fails part way is removed.
TEST_F(AMove, AcrossFileSystemsThatFailsLeavesBothSidesAsTheyWere) {
    const OtherFileSystem other;
    if (const std::string unavailable = other.unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const struct {
        const char *title;
        std::function<void(const QString &original, const QString &to)> prepare;
        int error;
    } cases[] = {
        {"something at the destination", [](const QString &, const QString &to) { putFile(to + "/bundle.icon", "x"); },
         EEXIST},
        {"a socket in the bundle, which no copy makes",
         [](const QString &original, const QString &) {
             ASSERT_EQ(::mknod(QFile::encodeName(original + "/Assets/socket").constData(), S_IFSOCK | 0600, 0), 0);
         },
         EOPNOTSUPP},
    };
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString from = at(QString::number(++row));
        const QString to = other.path(QString::number(row));
        ASSERT_TRUE(QDir().mkpath(to));
        putBundle(from + "/bundle.icon", "moved");
        c.prepare(from + "/bundle.icon", to);
        const QStringList before = entriesUnder(from);
        const QStringList there = entriesUnder(to);
        const FileTree::Moved moved =
            FileTree::move(openFolder(from).get(), "bundle.icon", openFolder(to).get(), "bundle.icon");
        EXPECT_EQ(moved.error, c.error);
        EXPECT_EQ(moved.originalKept, 0);
        EXPECT_EQ(entriesUnder(from), before);
        EXPECT_EQ(entriesUnder(to), there);
    }

    test::ScratchDisk disk(test::ScratchDisk::Kind::tmpfs);
    if (disk.unavailable())
        GTEST_SKIP() << disk.unavailable()->toStdString();
    SCOPED_TRACE("a read-only disk");
    putBundle(disk.path("bundle.icon"), "moved");
    ASSERT_TRUE(disk.makeReadOnly()) << disk.lastOutput().toStdString();
    const std::map<QString, QByteArray> bundle = filesUnder(disk.path("bundle.icon"));
    const QString to = at("from a read-only disk");
    ASSERT_TRUE(QDir().mkpath(to));
    const FileTree::Moved moved =
        FileTree::move(openFolder(disk.mountPoint()).get(), "bundle.icon", openFolder(to).get(), "bundle.icon");
    EXPECT_EQ(moved.error, EROFS);
    EXPECT_EQ(filesUnder(disk.path("bundle.icon")), bundle);
    EXPECT_EQ(entriesUnder(to), QStringList{});
}

} // namespace
