#include "Platform/Descriptor.h"
#include "Platform/FileName.h"
#include "Platform/FileWrapper.h"
#include "Platform/StagingCopies.h"
#include "Platform/TreeLimits.h"
#include "Support/ExtendedAttributes.h"
#include "Support/NativeTree.h"
#include "Support/SaveSteps.h"
#include "Support/StandInVolumes.h"
#include "Support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

#include <csignal>
#include <cstdio>
#include <dirent.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorla;

namespace {

FileWrapper file(const char *contents) {
    return FileWrapper::regularFile(QByteArray(contents));
}

FileWrapper folder(FileWrapper::Children children = {}) {
    return FileWrapper::directory(std::move(children));
}

// A readable outline of a tree, so that a failed comparison shows both sides.
QString outline(const FileWrapper &tree, const QString &indent = {}) {
    if (tree.isRegularFile())
        return QStringLiteral("file(%1 bytes: %2)")
            .arg(tree.regularFileContents().size())
            .arg(QString::fromLatin1(tree.regularFileContents().left(24).toHex()));
    QString text = QStringLiteral("folder {\n");
    for (const auto &[name, child] : tree.fileWrappers())
        text += indent + QStringLiteral("  \"") + name + QStringLiteral("\": ") + outline(child, indent + "  ") + u'\n';
    return text + indent + u'}';
}

::testing::AssertionResult sameTree(const FileWrapper &actual, const FileWrapper &expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << outline(actual).toStdString() << "\nexpected "
                                         << outline(expected).toStdString();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entriesOf(const QString &path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray everyByte() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

FileWrapper sampleTree() {
    return folder({
        {"icon.json", file("{}")},
        {".hidden", file("dot")},
        {"empty file", FileWrapper::regularFile(QByteArray())},
        {"Assets", folder({{"bytes.bin", FileWrapper::regularFile(everyByte().repeated(300))},
                           {"Grüße ✓.svg", file("<svg/>")},
                           {"nested", folder({{"deeper", folder({{"leaf", file("leaf")}})}})}})},
        {"empty folder", folder()},
    });
}

class FileWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temporary.isValid()); }
    QString path(const QString &relative) const { return temporary.filePath(relative); }

    QTemporaryDir temporary;
};

} // namespace

TEST(FileWrapperValue, ComparesKindNamesAndBytes) {
    const struct {
        const char *title;
        FileWrapper a;
        FileWrapper b;
        bool equal;
    } cases[] = {
        {"default is an empty folder", FileWrapper(), folder(), true},
        {"same file bytes", file("x"), file("x"), true},
        {"other file bytes", file("x"), file("y"), false},
        {"empty file is not an empty folder", FileWrapper::regularFile({}), folder(), false},
        {"same children", folder({{"a", file("1")}}), folder({{"a", file("1")}}), true},
        {"other child name", folder({{"a", file("1")}}), folder({{"b", file("1")}}), false},
        {"deeper difference", folder({{"a", folder({{"b", file("1")}})}}), folder({{"a", folder({{"b", file("2")}})}}),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(FileWrapperValue, NameRule) {
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("/"), QString(QStringLiteral("a")) + QChar(0) + u'b'})
        EXPECT_FALSE(FileWrapper::isValidName(name)) << name.toStdString();
    for (const QString &name : {QStringLiteral("a"), QStringLiteral(".hidden"), QStringLiteral("..."),
                                QStringLiteral("a b"), QStringLiteral("a\\b"), QStringLiteral("Grüße")})
        EXPECT_TRUE(FileWrapper::isValidName(name)) << name.toStdString();
}

TEST_F(FileWrapperTest, WritesAndReadsBackTheSameTree) {
    const FileWrapper tree = sampleTree();
    tree.write(path("Icon.icon"));

    // Checked on disk independently of the reader, then through it.
    QFile bytes(path("Icon.icon/Assets/bytes.bin"));
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.readAll(), everyByte().repeated(300));
    EXPECT_TRUE(QFileInfo(path("Icon.icon/empty folder")).isDir());
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(path("Icon.icon")), tree));
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
}

TEST_F(FileWrapperTest, WritingReplacesTheWholeDestination) {
    const struct {
        const char *title;
        std::function<void(const QString &)> prepare;
    } cases[] = {
        {"a folder with other files",
         [](const QString &at) {
             folder({{"old.txt", file("old")}, {"Assets", folder({{"stale.png", file("png")}})}}).write(at);
         }},
        {"a regular file", [](const QString &at) { writeBytes(at, "plain"); }},
        {"nothing", [](const QString &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir scratch;
        const QString destination = scratch.filePath("Icon.icon");
        c.prepare(destination);
        sampleTree().write(destination);
        EXPECT_TRUE(sameTree(FileWrapper::fromPath(destination), sampleTree()));
        EXPECT_EQ(entriesOf(scratch.path()), QStringList{"Icon.icon"});
    }
}

TEST_F(FileWrapperTest, WritesARegularFileAtomically) {
    writeBytes(path("note.txt"), "old");
    file("new contents").write(path("note.txt"));
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(path("note.txt")), file("new contents")));
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"note.txt"});
}

TEST_F(FileWrapperTest, ReplacesALinkAtTheDestinationNotItsTarget) {
    folder({{"keep", file("target")}}).write(path("target"));
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(), QFile::encodeName(path("link")).constData()), 0);
    sampleTree().write(path("link"));
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(path("target")), folder({{"keep", file("target")}})));
    EXPECT_FALSE(QFileInfo(path("link")).isSymLink());
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(path("link")), sampleTree()));
}

TEST_F(FileWrapperTest, FailedWriteLeavesTheDestinationAsItWas) {
    const FileWrapper original = folder({{"icon.json", file("original")}});
    const QString badName = QString(QStringLiteral("nul")) + QChar(0);
    const struct {
        const char *title;
        FileWrapper tree;
        const char *named; // a part of the path the error must name
    } cases[] = {
        {"empty name", folder({{"a", file("1")}, {"z", folder({{"", file("x")}})}}), "z/"},
        {"dot", folder({{"a", file("1")}, {"z", folder({{"ok", file("y")}, {".", file("x")}})}}), "z/."},
        {"dot dot", folder({{"a", file("1")}, {"z", folder({{"..", file("x")}})}}), "z/.."},
        {"slash", folder({{"a", file("1")}, {"z", folder({{"ok", file("y")}, {"p/q", file("x")}})}}), "z/p/q"},
        {"nul", folder({{"a", file("1")}, {"z", folder({{badName, file("x")}})}}), "z/nul"},
        {"not storable as it reads", folder({{"a", file("1")}, {"z", folder({{QString(QChar(0xD800)), file("x")}})}}),
         "z/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir scratch;
        const QString destination = scratch.filePath("Icon.icon");
        original.write(destination);
        try {
            c.tree.write(destination);
            ADD_FAILURE() << "the write succeeded";
        } catch (const FileWrapperError &error) {
            EXPECT_TRUE(error.text().contains(QString::fromUtf8(c.named))) << error.what();
        }
        EXPECT_TRUE(sameTree(FileWrapper::fromPath(destination), original));
        EXPECT_EQ(entriesOf(scratch.path()), QStringList{"Icon.icon"}) << "the partly written copy was left behind";
    }
}

TEST_F(FileWrapperTest, RefusesDestinationsItCannotWriteTo) {
    writeBytes(path("plain"), "x");
    const QString destinations[] = {
        QString(), QStringLiteral("/"), path("missing/Icon.icon"), path("plain/Icon.icon"), path("sub/.."), path("."),
    };
    for (const QString &destination : destinations) {
        SCOPED_TRACE(destination.toStdString());
        EXPECT_THROW(sampleTree().write(destination), FileWrapperError);
    }
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"plain"});
}

TEST_F(FileWrapperTest, ReadingLeavesOutLinksAndSpecialFiles) {
    const QString outside = path("outside");
    folder({{"secret", file("outside")}}).write(outside);
    const QString bundle = path("Icon.icon");
    folder({{"icon.json", file("{}")}, {"Assets", folder({{"a.png", file("png")}})}}).write(bundle);

    const auto link = [](const QString &target, const QString &at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    link(QStringLiteral("a.png"), bundle + "/Assets/link to file.png");
    link(bundle + "/Assets", bundle + "/link to folder");
    link(outside + "/secret", bundle + "/Assets/outside file");
    link(outside, bundle + "/outside folder");
    link(QStringLiteral("missing"), bundle + "/dangling");
    // A FIFO would block an open for reading until a writer came, so it must never be opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(bundle + "/Assets/fifo").constData(), 0644), 0);

    const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketDescriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(bundle + "/socket");
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    qstrcpy(address.sun_path, socketPath.constData());
    ASSERT_EQ(::bind(socketDescriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(socketDescriptor);

    EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle),
                         folder({{"icon.json", file("{}")}, {"Assets", folder({{"a.png", file("png")}})}})));
}

TEST_F(FileWrapperTest, ReadsThroughALinkGivenAsThePathItself) {
    sampleTree().write(path("Icon.icon"));
    ASSERT_EQ(::symlink("Icon.icon", QFile::encodeName(path("alias.icon")).constData()), 0);
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(path("alias.icon")), sampleTree()));
}

TEST_F(FileWrapperTest, ReadsARegularFileGivenAsThePath) {
    writeBytes(path("plain"), everyByte());
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(path("plain")), FileWrapper::regularFile(everyByte())));
}

TEST_F(FileWrapperTest, ReadingFailsForMissingOrSpecialPaths) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);
    for (const QString &source : {path("missing"), path("fifo"), QString()}) {
        SCOPED_TRACE(source.toStdString());
        try {
            FileWrapper::fromPath(source);
            ADD_FAILURE() << "the read succeeded";
        } catch (const FileWrapperError &error) {
            EXPECT_TRUE(error.text().contains(source)) << error.what();
        }
    }
}

TEST_F(FileWrapperTest, AnUnreadableFileOrFolderFailsTheWholeRead) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    for (const char *locked : {"Assets/locked.png", "Assets/locked folder"}) {
        SCOPED_TRACE(locked);
        QTemporaryDir scratch;
        const QString bundle = scratch.filePath("Icon.icon");
        folder({{"icon.json", file("{}")},
                {"Assets", folder({{"locked.png", file("png")},
                                   {"locked folder", folder({{"inner.png", file("png")}})},
                                   {"open.png", file("ok")}})}})
            .write(bundle);
        for (const QString &folderPath : {scratch.path(), bundle, bundle + "/Assets"})
            ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 0755), 0);
        const QByteArray lockedPath = QFile::encodeName(bundle + u'/' + QString::fromUtf8(locked));
        ASSERT_EQ(::chmod(lockedPath.constData(), 0), 0);

        std::optional<test::UnprivilegedFileAccess> unprivileged;
        if (::geteuid() == 0)
            unprivileged.emplace();
        const int probe = ::open(lockedPath.constData(), O_RDONLY);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "file permissions do not apply to this process, so nothing is unreadable";
        }

        try {
            FileWrapper::fromPath(bundle);
            ADD_FAILURE() << "the read succeeded without the locked entry";
        } catch (const FileWrapperError &error) {
            EXPECT_TRUE(error.text().contains(QString::fromUtf8(locked))) << error.what();
        }
        unprivileged.reset();
        ::chmod(lockedPath.constData(), 0755); // lets the scratch folder be removed
    }
}

namespace {

// Saves `tree` in a child process that the system kills partway through: a file size limit below the size of the
// tree's largest file ends it with SIGXFSZ while it writes its staging sibling.
void killedSave(const FileWrapper &tree, const QString &destination) {
    test::interruptedSave(
        tree, destination,
        [] {
            const rlimit noCore{0, 0};
            const rlimit small{1024, 1024};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &small);
            ::signal(SIGXFSZ, SIG_DFL);
        },
        SIGXFSZ);
}

QStringList stagingSiblingsOf(const QString &folder, const QString &name) {
    return entriesOf(folder).filter(QRegularExpression("^\\." + QRegularExpression::escape(name) + "\\.vorla-"));
}

} // namespace

TEST_F(FileWrapperTest, ASaveRemovesWhatInterruptedSavesLeftAndNothingElse) {
    const FileWrapper large = FileWrapper::regularFile(QByteArray(64 * 1024, 'x'));
    const struct {
        const char *title;
        FileWrapper tree;
    } cases[] = {
        {"a folder", folder({{"icon.json", file("{}")}, {"Assets", folder({{"big.png", large}})}})},
        {"a regular file", large},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir parent;
        const QString destination = parent.filePath("doc.icon");
        ASSERT_NO_THROW(sampleTree().write(destination));
        killedSave(c.tree, destination);
        ASSERT_EQ(stagingSiblingsOf(parent.path(), "doc.icon").size(), 2) << "no marked copy was left to clean up";

        // Look like ours but are not: other names, another document's, not hidden, a link, and a folder that bears a
        // copy's very name but no marker; and a marked copy that a live save holds.
        const QStringList foreign = {".doc.icon.vorla-notours1",   ".doc.icon.backup",
                                     ".other.icon.vorla-0123abcd", "doc.icon.vorla-0123abcd",
                                     ".doc.icon.vorla-0123ABCD",   ".doc.icon.vorla-0123abcd"};
        for (const QString &name : foreign)
            ASSERT_TRUE(QDir(parent.path()).mkdir(name));
        writeBytes(parent.filePath(".doc.icon.vorla-0123abcd/thesis.txt"), "not a copy");
        ASSERT_TRUE(
            QFile::link(parent.filePath(".other.icon.vorla-0123abcd"), parent.filePath(".doc.icon.vorla-0badf00d")));
        ASSERT_TRUE(QDir(parent.path()).mkdir(".doc.icon.vorla-00c0ffee"));
        const int folderDescriptor = ::open(QFile::encodeName(parent.path()).constData(), O_RDONLY | O_DIRECTORY);
        const int live = StagingCopies::mark(folderDescriptor, ".doc.icon.vorla-00c0ffee", "doc.icon",
                                             StagingCopies::Role::newVersion, false);
        ASSERT_GE(live, 0);

        ASSERT_NO_THROW(sampleTree().write(destination));
        ::close(live);
        ::close(folderDescriptor);
        EXPECT_TRUE(sameTree(FileWrapper::fromPath(destination), sampleTree()));
        QStringList left = stagingSiblingsOf(parent.path(), "doc.icon");
        left.sort();
        EXPECT_EQ(left, QStringList({".doc.icon.vorla-00c0ffee", ".doc.icon.vorla-00c0ffee.marker",
                                     ".doc.icon.vorla-0123ABCD", ".doc.icon.vorla-0123abcd", ".doc.icon.vorla-0badf00d",
                                     ".doc.icon.vorla-notours1"}));
        for (const QString &name : foreign)
            EXPECT_TRUE(QFileInfo::exists(parent.filePath(name))) << name.toStdString();
        EXPECT_TRUE(QFileInfo(parent.filePath(".doc.icon.vorla-0badf00d")).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(parent.filePath(".doc.icon.vorla-0123abcd/thesis.txt")));
    }
}

// A file larger than 256 MB, or files that come to more than 512 MB, fail the read, named in the error, before those
// bytes are read: a sparse file of 40 GB costs nothing.
TEST_F(FileWrapperTest, AFileOrATreeBeyondItsLimitFailsTheReadBeforeItIsRead) {
    const auto sparse = [&](const QString &name, qint64 size) {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    };
    constexpr qint64 largestFile = TreeLimits::largestFile;
    ASSERT_TRUE(sparse("huge/huge.bin", qint64(40) << 30));
    ASSERT_TRUE(sparse("over/over.bin", largestFile + 1));
    ASSERT_TRUE(sparse("many/a.bin", largestFile) && sparse("many/b.bin", largestFile) && sparse("many/c.bin", 1));

    const struct {
        const char *title;
        QString source;
        QString error;
    } cases[] = {
        {"a sparse file of 40 GB", path("huge"),
         "Couldn't read \"" + path("huge/huge.bin") + "\": it is larger than 256 MB, the most one file may have"},
        {"one byte too many", path("over"),
         "Couldn't read \"" + path("over/over.bin") + "\": it is larger than 256 MB, the most one file may have"},
        {"files at the limit, one byte too many together", path("many"),
         "Couldn't read \"" + path("many") + "\": its files come to more than 512 MB, the most they may have together"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        try {
            FileWrapper::fromPath(row.source);
            ADD_FAILURE() << "the read succeeded";
        } catch (const FileWrapperError &error) {
            EXPECT_EQ(error.text().toStdString(), row.error.toStdString());
        }
    }
}

namespace {

// Writes a file by its native path, making its folders, so that names need not be UTF-8.
void writeNative(const QByteArray &path, const QByteArray &bytes) {
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << path.toStdString();
    ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(descriptor);
}

// Every regular file under the folder by its native path from there, with its bytes: independent of the reader.
std::map<QByteArray, QByteArray> nativeFilesUnder(const QByteArray &folder, const QByteArray &prefix = {}) {
    std::map<QByteArray, QByteArray> files;
    DIR *directory = ::opendir(folder.constData());
    if (directory == nullptr)
        return files;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray full = folder + '/' + name;
        struct stat status;
        ::lstat(full.constData(), &status);
        if (S_ISDIR(status.st_mode)) {
            files.merge(nativeFilesUnder(full, prefix + name + '/'));
        } else {
            QFile file;
            const int descriptor = ::open(full.constData(), O_RDONLY | O_CLOEXEC);
            file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            files[prefix + name] = file.readAll();
        }
    }
    ::closedir(directory);
    return files;
}

mode_t modeOf(const QString &path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

gid_t groupOf(const QString &path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_gid;
}

// Sets the umask for the scope.
class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_previous;
};

} // namespace

// Two names that differ only in bytes that are not UTF-8 stay two files, and every name keeps its bytes, whether
// the tree is saved in place or to a path that is not UTF-8 either.
TEST_F(FileWrapperTest, NamesThatAreNotUtf8SurviveAReadAndAWriteByteForByte) {
    const std::map<QByteArray, QByteArray> files = {
        {"icon.json", "{}"},           {"notes/v\xff.txt", "first"},
        {"notes/v\xfe.txt", "second"}, {"Assets/extra\xe9.svg", "<svg/>"},
        {"caf\xe9/inner", "deeper"},
    };
    const QByteArray bundle = QFile::encodeName(path("Icon.icon"));
    for (const auto &[name, bytes] : files)
        writeNative(bundle + '/' + name, bytes);

    const FileWrapper tree = FileWrapper::fromPath(path("Icon.icon"));
    EXPECT_EQ(tree.fileWrappers().at("notes").fileWrappers().size(), 2u);
    tree.write(path("Icon.icon"));
    EXPECT_EQ(nativeFilesUnder(bundle), files);

    const QByteArray elsewhere = QFile::encodeName(temporary.path()) + "/Cop\xe9.icon";
    tree.write(FileName::decode(elsewhere));
    EXPECT_EQ(nativeFilesUnder(elsewhere), files);
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(FileName::decode(elsewhere)), tree));
    test::removeNatively(bundle);
    test::removeNatively(elsewhere);
}

// A save replaces the folder with a new one: what was there keeps its mode (and group), so that a private bundle
// stays private; what is new is created as any program creates it, 0666 or 0777 within the umask, taking the group
// and set-group-ID bit of a folder that passes them on.
TEST_F(FileWrapperTest, ASaveKeepsTheModesOfWhatItReplacesAndCreatesNewEntriesWithinTheUmask) {
    const struct {
        const char *title;
        mode_t umask;
        std::map<QString, mode_t> before;   // the bundle's entries and their modes before the save
        std::map<QString, mode_t> expected; // every entry after it, the new ones included
    } cases[] = {
        {"private, which its folders keep new entries within",
         022,
         {{"", 0700}, {"icon.json", 0600}, {"Assets", 0700}, {"Assets/a.svg", 0600}},
         {{"", 0700},
          {"icon.json", 0600},
          {"Assets", 0700},
          {"Assets/a.svg", 0600},
          {"Assets/new.svg", 0644},
          {"notes", 0755},
          {"notes/new.txt", 0644}}},
        {"default",
         022,
         {{"", 0755}, {"icon.json", 0644}, {"Assets", 0755}, {"Assets/a.svg", 0644}},
         {{"", 0755},
          {"icon.json", 0644},
          {"Assets", 0755},
          {"Assets/a.svg", 0644},
          {"Assets/new.svg", 0644},
          {"notes", 0755},
          {"notes/new.txt", 0644}}},
        {"shared with a group that new entries take on",
         002,
         {{"", 02775}, {"icon.json", 0664}, {"Assets", 02775}, {"Assets/a.svg", 0664}},
         {{"", 02775},
          {"icon.json", 0664},
          {"Assets", 02775},
          {"Assets/a.svg", 0664},
          {"Assets/new.svg", 0664},
          {"notes", 02775},
          {"notes/new.txt", 0664}}},
        {"each file its own mode",
         022,
         {{"", 0755}, {"icon.json", 0640}, {"Assets", 0750}, {"Assets/a.svg", 0444}},
         {{"", 0755},
          {"icon.json", 0640},
          {"Assets", 0750},
          {"Assets/a.svg", 0444},
          {"Assets/new.svg", 0644},
          {"notes", 0755},
          {"notes/new.txt", 0644}}},
        {"a umask narrower than the folder",
         077,
         {{"", 0755}, {"icon.json", 0644}, {"Assets", 0755}, {"Assets/a.svg", 0644}},
         {{"", 0755},
          {"icon.json", 0644},
          {"Assets", 0755},
          {"Assets/a.svg", 0644},
          {"Assets/new.svg", 0600},
          {"notes", 0700},
          {"notes/new.txt", 0600}}},
    };
    // Only root may give files any group; for others the modes are checked alone.
    const std::optional<gid_t> otherGroup = ::geteuid() == 0 ? std::optional<gid_t>(65534) : std::nullopt;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir parent;
        const QString bundle = parent.filePath("Icon.icon");
        folder({{"icon.json", file("{}")}, {"Assets", folder({{"a.svg", file("<svg/>")}})}}).write(bundle);
        for (const auto &[entry, mode] : c.before) {
            const QByteArray native = QFile::encodeName(bundle + (entry.isEmpty() ? "" : "/" + entry));
            if (otherGroup) {
                ASSERT_EQ(::chown(native.constData(), uid_t(-1), *otherGroup), 0);
            }
            ASSERT_EQ(::chmod(native.constData(), mode), 0);
        }

        const Umask umask(c.umask);
        folder({{"icon.json", file("{\"changed\":1}")},
                {"Assets", folder({{"a.svg", file("<svg/>")}, {"new.svg", file("<svg/>")}})},
                {"notes", folder({{"new.txt", file("text")}})}})
            .write(bundle);

        std::map<QString, mode_t> modes;
        for (const auto &[entry, mode] : c.expected) {
            const QString entryPath = bundle + (entry.isEmpty() ? "" : "/" + entry);
            modes[entry] = modeOf(entryPath);
            if (otherGroup && (c.before.count(entry) || (c.before.at("") & S_ISGID))) {
                EXPECT_EQ(groupOf(entryPath), *otherGroup) << entry.toStdString();
            }
        }
        EXPECT_EQ(modes, c.expected);
        EXPECT_EQ(entriesOf(parent.path()), QStringList{"Icon.icon"});
    }
}

// The copy a save replaces is removed even where the user made folders in it read-only: it would otherwise stay
// beside the bundle, hidden, and the save never said so.
TEST_F(FileWrapperTest, TheReplacedCopyIsRemovedEvenWithReadOnlyFoldersInIt) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const QString bundle = path("Icon.icon");
    folder({{"icon.json", file("{}")},
            {"Assets", folder({{"a.svg", file("<svg/>")}, {"sub", folder({{"b.png", file("png")}})}})}})
        .write(bundle);
    for (const char *readOnly : {"Assets/sub/b.png", "Assets/a.svg"})
        ASSERT_EQ(::chmod(QFile::encodeName(bundle + '/' + readOnly).constData(), 0444), 0);
    for (const char *readOnly : {"Assets/sub", "Assets"})
        ASSERT_EQ(::chmod(QFile::encodeName(bundle + '/' + readOnly).constData(), 0555), 0);

    std::optional<test::UnprivilegedFileAccess> unprivileged;
    if (::geteuid() == 0) {
        ASSERT_TRUE(test::giveToUnprivilegedUser(temporary.path()));
        unprivileged.emplace();
    }
    const int probe = ::open(QFile::encodeName(bundle + "/Assets/probe").constData(), O_WRONLY | O_CREAT, 0644);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "file permissions do not apply to this process, so no folder is read-only";
    }

    folder({{"icon.json", file("{\"changed\":1}")}, {"Assets", folder({{"a.svg", file("<svg/>")}})}}).write(bundle);
    unprivileged.reset();
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"}) << "the replaced copy stayed";
    EXPECT_EQ(modeOf(bundle + "/Assets"), mode_t(0555));
    ::chmod(QFile::encodeName(bundle + "/Assets").constData(), 0755); // lets the temporary folder be removed
}

namespace {

// The tree at `bundle` as the folder of a bundle: "icon.json", an asset and a note beside them.
FileWrapper bundleTree(const char *json) {
    return folder({{"icon.json", file(json)},
                   {"Assets", folder({{"a.svg", file("<svg/>")}})},
                   {"notes", folder({{"old.txt", file("text")}})}});
}

} // namespace

// A save keeps each replaced entry's ACL and extended attributes, so the group does not gain what an ACL's mask kept
// from it and a tag set on a file stays; a new entry in a folder with a default ACL takes it on, as any program's does.
TEST_F(FileWrapperTest, ASaveKeepsEachReplacedEntrysAclAndAttributesAndNewEntriesTakeTheDefaultAcl) {
    if (const std::optional<QString> reason = test::attributesUnsupportedIn(temporary.path()))
        GTEST_SKIP() << reason->toStdString();
    const QString bundle = path("Icon.icon");
    bundleTree("{}").write(bundle);
    const struct {
        const char *entry;
        QStringList command;
    } setups[] = {
        {"", {"setfacl", "-m", "u:nobody:r-x,g::r-x,m::r-x,o::---"}},
        {"", {"setfattr", "-n", "user.xdg.comment", "-v", "shared with nobody"}},
        {"icon.json", {"setfacl", "-m", "u:nobody:rw-,g::r--,m::r--,o::---"}},
        {"icon.json", {"setfattr", "-n", "user.checksum", "-v", "0x00ff10"}},
        {"Assets", {"setfacl", "-d", "-m", "u:nobody:rwx,o::---"}},
        {"Assets", {"setfattr", "-n", "user.origin", "-v", "designer"}},
        {"Assets/a.svg", {"setfacl", "-m", "g::---,o::---"}},
        {"Assets/a.svg", {"setfattr", "-n", "user.xdg.origin.url", "-v", "https://example.com/a.svg"}},
    };
    for (const auto &setup : setups)
        ASSERT_TRUE(test::runAttributeTool(setup.command + QStringList{bundle + '/' + setup.entry}));
    const QStringList replaced = {"", "icon.json", "Assets", "Assets/a.svg", "notes"};
    std::map<QString, QByteArray> before;
    for (const QString &entry : replaced)
        before[entry] = test::attributesOf(bundle + '/' + entry) + '\n' + test::aclOf(bundle + '/' + entry);

    FileWrapper::directory({{"icon.json", file("{\"changed\":1}")},
                            {"Assets", folder({{"a.svg", file("<svg changed=\"1\"/>")}, {"new.svg", file("<svg/>")}})},
                            {"notes", folder({{"old.txt", file("text")}})}})
        .write(bundle);

    std::map<QString, QByteArray> after;
    for (const QString &entry : replaced)
        after[entry] = test::attributesOf(bundle + '/' + entry) + '\n' + test::aclOf(bundle + '/' + entry);
    EXPECT_EQ(after, before);
    const QByteArray created = test::aclOf(bundle + "/Assets/new.svg");
    EXPECT_TRUE(created.contains("user:nobody:rw")) << created.constData();
    EXPECT_TRUE(created.contains("other::---")) << created.constData();
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
}

// A disk whose program empties a folder it renames (fusefat) would lose the tree the save puts in place, and the one
// it replaces: nothing is written there, and the bundle stays as it was.
TEST_F(FileWrapperTest, NothingIsWrittenOnADiskThatEmptiesAFolderItRenames) {
    const QString bundle = path("Icon.icon");
    bundleTree("{}").write(bundle);
    const FileWrapper before = FileWrapper::fromPath(bundle);
    const test::StandInVolumes disk(temporary.path(), test::StandInVolumes::ofType("fuse.fusefat"));
    for (const QString &target : {bundle, path("New.icon")}) {
        SCOPED_TRACE(target.toStdString());
        try {
            bundleTree("{\"changed\":1}").write(target);
            ADD_FAILURE() << "written";
        } catch (const FileWrapperError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("empties a folder it renames")) << error.what();
        }
    }
    EXPECT_EQ(FileWrapper::fromPath(bundle), before);
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
}

// A new bundle (Save As) is created as any program creates one: where its folder has a default ACL keeping others
// out, nobody else may read it; elsewhere it takes the umask.
TEST_F(FileWrapperTest, ANewTreeTakesItsFoldersDefaultAclOrTheUmask) {
    if (const std::optional<QString> reason = test::attributesUnsupportedIn(temporary.path()))
        GTEST_SKIP() << reason->toStdString();
    const Umask umask(022);
    const QString privateFolder = path("private");
    ASSERT_TRUE(QDir().mkdir(privateFolder));
    ASSERT_TRUE(test::runAttributeTool({"setfacl", "-d", "-m", "u::rwx,g::r-x,o::---", privateFolder}));
    const QString publicFolder = path("public");
    ASSERT_TRUE(QDir().mkdir(publicFolder));
    const struct {
        const char *title;
        QString bundle;
        mode_t folderMode, fileMode;
    } cases[] = {
        {"a folder whose default ACL keeps others out", privateFolder + "/New.icon", 0750, 0640},
        {"a folder without a default ACL", publicFolder + "/New.icon", 0755, 0644},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        bundleTree("{}").write(c.bundle);
        for (const char *entry : {"", "Assets", "notes"})
            EXPECT_EQ(modeOf(c.bundle + '/' + entry), c.folderMode) << entry;
        for (const char *entry : {"icon.json", "Assets/a.svg", "notes/old.txt"})
            EXPECT_EQ(modeOf(c.bundle + '/' + entry), c.fileMode) << entry;
    }
}

// What a save gives back describes the entries it wrote, taken from them as they were completed: it is what a look at
// the disk finds while nobody touches the tree, and a change that another program makes the moment the tree is in
// place (a sync client, a build watcher) differs from it.
TEST_F(FileWrapperTest, TheFingerprintOfASaveIsOfWhatItWroteNotOfWhatIsThereAfterwards) {
    const QString bundle = path("Icon.icon");
    bundleTree("{}").write(bundle);
    const FileTreeFingerprint written = bundleTree("{\"changed\":1}").write(bundle);
    EXPECT_EQ(written, FileTreeFingerprint::of(bundle));
    EXPECT_EQ(written.entries().size(), 6u);

    const struct {
        const char *change;
        std::function<void()> make;
    } changes[] = {
        {"a file rewritten", [&] { writeBytes(bundle + "/icon.json", "{\"theirs\":1}"); }},
        {"a file added", [&] { writeBytes(bundle + "/Assets/theirs.svg", "<svg/>"); }},
        {"a file removed", [&] { ASSERT_TRUE(QFile::remove(bundle + "/notes/old.txt")); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        test::SaveSteps steps;
        steps.steps().placed = c.make;
        steps.apply();
        const FileTreeFingerprint saved = bundleTree("{\"changed\":2}").write(bundle);
        EXPECT_NE(saved, FileTreeFingerprint::of(bundle));
    }
}

namespace {

StagingCopies::Steps withoutExchange() {
    StagingCopies::Steps steps = StagingCopies::steps();
    steps.exchange = [](int, const QByteArray &, const QByteArray &) { return EINVAL; };
    return steps;
}

} // namespace

// Where the file system has no exchange, two renames stand in for it: the tree is in place and nothing is left
// beside it, neither copy nor marker.
TEST_F(FileWrapperTest, WithoutAnExchangeTwoRenamesPutTheTreeInPlaceAndLeaveNothingBeside) {
    test::SaveSteps steps;
    steps.steps() = withoutExchange();
    steps.apply();
    const QString bundle = path("Icon.icon");
    for (const char *json : {"{}", "{\"changed\":1}"}) {
        SCOPED_TRACE(json);
        const FileTreeFingerprint written = bundleTree(json).write(bundle);
        EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree(json)));
        EXPECT_EQ(written, FileTreeFingerprint::of(bundle));
        EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
    }
}

// A save killed at any step leaves either the bundle at its name or a marked copy of it that the next open puts back:
// the new version once it was complete; the copies beside a bundle that is there go, and nothing else.
TEST_F(FileWrapperTest, ASaveKilledAtAnyStepWithoutAnExchangeLeavesACopyThatIsPutBack) {
    using test::SaveKill;
    const struct {
        const char *title;
        SaveKill kill;
        bool missing;     // nothing at the bundle's name after the kill
        const char *kept; // the version the bundle holds once put right
    } cases[] = {
        {"at the exchange", SaveKill::atTheExchange, false, "{}"},
        {"between the two renames", SaveKill::betweenTheRenames, true, "{\"new\":1}"},
        {"once the new tree is in place", SaveKill::onceInPlace, false, "{\"new\":1}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir parent;
        const QString bundle = parent.filePath("Icon.icon");
        bundleTree("{}").write(bundle);
        test::killedSaveWithoutExchange(bundleTree("{\"new\":1}"), bundle, c.kill);
        EXPECT_EQ(QFileInfo::exists(bundle), !c.missing);
        EXPECT_FALSE(stagingSiblingsOf(parent.path(), "Icon.icon").isEmpty());

        EXPECT_EQ(StagingCopies::recover(bundle).has_value(), c.missing);
        EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree(c.kept)));
        EXPECT_EQ(entriesOf(parent.path()), QStringList{"Icon.icon"});
    }
}

// A folder shown puts back each bundle that a save killed between its renames left missing; copies beside a bundle
// that is there, and copies that hold nothing to put back, stay as they are.
TEST_F(FileWrapperTest, AFolderShownPutsBackTheBundlesKilledSavesLeftMissingAndRemovesNothing) {
    QTemporaryDir parent;
    const auto at = [&parent](const char *name) { return parent.filePath(QString::fromUtf8(name)); };
    for (const char *name : {"Missing.icon", "Present.icon", "Sound.icon"})
        bundleTree("{}").write(at(name));
    test::killedSaveWithoutExchange(bundleTree("{\"new\":1}"), at("Missing.icon"), test::SaveKill::betweenTheRenames);
    test::killedSaveWithoutExchange(bundleTree("{\"new\":1}"), at("Present.icon"), test::SaveKill::atTheExchange);
    // A copy that a save had not finished writing, of a bundle that is gone.
    const Descriptor folder(::open(QFile::encodeName(parent.path()).constData(), O_RDONLY | O_DIRECTORY));
    const QByteArray unfinished = StagingCopies::newName("Unfinished.icon");
    ASSERT_EQ(::mkdirat(folder.get(), unfinished.constData(), 0755), 0);
    ASSERT_GE(Descriptor(StagingCopies::mark(folder.get(), unfinished, "Unfinished.icon",
                                             StagingCopies::Role::newVersion, false))
                  .get(),
              0);
    ASSERT_FALSE(QFileInfo::exists(at("Missing.icon")));
    const QStringList presentCopies = stagingSiblingsOf(parent.path(), "Present.icon");
    ASSERT_FALSE(presentCopies.isEmpty());

    EXPECT_TRUE(StagingCopies::recoverable(at("Missing.icon")));
    for (const char *name : {"Present.icon", "Unfinished.icon", "Nothing.icon"})
        EXPECT_FALSE(StagingCopies::recoverable(at(name))) << name;

    EXPECT_EQ(StagingCopies::recoverMissing(parent.path()).restored, QList<QByteArray>{"Missing.icon"});
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(at("Missing.icon")), bundleTree("{\"new\":1}")));
    EXPECT_TRUE(stagingSiblingsOf(parent.path(), "Missing.icon").isEmpty());
    EXPECT_EQ(stagingSiblingsOf(parent.path(), "Present.icon"), presentCopies);
    EXPECT_EQ(stagingSiblingsOf(parent.path(), "Unfinished.icon").size(), 2);
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(at("Sound.icon")), bundleTree("{}")));
    EXPECT_TRUE(StagingCopies::recoverMissing(parent.path()).restored.isEmpty());
}

// A save into a folder where the bundle is missing and a copy of it survives puts the copy back and fails, saying so,
// rather than write over it unasked; the next save replaces it.
TEST_F(FileWrapperTest, ASaveWhereAKilledSaveLeftTheBundleBesideItsNamePutsItBackFirst) {
    const QString bundle = path("Icon.icon");
    bundleTree("{}").write(bundle);
    test::killedSaveWithoutExchange(bundleTree("{\"new\":1}"), bundle, test::SaveKill::betweenTheRenames);
    ASSERT_FALSE(QFileInfo::exists(bundle));
    try {
        bundleTree("{\"other\":1}").write(bundle);
        ADD_FAILURE() << "the save wrote over what it put back";
    } catch (const FileWrapperError &error) {
        EXPECT_TRUE(error.text().contains("put back")) << error.what();
    }
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree("{\"new\":1}")));
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
    bundleTree("{\"other\":1}").write(bundle);
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree("{\"other\":1}")));
}

// Without an exchange, the bundle is locked before it is moved aside; where another save holds it, the save fails and
// leaves it as it was.
TEST_F(FileWrapperTest, WithoutAnExchangeASaveThatCannotLockTheBundleFails) {
    const QString bundle = path("Icon.icon");
    bundleTree("{}").write(bundle);
    test::SaveSteps steps;
    steps.steps() = withoutExchange();
    steps.apply();
    const int held = ::open(QFile::encodeName(bundle).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(bundleTree("{\"new\":1}").write(bundle), FileWrapperError);
    ::close(held);
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree("{}")));
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
}

// When neither the new tree can be moved in nor the previous one back (a stick pulled between the two renames), the
// error names where the new one is and says that it is put in place, and carries its fingerprint; both stay marked,
// and opening the bundle puts the new one in place, as the error said, with the fingerprint it gave.
TEST_F(FileWrapperTest, WhenThePreviousTreeCannotBeMovedBackTheErrorSaysWhereTheNewOneIsWhichIsPutBack) {
    const QString bundle = path("Icon.icon");
    bundleTree("{}").write(bundle);
    test::SaveSteps steps;
    steps.steps() = withoutExchange();
    const auto rename = StagingCopies::steps().rename;
    int renames = 0;
    steps.steps().rename = [&](int folder, const QByteArray &from, const QByteArray &to) {
        return ++renames == 1 ? rename(folder, from, to) : EIO;
    };
    steps.apply();
    QString text;
    std::optional<FileTreeFingerprint> newVersion;
    try {
        bundleTree("{\"new\":1}").write(bundle);
    } catch (const FileWrapperError &error) {
        text = error.text();
        newVersion = error.newVersionKept();
    }
    const QRegularExpression kept("the version being saved is kept as \"([^\"]*/\\.Icon\\.icon\\.vorla-[0-9a-f]{8})\" "
                                  "and is put in its place when it is next opened or saved$");
    const QRegularExpressionMatch match = kept.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(match.captured(1)), bundleTree("{\"new\":1}")));
    ASSERT_TRUE(newVersion);

    EXPECT_TRUE(StagingCopies::recover(bundle));
    EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree("{\"new\":1}")));
    EXPECT_EQ(FileTreeFingerprint::of(bundle), *newVersion);
    EXPECT_EQ(entriesOf(temporary.path()), QStringList{"Icon.icon"});
}

// A save may send what it replaces to the trash: only once the new tree is complete beside it, so that a trash that
// fails fails the save with nothing written and nothing left beside the destination.
TEST_F(FileWrapperTest, WhatASaveMovesToTheTrashGoesOnceTheNewTreeIsCompleteAndATrashThatFailsWritesNothing) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the trash fails" : "the trash takes it");
        QTemporaryDir scratch;
        const QString bundle = scratch.filePath("Icon.icon");
        const QString trash = scratch.filePath("trash");
        ASSERT_TRUE(QDir().mkpath(trash));
        bundleTree("{}").write(bundle);
        QStringList besideWhenTrashed;
        test::SaveSteps steps;
        steps.steps().trash = [&](int folder, const QByteArray &name) -> std::optional<QString> {
            besideWhenTrashed = entriesOf(scratch.path());
            if (fails)
                return QStringLiteral("No room");
            EXPECT_EQ(name, "Icon.icon");
            EXPECT_EQ(::renameat(folder, name.constData(), AT_FDCWD, QFile::encodeName(trash + "/Icon.icon")), 0);
            return std::nullopt;
        };
        steps.apply();
        QString failure;
        try {
            bundleTree("{\"new\":1}").write(bundle, {}, FileWrapper::Previous::moveToTrash);
        } catch (const FileWrapperError &error) {
            failure = error.text();
        }
        // The old tree at its name and the new one complete beside it, with its marker.
        ASSERT_EQ(besideWhenTrashed.size(), 4) << besideWhenTrashed.join(' ').toStdString();
        EXPECT_TRUE(sameTree(FileWrapper::fromPath(bundle), bundleTree(fails ? "{}" : "{\"new\":1}")));
        EXPECT_EQ(entriesOf(scratch.path()), (QStringList{"Icon.icon", "trash"}));
        if (fails) {
            EXPECT_TRUE(failure.endsWith("could not be moved to the Trash, and nothing was written: No room"))
                << failure.toStdString();
            EXPECT_TRUE(entriesOf(trash).isEmpty());
        } else {
            EXPECT_EQ(failure, QString());
            EXPECT_TRUE(sameTree(FileWrapper::fromPath(trash + "/Icon.icon"), bundleTree("{}")));
        }
    }
}
