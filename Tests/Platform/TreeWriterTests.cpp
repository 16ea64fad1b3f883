#include "Platform/FileName.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/HelperProgram.h"
#include "Platform/HoldingFolder.h"
#include "Platform/SaveChecks.h"
#include "Platform/TreeWriter.h"
#include "Platform/TreeWritingProtocol.h"
#include "Platform/Volume.h"
#include "Platform/WriteTurn.h"
#include "Platform/WriterLock.h"
#include "Support/HeldWriteHelper.h"
#include "Support/SaveSteps.h"
#include "Support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorla;
using namespace vorla::test;
using namespace std::chrono_literals;

namespace {

FileWrapper bundleTree(const QByteArray &json) {
    return FileWrapper::directory(
        {{QStringLiteral("icon.json"), FileWrapper::regularFile(json)},
         {QStringLiteral("Assets"),
          FileWrapper::directory(
              {{QStringLiteral("Glyph.svg"), FileWrapper::regularFile("<svg/>")},
               {QStringLiteral("Caf\u00e9 \u30a2.png"), FileWrapper::regularFile(QByteArray(70000, 'x'))}})}});
}

// What a write gave: its fingerprint, or the words it failed with.
struct WriteResult {
    std::optional<FileTreeFingerprint> written;
    QString failure;
};

WriteResult attempt(const std::function<FileTreeFingerprint()> &write) {
    try {
        return {write(), {}};
    } catch (const FileWrapperError &error) {
        return {std::nullopt, error.text()};
    }
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace

// The helper writes what the tree's own write would, and fails where it fails, in the same words.
TEST(TreeWriter, WritesAndFailsAsTheTreesOwnWriteDoes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bundle = folder.filePath("Mine.icon");
    const QString others = folder.filePath("Others");
    ASSERT_TRUE(QDir().mkpath(others + "/Keep"));
    const QByteArray marker = "icon.json";
    const struct {
        const char *name;
        QString path;
        bool writes;
    } cases[] = {
        {"a new bundle", bundle, true},
        {"over the bundle, whose files not in the tree go", bundle, true},
        {"over a folder of other files", others, false},
        {"in a folder that is not there", folder.filePath("Missing/Mine.icon"), false},
        {"under a plain file", bundle + "/icon.json/Mine.icon", false},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileWrapper tree = bundleTree("{\"round\":" + QByteArray::number(++round) + "}");
        if (QFileInfo::exists(bundle)) {
            ASSERT_TRUE(QFile(bundle + "/Stray.txt").open(QIODevice::WriteOnly));
        }
        const WriteResult apart = attempt([&] { return TreeWriter::write(tree, c.path, marker); });
        if (c.writes) {
            ASSERT_TRUE(apart.written) << apart.failure.toStdString();
            EXPECT_EQ(FileWrapper::fromPath(c.path), tree);
            EXPECT_EQ(*apart.written, FileTreeFingerprint::of(c.path));
        } else {
            // A failed write leaves everything as it was, so the tree's own write meets the same place.
            const WriteResult here = attempt([&] { return tree.write(c.path, marker); });
            ASSERT_FALSE(apart.written);
            ASSERT_FALSE(here.written);
            EXPECT_EQ(apart.failure.toStdString(), here.failure.toStdString());
        }
    }
    EXPECT_TRUE(QFileInfo::exists(others + "/Keep"));
}

// A helper that cannot be started, or ends without a reply, fails the write in words and writes nothing.
TEST(TreeWriter, AHelperThatIsMissingOrDiesFailsTheWriteInWords) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir().mkpath(folder.filePath("dying")));
    QFile dying(folder.filePath("dying/vorla-write"));
    ASSERT_TRUE(dying.open(QIODevice::WriteOnly));
    dying.write("#!/bin/sh\nhead -c 100 > /dev/null\nexit 0\n");
    dying.close();
    ASSERT_TRUE(dying.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const struct {
        const char *name;
        QString buildFolder;
        const char *words;
    } cases[] = {
        {"missing", folder.filePath("none"), "could not be started: No such file or directory"},
        {"dying", folder.filePath("dying"), "ended before it said whether it wrote."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HelpersIn helpers(c.buildFolder);
        const QString path = folder.filePath("Mine.icon");
        const WriteResult result = attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); });
        ASSERT_FALSE(result.written);
        EXPECT_TRUE(result.failure.startsWith("Couldn't write \"" + path + "\": the program that writes it ("))
            << result.failure.toStdString();
        // The words end the sentence.
        EXPECT_TRUE(result.failure.endsWith(QLatin1String(c.words))) << result.failure.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// A request cut short (a file that ends early, whatever the cause) is not written, not even in part.
TEST(TreeWriter, TheHelperWritesNothingOfARequestCutShort) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Mine.icon");
    QBuffer whole;
    ASSERT_TRUE(whole.open(QIODevice::WriteOnly));
    ASSERT_TRUE(TreeWritingProtocol::send(
        whole, {bundleTree("{}"), path, "icon.json", FileWrapper::Previous::remove, 0, 0, std::nullopt}));
    const QByteArray request = whole.data();
    for (const qsizetype length : {qsizetype(0), qsizetype(12), request.size() / 2, request.size() - 1}) {
        SCOPED_TRACE(length);
        QProcess helper;
        helper.start(HelperProgram::path(QStringLiteral("vorla-write")), {});
        ASSERT_TRUE(helper.waitForStarted());
        helper.write(request.left(length));
        helper.closeWriteChannel();
        ASSERT_TRUE(helper.waitForFinished(20000));
        EXPECT_NE(helper.exitCode(), 0);
        EXPECT_TRUE(helper.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

// The helper acts with the file rights of the thread that asked: a thread checking as an unprivileged user may not
// write into root's folder, even where the editor runs as root.
TEST(TreeWriter, TheHelperWritesWithTheRightsOfTheAskingThread) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const QByteArray helper = QFile::encodeName(HelperProgram::path(QStringLiteral("vorla-write")));
    std::optional<test::UnprivilegedFileAccess> user(std::in_place);
    // With AT_EACCESS, as the file system user the thread checks as.
    if (::faccessat(AT_FDCWD, helper.constData(), X_OK, AT_EACCESS) != 0)
        GTEST_SKIP() << "the unprivileged user may not run the helper " << helper.toStdString();
    user.reset();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString path = folder.filePath("Mine.icon");
    user.emplace();
    const WriteResult refused = attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); });
    user.reset();
    ASSERT_FALSE(refused.written);
    EXPECT_TRUE(refused.failure.contains("Permission denied")) << refused.failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    const WriteResult written = attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); });
    EXPECT_TRUE(written.written) << written.failure.toStdString();
}

// The owner and group of the entry at the path and of everything in it, by its path in it ("" for itself), links not
// followed.
std::map<QString, std::pair<uid_t, gid_t>> ownersUnder(const QString &path) {
    std::map<QString, std::pair<uid_t, gid_t>> owners;
    const auto note = [&](const QString &entry) {
        struct stat status;
        owners[QDir(path).relativeFilePath(entry)] = ::lstat(QFile::encodeName(entry).constData(), &status) == 0
                                                         ? std::pair(status.st_uid, status.st_gid)
                                                         : std::pair(uid_t(-1), gid_t(-1));
    };
    note(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        note(it.next());
    return owners;
}

// The administrator saving another user's bundle keeps it theirs: every folder and file of the saved tree, those that
// replace the bundle's own and those new to it, has the bundle's owner and group, so that its owner may save it again.
TEST(TreeWriter, TheAdministratorSavingAnotherUsersBundleKeepsItTheirs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save another user's bundle as theirs";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Theirs.icon");
    bundleTree("{}").write(path);
    std::map<QString, std::pair<uid_t, gid_t>> owners = ownersUnder(path);
    for (auto &[entry, owner] : owners) {
        ASSERT_EQ(::lchown(QFile::encodeName(folder.filePath("Theirs.icon/" + entry)).constData(), 65534, 65534), 0);
        owner = {65534, 65534};
    }
    FileWrapper::Children assets = bundleTree("{}").fileWrappers().at(QStringLiteral("Assets")).fileWrappers();
    assets.emplace(QStringLiteral("New.svg"), FileWrapper::regularFile("<svg id=\"new\"/>"));
    FileWrapper::Children children = bundleTree("{\"edited\":1}").fileWrappers();
    children.insert_or_assign(QStringLiteral("Assets"), FileWrapper::directory(std::move(assets)));
    children.emplace(QStringLiteral("Notes"),
                     FileWrapper::directory({{QStringLiteral("a.txt"), FileWrapper::regularFile("new")}}));
    const FileWrapper edited = FileWrapper::directory(std::move(children));

    const WriteResult written = attempt([&] { return TreeWriter::write(edited, path, "icon.json"); });
    ASSERT_TRUE(written.written) << written.failure.toStdString();
    EXPECT_EQ(FileWrapper::fromPath(path), edited);
    for (const char *added : {"Assets/New.svg", "Notes", "Notes/a.txt"})
        owners[added] = {65534, 65534};
    EXPECT_EQ(ownersUnder(path), owners);
}

// The editor may end while its save waits for a disk that does not answer (Close Anyway): the save's writing is in a
// process of its own, which lands the bundle whole once the disk answers. The disk is stood in for by a helper held
// after it has the whole request.
TEST(TreeWriter, AWriteLandsWholeAfterTheProcessThatAskedForItHasEnded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HeldWriteHelper held("VORLA_TEST_HELD_WRITE_FOLDER");
    ASSERT_FALSE(HasFatalFailure());
    const QString path = held.folder() + "/Mine.icon";
    const FileWrapper tree = bundleTree("{\"saved\":true}");
    EXPECT_EXIT(
        {
            const HelpersIn helpers(held.helpers());
            std::thread([&] { attempt([&] { return TreeWriter::write(tree, path, "icon.json"); }); }).detach();
            const bool started = waitUntil([&] { return held.hasStarted(); });
            // As the editor ends: its thread still waits for the reply.
            ::_exit(started ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFileInfo::exists(path));
    held.letGo();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path + "/icon.json"); }));
    EXPECT_TRUE(waitUntil([&] { return FileWrapper::fromPath(path) == tree; }));
}

// The helper checks the place before it writes, as the save's rules say. Where it finds what the user is to be asked
// about (another program changed the bundle, the bundle is gone, another disk stands where its disk was), it writes
// nothing and replies what it found; where it finds nothing of the kind, it writes.
TEST(TreeWriter, TheHelperWritesNothingWhereItsChecksFindWhatTheUserIsAskedAbout) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Mine.icon");
    const std::optional<Volume> volume = Volume::of(folder.path());
    ASSERT_TRUE(volume);
    // The disk the bundle was read from, as it would be had another been mounted in its place since.
    Volume replaced = *volume;
    replaced.disk = "UUID=0000-0001";
    replaced.identity = Volume::Identity::known;
    using Whereabouts = SaveChecks::Whereabouts;
    const struct {
        const char *name;
        std::function<void()> meanwhile;
        Volume was;
        Whereabouts whereabouts;
        bool changedOutside;
    } cases[] = {
        {"left alone", [] {}, *volume, Whereabouts::here, false},
        {"changed by another program",
         [&] {
             QFile other(path + "/Other program.txt");
             EXPECT_TRUE(other.open(QIODevice::WriteOnly));
         },
         *volume, Whereabouts::here, true},
        {"gone", [&] { QDir(path).removeRecursively(); }, *volume, Whereabouts::missing, false},
        {"on another disk in its disk's place", [] {}, replaced,
         volume->identity == Volume::Identity::known ? Whereabouts::anotherDisk : Whereabouts::perhapsAnotherDisk,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (volume->disk.isEmpty() && c.was.disk != volume->disk) {
            std::cout << "Skipping \"" << c.name << "\": the temporary folder's disk has no identity\n";
            continue;
        }
        QDir(path).removeRecursively();
        ASSERT_TRUE(attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written);
        const SaveChecks::Rules rules{SaveChecks::Place::inPlace, c.was, FileTreeFingerprint::of(path), std::nullopt};
        c.meanwhile();
        const FileTreeFingerprint before = FileTreeFingerprint::of(path);
        const FileWrapper saved = bundleTree("{\"saved\":true}");
        std::optional<TreeWriter::Checked> checked;
        QString failure;
        try {
            checked = TreeWriter::writeChecked(saved, path, "icon.json", FileWrapper::Previous::remove, rules);
        } catch (const FileWrapperError &error) {
            failure = error.text();
        }
        ASSERT_TRUE(checked) << failure.toStdString();
        EXPECT_EQ(checked->findings.whereabouts, c.whereabouts);
        EXPECT_EQ(checked->findings.changedOutside, c.changedOutside);
        EXPECT_EQ(checked->findings.volume, volume);
        const bool asks = SaveChecks::needsTheUser(checked->findings, rules.place);
        EXPECT_EQ(asks, c.whereabouts != Whereabouts::here || c.changedOutside);
        EXPECT_EQ(checked->written.has_value(), !asks);
        if (asks) {
            EXPECT_EQ(FileTreeFingerprint::of(path), before);
        } else {
            EXPECT_EQ(FileWrapper::fromPath(path), saved);
            EXPECT_EQ(checked->written, FileTreeFingerprint::of(path));
        }
    }
}

namespace {

// A checked write to a place, in its turn, made on a thread of its own, which is joined as it goes.
class CheckedWrite {
public:
    CheckedWrite(const FileWrapper &tree, const QString &path, const SaveChecks::Rules &rules, WriteTurn turn)
        : m_thread([this, tree, path, rules, turn = std::move(turn)]() mutable {
              try {
                  m_checked = TreeWriter::writeChecked(tree, path, "icon.json", FileWrapper::Previous::remove, rules,
                                                       std::move(turn));
              } catch (const FileWrapperError &error) {
                  m_failure = error.text();
              }
              m_done = true;
          }) {}
    ~CheckedWrite() { m_thread.join(); }
    CheckedWrite(const CheckedWrite &) = delete;
    CheckedWrite &operator=(const CheckedWrite &) = delete;

    bool isDone() const { return m_done; }
    // Once done: what the checks found and what was written, or why it failed.
    const std::optional<TreeWriter::Checked> &checked() const { return m_checked; }
    const QString &failure() const { return m_failure; }

private:
    std::optional<TreeWriter::Checked> m_checked;
    QString m_failure;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

} // namespace

// A write asked while an earlier one to the same place has not ended is made after it, by its own helper, which waits
// for the earlier helper's end and checks with what it left: the tree the earlier one wrote is no change another
// program made, and the later tree is the one that stays. However the earlier one ends, the later goes on: killed, it
// leaves the later one its own checks; finding another program's change, it leaves the later one to find the same.
TEST(TreeWriter, AWriteAskedWhileAnEarlierOneToThePlaceIsHeldLandsAfterItAndChecksWithWhatItLeft) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Mine.icon");
    enum class First { lands, isKilled, findsAnotherProgramsChange };
    const struct {
        const char *name;
        First first;
    } cases[] = {
        {"the first lands", First::lands},
        {"the first is killed before it checks anything", First::isKilled},
        {"another program changed the bundle before either", First::findsAnotherProgramsChange},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HeldWriteHelper held("VORLA_TEST_HELD_TURN_FOLDER");
        ASSERT_FALSE(HasFatalFailure());
        QDir(path).removeRecursively();
        ASSERT_TRUE(attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written);
        const SaveChecks::Rules rules{SaveChecks::Place::inPlace, Volume::of(folder.path()),
                                      FileTreeFingerprint::of(path), std::nullopt};
        if (c.first == First::findsAnotherProgramsChange) {
            QFile other(path + "/Other program.txt");
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        }
        const FileTreeFingerprint before = FileTreeFingerprint::of(path);
        auto [firstTurn, firstEnd] = WriteTurn::make();
        auto [secondTurn, secondEnd] = WriteTurn::make();
        secondTurn.follow(std::move(firstEnd));
        const FileWrapper firstTree = bundleTree("{\"first\":true}");
        const FileWrapper secondTree = bundleTree("{\"second\":true}");

        std::optional<HelpersIn> helpers(std::in_place, held.helpers());
        CheckedWrite first(firstTree, path, rules, std::move(firstTurn));
        const auto release = qScopeGuard([&] { held.letGo(); });
        ASSERT_TRUE(waitUntil([&] { return held.hasStarted(); }));
        // The second's helper is the real one: only the first is held.
        helpers.reset();
        CheckedWrite second(secondTree, path, rules, std::move(secondTurn));
        if (c.first == First::isKilled)
            held.kill();
        else
            held.letGo();
        ASSERT_TRUE(waitUntil([&] { return first.isDone() && second.isDone(); }));

        ASSERT_TRUE(second.checked()) << second.failure().toStdString();
        EXPECT_EQ(second.checked()->findings.changedOutside, c.first == First::findsAnotherProgramsChange);
        switch (c.first) {
        case First::lands:
            ASSERT_TRUE(first.checked()) << first.failure().toStdString();
            EXPECT_TRUE(first.checked()->written);
            break;
        case First::isKilled:
            EXPECT_FALSE(first.checked());
            EXPECT_TRUE(first.failure().contains("ended before it said whether it wrote"))
                << first.failure().toStdString();
            break;
        case First::findsAnotherProgramsChange:
            ASSERT_TRUE(first.checked()) << first.failure().toStdString();
            EXPECT_TRUE(first.checked()->findings.changedOutside);
            EXPECT_FALSE(first.checked()->written);
            break;
        }
        if (c.first == First::findsAnotherProgramsChange) {
            EXPECT_FALSE(second.checked()->written);
            EXPECT_EQ(FileTreeFingerprint::of(path), before);
        } else {
            EXPECT_EQ(FileWrapper::fromPath(path), secondTree);
            EXPECT_EQ(second.checked()->written, FileTreeFingerprint::of(path));
        }
    }
}

// A write that left the place as it was (it failed) passes on what the write before it left: the write after it takes
// the tree the first one wrote for the one known there, not for another program's change, and lands.
TEST(TreeWriter, AWriteThatLeftThePlaceAsItWasPassesOnWhatTheOneBeforeItLeft) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Mine.icon");
    ASSERT_TRUE(attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written);
    const SaveChecks::Rules rules{SaveChecks::Place::inPlace, Volume::of(folder.path()), FileTreeFingerprint::of(path),
                                  std::nullopt};
    auto [firstTurn, firstEnd] = WriteTurn::make();
    auto [secondTurn, secondEnd] = WriteTurn::make();
    auto [thirdTurn, thirdEnd] = WriteTurn::make();
    secondTurn.follow(std::move(firstEnd));
    thirdTurn.follow(std::move(secondEnd));
    const auto writeChecked = [&](const FileWrapper &tree, WriteTurn turn) -> std::optional<TreeWriter::Checked> {
        try {
            return TreeWriter::writeChecked(tree, path, "icon.json", FileWrapper::Previous::remove, rules,
                                            std::move(turn));
        } catch (const FileWrapperError &) {
            return std::nullopt;
        }
    };
    const std::optional<TreeWriter::Checked> first = writeChecked(bundleTree("{\"first\":true}"), std::move(firstTurn));
    ASSERT_TRUE(first && first->written);
    // A name longer than any disk takes fails the write before anything is put in place.
    FileWrapper::Children files = bundleTree("{\"second\":true}").fileWrappers();
    files.insert_or_assign(QString(300, u'x'), FileWrapper::regularFile("x"));
    EXPECT_FALSE(writeChecked(FileWrapper::directory(std::move(files)), std::move(secondTurn)));
    const FileWrapper third = bundleTree("{\"third\":true}");
    const std::optional<TreeWriter::Checked> written = writeChecked(third, std::move(thirdTurn));
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->findings.changedOutside);
    EXPECT_EQ(FileWrapper::fromPath(path), third);
}

namespace {

// Whether a thread or process waits for a lock (flock) on the entry at `path`, as the system lists its locks.
bool someoneWaitsForTheLockOn(const QString &path) {
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(status.st_ino)) + ' ';
    for (const QByteArray &line : locks.readAll().split('\n'))
        if (line.contains("-> FLOCK") && line.contains(inode))
            return true;
    return false;
}

} // namespace

namespace {

// The lock file a save of the bundle at `path` holds while it checks and lands (WriterLock).
QString lockFileOf(const QString &path) {
    const HoldingFolder holding = HoldingFolder::of(path);
    return WriterLock::fileOf(holding.folder.get(), holding.name).value_or(QString());
}

// Holds the first write that puts its tree in place (its exchange) until letGo(), written in this process.
class FirstExchangeHeld {
public:
    FirstExchangeHeld() {
        m_steps.steps().exchange = [original = m_steps.steps().exchange, mayGo = m_mayGo, held = m_held,
                                    exchanges = std::make_shared<std::atomic<int>>(0)](int parent, const QByteArray &a,
                                                                                       const QByteArray &b) {
            if (exchanges->fetch_add(1) == 0) {
                *held = true;
                mayGo.wait();
            }
            return original(parent, a, b);
        };
        m_steps.apply();
    }
    FirstExchangeHeld(const FirstExchangeHeld &) = delete;
    FirstExchangeHeld &operator=(const FirstExchangeHeld &) = delete;

    bool isHeld() const { return *m_held; }
    void letGo() {
        std::call_once(m_once, [this] { m_letGo.set_value(); });
    }

private:
    std::promise<void> m_letGo;
    std::shared_future<void> m_mayGo = m_letGo.get_future().share();
    std::shared_ptr<std::atomic<bool>> m_held = std::make_shared<std::atomic<bool>>(false);
    std::once_flag m_once;
    SaveSteps m_steps;
};

} // namespace

// Two writers of one bundle that know nothing of each other (two editors) each check it and write it. The later one
// waits for the earlier from that one's checks until its tree has landed, then finds it there as another program's
// change and writes nothing, to ask its user: neither lands over the other unseen. The earlier is held just before it
// puts its tree in place.
TEST(TreeWriter, OfTwoWritersOfOneBundleTheLaterChecksAgainstWhatTheEarlierLanded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Mine.icon");
    ASSERT_TRUE(attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written);
    const SaveChecks::Rules rules{SaveChecks::Place::inPlace, Volume::of(folder.path()), FileTreeFingerprint::of(path),
                                  std::nullopt};
    FirstExchangeHeld held;
    const auto letGo = [&] { held.letGo(); };
    const FileWrapper firstTree = bundleTree("{\"first\":true}");
    const FileWrapper secondTree = bundleTree("{\"second\":true}");
    {
        CheckedWrite first(firstTree, path, rules, WriteTurn());
        // Let go before the writes are joined, however the test ends.
        const auto release = qScopeGuard(letGo);
        ASSERT_TRUE(waitUntil([&] { return held.isHeld(); }));
        CheckedWrite second(secondTree, path, rules, WriteTurn());
        const auto releaseFirst = qScopeGuard(letGo);
        ASSERT_TRUE(waitUntil([&] { return second.isDone() || someoneWaitsForTheLockOn(lockFileOf(path)); }));
        EXPECT_FALSE(second.isDone()) << "the later writer did not wait for the earlier";
        letGo();
        ASSERT_TRUE(waitUntil([&] { return first.isDone() && second.isDone(); }));
        ASSERT_TRUE(first.checked()) << first.failure().toStdString();
        EXPECT_TRUE(first.checked()->written);
        ASSERT_TRUE(second.checked()) << second.failure().toStdString();
        EXPECT_TRUE(second.checked()->findings.changedOutside);
        EXPECT_FALSE(second.checked()->written);
    }
    EXPECT_EQ(FileWrapper::fromPath(path), firstTree);
}

// Another user's process that may read the folder holding the bundle locks that folder (flock -s): the save goes on at
// once. Only the user's own writers of the bundle can hold its save.
TEST(TreeWriter, ASaveIsNotHeldByAnotherUsersLockOnItsFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as another user";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString path = folder.filePath("Mine.icon");
    ASSERT_TRUE(attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written);
    const QByteArray native = QFile::encodeName(folder.path());
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(held[0]);
        ::close(release[1]);
        char byte = 1;
        const int locked =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 ? ::open(native.constData(), O_RDONLY | O_DIRECTORY) : -1;
        if (locked < 0 || ::flock(locked, LOCK_SH) != 0 || ::write(held[1], &byte, 1) != 1)
            ::_exit(1);
        // Until the test lets go, however it ends.
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    std::optional<CheckedWrite> write;
    const auto letGo = qScopeGuard([&] {
        ::close(release[1]);
        ::waitpid(other, nullptr, 0);
    });
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1) << "the other user could not lock the folder";
    ::close(held[0]);
    const SaveChecks::Rules rules{SaveChecks::Place::inPlace, Volume::of(folder.path()), FileTreeFingerprint::of(path),
                                  std::nullopt};
    const FileWrapper mine = bundleTree("{\"mine\":true}");
    write.emplace(mine, path, rules, WriteTurn());
    ASSERT_TRUE(waitUntil([&] { return write->isDone(); })) << "the save waited for the other user's lock";
    ASSERT_TRUE(write->checked()) << write->failure().toStdString();
    EXPECT_TRUE(write->checked()->written);
    EXPECT_EQ(FileWrapper::fromPath(path), mine);
}

// A save of one bundle held from its checks until it lands (its disk slow, or silent) holds no save of another bundle
// of its folder.
TEST(TreeWriter, ASaveOfOneBundleGoesOnWhileAnotherBundleOfItsFolderIsHeldMidSave) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString held = folder.filePath("Held.icon");
    const QString mine = folder.filePath("Mine.icon");
    for (const QString &path : {held, mine})
        ASSERT_TRUE(attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written);
    const auto rulesOf = [&](const QString &path) {
        return SaveChecks::Rules{SaveChecks::Place::inPlace, Volume::of(folder.path()), FileTreeFingerprint::of(path),
                                 std::nullopt};
    };
    FirstExchangeHeld heldAtItsExchange;
    const auto letGo = [&] { heldAtItsExchange.letGo(); };
    const FileWrapper mineTree = bundleTree("{\"mine\":true}");
    {
        CheckedWrite first(bundleTree("{\"held\":true}"), held, rulesOf(held), WriteTurn());
        const auto release = qScopeGuard(letGo);
        ASSERT_TRUE(waitUntil([&] { return heldAtItsExchange.isHeld(); }));
        CheckedWrite second(mineTree, mine, rulesOf(mine), WriteTurn());
        const auto releaseFirst = qScopeGuard(letGo);
        EXPECT_TRUE(waitUntil([&] { return second.isDone(); })) << "the save waited for another bundle's";
        EXPECT_FALSE(first.isDone());
        letGo();
        ASSERT_TRUE(waitUntil([&] { return first.isDone() && second.isDone(); }));
        ASSERT_TRUE(second.checked()) << second.failure().toStdString();
        EXPECT_TRUE(second.checked()->written);
    }
    EXPECT_EQ(FileWrapper::fromPath(mine), mineTree);
}

namespace {

// Writes `tree` at `path` as its checks say, in a process of its own killed at `kill` (on a disk without an exchange
// where `exchanges` is false), in its turn, which that process alone holds.
void writeKilled(const FileWrapper &tree, const QString &path, const SaveChecks::Rules &rules, WriteTurn turn,
                 SaveKill kill, bool exchanges) {
    interrupted(
        [&] {
            static SaveSteps steps;
            const StagingCopies::Steps original = steps.steps();
            steps.steps().exchange = [=](int parent, const QByteArray &a, const QByteArray &b) {
                if (kill == SaveKill::atTheExchange)
                    ::raise(SIGKILL);
                return exchanges ? original.exchange(parent, a, b) : EINVAL;
            };
            steps.steps().rename = [=, renames = 0](int parent, const QByteArray &from, const QByteArray &to) mutable {
                if (kill == SaveKill::betweenTheRenames && ++renames == 2)
                    ::raise(SIGKILL);
                return original.rename(parent, from, to);
            };
            steps.steps().placed = [=] {
                if (kill == SaveKill::onceInPlace)
                    ::raise(SIGKILL);
            };
            steps.apply();
            TreeWriter::writeChecked(tree, path, "icon.json", FileWrapper::Previous::remove, rules, std::move(turn));
        },
        SIGKILL);
}

// A checked write of `tree` at `path` in its turn: none, its failure printed, where it failed.
std::optional<TreeWriter::Checked> checkedWrite(const FileWrapper &tree, const QString &path,
                                                const SaveChecks::Rules &rules, WriteTurn turn) {
    try {
        return TreeWriter::writeChecked(tree, path, "icon.json", FileWrapper::Previous::remove, rules, std::move(turn));
    } catch (const FileWrapperError &error) {
        ADD_FAILURE() << error.text().toStdString();
        return std::nullopt;
    }
}

// The bundle "{}" made at `path`, and a write of `tree` there killed at `kill`: the rules it was checked with, and the
// turn of a write that follows it. None where the bundle could not be made.
std::optional<std::pair<SaveChecks::Rules, WriteTurn>> afterAKilledWrite(const QString &path, const FileWrapper &tree,
                                                                         SaveKill kill, bool exchanges) {
    if (!attempt([&] { return TreeWriter::write(bundleTree("{}"), path, "icon.json"); }).written)
        return std::nullopt;
    const SaveChecks::Rules rules{SaveChecks::Place::inPlace, Volume::of(FileName::absolute(path + "/..")),
                                  FileTreeFingerprint::of(path), std::nullopt};
    auto [firstTurn, firstEnd] = WriteTurn::make();
    auto [secondTurn, secondEnd] = WriteTurn::make();
    secondTurn.follow(std::move(firstEnd));
    writeKilled(tree, path, rules, std::move(firstTurn), kill, exchanges);
    return std::pair(rules, std::move(secondTurn));
}

} // namespace

// A write killed as it lands its tree leaves no reply: the write that follows it reads the tree it was asked to write,
// takes it for the editor's own where the bundle holds it (put back first from beside it, where it was killed between
// its two renames), lands its own and clears what the killed one left. Nothing of the editor's is asked about as
// another program's change, nor left on the disk.
TEST(TreeWriter, AWriteAfterOneKilledAsItLandedTakesThatOnesTreeAsItsOwnAndClearsWhatItLeft) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Mine.icon");
    const struct {
        const char *name;
        bool exchanges;
        SaveKill kill;
    } cases[] = {
        {"killed between its two renames, on a disk without an exchange", false, SaveKill::betweenTheRenames},
        {"killed in place, before it removed the previous version", true, SaveKill::onceInPlace},
        {"killed as it exchanged, nothing put in place", true, SaveKill::atTheExchange},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path).removeRecursively();
        auto after = afterAKilledWrite(path, bundleTree("{\"first\":true}"), c.kill, c.exchanges);
        ASSERT_TRUE(after);
        const FileWrapper secondTree = bundleTree("{\"second\":true}");
        const std::optional<TreeWriter::Checked> second =
            checkedWrite(secondTree, path, after->first, std::move(after->second));
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->findings.changedOutside);
        EXPECT_TRUE(second->written);
        EXPECT_EQ(FileWrapper::fromPath(path), secondTree);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Mine.icon"});
    }
}

// After a write killed as it landed its tree, another program changed what a save keeps of the bundle without
// changing its contents: the permissions of a file, its attributes, or a file put back as a link to the same bytes.
// The write that follows finds another program's change there, as for any change, and writes nothing, for its user to
// be asked.
TEST(TreeWriter, AWriteAfterOneKilledAsItLandedFindsAnotherProgramsChangeOfWhatASaveKeeps) {
    const struct {
        const char *name;
        // Changes the file at `file`, a file in the folder `aside` beside the bundle being at hand: whether it could.
        std::function<bool(const QByteArray &file, const QByteArray &aside)> change;
    } changes[] = {
        {"its permissions",
         [](const QByteArray &file, const QByteArray &) {
             struct stat status;
             return ::stat(file, &status) == 0 && ::chmod(file, (status.st_mode & 07777) ^ S_IRGRP) == 0;
         }},
        {"an attribute",
         [](const QByteArray &file, const QByteArray &) { return ::setxattr(file, "user.tag", "red", 3, 0) == 0; }},
        {"a link to the same bytes",
         [](const QByteArray &file, const QByteArray &aside) {
             return ::rename(file, aside) == 0 && ::symlink(aside, file) == 0;
         }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("Mine.icon");
        const QByteArray json = QFile::encodeName(path + "/icon.json");
        const FileWrapper firstTree = bundleTree("{\"first\":true}");
        auto after = afterAKilledWrite(path, firstTree, SaveKill::onceInPlace, true);
        ASSERT_TRUE(after);
        ASSERT_EQ(FileWrapper::fromPath(path), firstTree);
        if (!c.change(json, QFile::encodeName(folder.filePath("icon.json")))) {
            ADD_FAILURE() << "the disk refused the change: " << std::strerror(errno);
            continue;
        }
        const FileTreeFingerprint changed = FileTreeFingerprint::of(path);
        const std::optional<TreeWriter::Checked> second =
            checkedWrite(bundleTree("{\"second\":true}"), path, after->first, std::move(after->second));
        ASSERT_TRUE(second);
        EXPECT_TRUE(second->findings.changedOutside);
        EXPECT_FALSE(second->written);
        EXPECT_EQ(FileTreeFingerprint::of(path), changed);
    }
}
