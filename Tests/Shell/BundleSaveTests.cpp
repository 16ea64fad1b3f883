#include "App/Shell/BundleSave.h"
#include "App/Shell/IconFileDocument.h"
#include "Editor/EditorCommand.h"
#include "Platform/DiskWork.h"
#include "Platform/SaveChecks.h"
#include "Support/QtPrinters.h"
#include "Support/StuckSaveDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace vorla;
using namespace vorla::test;
using namespace std::chrono_literals;

namespace {

class SaveOfABundle : public testing::Test {
protected:
    SaveOfABundle() : m_path(m_folder.filePath("Saved.icon")) {}

    // A save of `editor` to the fixture's path, checked by `checks`, whose decision is `decision`.
    std::unique_ptr<BundleSave> saveOf(const EditorDocument &editor, BundleSave::Decision decision,
                                       const SaveChecks::Rules &checks = {}) {
        return std::make_unique<BundleSave>(BundleSave::Snapshot{editor, 1, m_path, FileWrapper::Previous::remove},
                                            checks, std::move(decision));
    }
    // The rules of a save in place of the bundle at the fixture's path, which another program then changes.
    SaveChecks::Rules changedOutside() {
        IconFileDocument::write(IconFileDocument::untitledEditor(), m_path);
        const SaveChecks::Rules checks{SaveChecks::Place::inPlace, Volume::of(m_folder.path()),
                                       FileTreeFingerprint::of(m_path), std::nullopt};
        QFile other(m_path + "/Other program.txt");
        EXPECT_TRUE(other.open(QIODevice::WriteOnly));
        return checks;
    }

    QTemporaryDir m_folder;
    QString m_path;
};

EditorDocument withoutBackground() {
    EditorDocument editor = IconFileDocument::untitledEditor();
    editor.apply(EditorCommand::setBackground(std::nullopt));
    return editor;
}

// The save is checked and written with nothing asked of the caller where the checks find nothing to ask about; what is
// written is the copy the save began with, whatever becomes of the document meanwhile.
TEST_F(SaveOfABundle, ChecksAndWritesTheCopyItBeganWithAskingNothing) {
    IconFileDocument::write(withoutBackground(), m_path);
    EditorDocument editor = IconFileDocument::untitledEditor();
    bool decided = false;
    const std::unique_ptr<BundleSave> save =
        saveOf(editor,
               [&](const SaveChecks::Findings &) {
                   decided = true;
                   return BundleSave::Next::write;
               },
               {SaveChecks::Place::inPlace, Volume::of(m_folder.path()), FileTreeFingerprint::of(m_path), {}});
    save->start();
    editor.apply(EditorCommand::setBackground(std::nullopt));
    ASSERT_TRUE(save->wait(20s));
    EXPECT_EQ(save->ending(), BundleSave::Ending::written);
    EXPECT_FALSE(decided);
    ASSERT_TRUE(save->findings());
    EXPECT_EQ(save->findings()->volume, Volume::of(m_folder.path()));
    EXPECT_EQ(save->findings()->whereabouts, SaveChecks::Whereabouts::here);
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, IconFileDocument::untitledEditor().bundle().document);
    EXPECT_EQ(save->written(), FileTreeFingerprint::of(m_path));
}

// Checks that find what the user is asked about are decided on the calling thread, nothing written meanwhile; each
// decision ends the save as it says, and "write" writes over the other program's change.
TEST_F(SaveOfABundle, EachDecisionOnWhatTheChecksFoundEndsTheSaveAsItSays) {
    const struct {
        BundleSave::Next next;
        BundleSave::Ending ending;
    } cases[] = {
        {BundleSave::Next::stop, BundleSave::Ending::stopped},
        {BundleSave::Next::saveAs, BundleSave::Ending::saveAs},
        {BundleSave::Next::revert, BundleSave::Ending::revert},
        {BundleSave::Next::write, BundleSave::Ending::written},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(int(row.next));
        QDir(m_path).removeRecursively();
        const SaveChecks::Rules checks = changedOutside();
        const FileTreeFingerprint changed = FileTreeFingerprint::of(m_path);
        QList<SaveChecks::Findings> decided;
        QThread *decidedOn = nullptr;
        const std::unique_ptr<BundleSave> save = saveOf(
            withoutBackground(),
            [&](const SaveChecks::Findings &found) {
                decided.append(found);
                decidedOn = QThread::currentThread();
                return row.next;
            },
            checks);
        QSignalSpy ended(save.get(), &BundleSave::ended);
        save->start();
        ASSERT_TRUE(save->wait(20s));
        EXPECT_EQ(save->ending(), row.ending);
        EXPECT_EQ(ended.size(), 1);
        ASSERT_EQ(decided.size(), 1);
        EXPECT_TRUE(decided[0].changedOutside);
        EXPECT_EQ(decidedOn, QThread::currentThread());
        const bool written = row.ending == BundleSave::Ending::written;
        EXPECT_EQ(save->written().has_value(), written);
        if (written) {
            EXPECT_FALSE(QFileInfo::exists(m_path + "/Other program.txt"));
            EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, withoutBackground().bundle().document);
        } else {
            EXPECT_EQ(FileTreeFingerprint::of(m_path), changed);
        }
    }
}

// A write that cannot be made ends the save as failed, with the error it met.
TEST_F(SaveOfABundle, AWriteThatFailsEndsWithItsError) {
    QFile plain(m_folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_path = m_folder.filePath("plain/Inside.icon");
    const std::unique_ptr<BundleSave> save =
        saveOf(withoutBackground(), [](const auto &) { return BundleSave::Next::write; });
    save->start();
    ASSERT_TRUE(save->wait(20s));
    EXPECT_EQ(save->ending(), BundleSave::Ending::failed);
    EXPECT_TRUE(save->failure());
    EXPECT_FALSE(save->written());
}

// A disk that does not answer lets the wait go after its bound, with the caller's events handled meanwhile; the save
// ends by itself once the disk answers.
TEST_F(SaveOfABundle, AWaitForADiskThatDoesNotAnswerEndsAndTheSaveEndsLater) {
    for (const StuckSaveDisk::At at : {StuckSaveDisk::At::volume, StuckSaveDisk::At::exchange}) {
        SCOPED_TRACE(at == StuckSaveDisk::At::volume ? "the checks wait" : "the write waits");
        IconFileDocument::write(IconFileDocument::untitledEditor(), m_path);
        StuckSaveDisk disk(m_folder.path());
        disk.stick(at);
        const std::unique_ptr<BundleSave> save =
            saveOf(withoutBackground(), [](const auto &) { return BundleSave::Next::write; });
        QSignalSpy ended(save.get(), &BundleSave::ended);
        bool handled = false;
        QTimer::singleShot(0, save.get(), [&] { handled = true; });
        save->start();
        EXPECT_FALSE(save->wait(100ms));
        EXPECT_TRUE(handled);
        EXPECT_FALSE(save->hasEnded());
        EXPECT_TRUE(QTest::qWaitFor([&] { return disk.waiting() == 1; }, 20000));
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document,
                  IconFileDocument::untitledEditor().bundle().document);
        disk.letGo();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(save->ending(), BundleSave::Ending::written);
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, withoutBackground().bundle().document);
    }
}

// A save that follows another to the same place ends after it, even where the later end is asked for first (settle),
// so that what each wrote is noted in the order asked.
TEST_F(SaveOfABundle, ASaveThatFollowsAnotherEndsAfterIt) {
    IconFileDocument::write(IconFileDocument::untitledEditor(), m_path);
    const SaveChecks::Rules checks{SaveChecks::Place::inPlace, Volume::of(m_folder.path()),
                                   FileTreeFingerprint::of(m_path), std::nullopt};
    const auto write = [](const auto &) { return BundleSave::Next::write; };
    const std::unique_ptr<BundleSave> first = saveOf(IconFileDocument::untitledEditor(), write, checks);
    const std::unique_ptr<BundleSave> second = saveOf(withoutBackground(), write, checks);
    QStringList ends;
    QObject::connect(first.get(), &BundleSave::ended, [&] { ends.append("first"); });
    QObject::connect(second.get(), &BundleSave::ended, [&] { ends.append("second"); });
    second->follow(*first);
    EXPECT_TRUE(first->isFollowed());
    first->start();
    second->start();
    // Both written, neither end heard: nothing here handles the events that would deliver them. The second's tree is
    // there once both workers have begun; they have finished once none is under way.
    const auto secondWritten = [&] {
        try {
            return IconFileDocument::read(m_path).bundle().document == withoutBackground().bundle().document;
        } catch (const std::exception &) {
            // Read as the save put it in place.
            return false;
        }
    };
    QElapsedTimer waited;
    waited.start();
    while ((!secondWritten() || DiskWork::underWay() > 0) && waited.elapsed() < 20000)
        QThread::msleep(5);
    ASSERT_EQ(DiskWork::underWay(), 0);
    ASSERT_TRUE(ends.isEmpty());
    EXPECT_TRUE(second->settle());
    EXPECT_EQ(ends, (QStringList{"first", "second"}));
    EXPECT_EQ(first->ending(), BundleSave::Ending::written);
    EXPECT_EQ(second->ending(), BundleSave::Ending::written);
    EXPECT_FALSE(second->findings()->changedOutside);
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, withoutBackground().bundle().document);
    EXPECT_EQ(second->written(), FileTreeFingerprint::of(m_path));
}

// Where the checks find what the user is asked about, a save that another follows leaves it to that one, which holds
// the newer edits and meets the same checks: the user is asked once, for the later save, whose answer is the answer.
TEST_F(SaveOfABundle, ASaveThatAnotherFollowsLeavesTheQuestionToIt) {
    const SaveChecks::Rules checks = changedOutside();
    QStringList asked;
    const std::unique_ptr<BundleSave> first = saveOf(
        IconFileDocument::untitledEditor(),
        [&](const auto &) {
            asked.append("first");
            return BundleSave::Next::write;
        },
        checks);
    const std::unique_ptr<BundleSave> second = saveOf(
        withoutBackground(),
        [&](const auto &) {
            asked.append("second");
            return BundleSave::Next::write;
        },
        checks);
    second->follow(*first);
    first->start();
    second->start();
    ASSERT_TRUE(second->wait(20s));
    EXPECT_EQ(asked, QStringList{"second"});
    EXPECT_EQ(first->ending(), BundleSave::Ending::leftToLater);
    EXPECT_EQ(second->ending(), BundleSave::Ending::written);
    EXPECT_FALSE(QFileInfo::exists(m_path + "/Other program.txt"));
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, withoutBackground().bundle().document);
}

// The time a question waits for the user is not the disk's: the wait goes on through it.
TEST_F(SaveOfABundle, TheTimeTheUserTakesToAnswerDoesNotCountAgainstTheDisk) {
    const std::unique_ptr<BundleSave> save = saveOf(
        withoutBackground(),
        [](const auto &) {
            QTest::qWait(2000);
            return BundleSave::Next::write;
        },
        changedOutside());
    save->start();
    // Longer than a small write takes on a loaded machine, shorter than the user took.
    EXPECT_TRUE(save->wait(1000ms));
    EXPECT_EQ(save->ending(), BundleSave::Ending::written);
}

} // namespace
