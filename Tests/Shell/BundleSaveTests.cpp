#include "App/Shell/BundleSave.h"
#include "App/Shell/IconFileDocument.h"
#include "Editor/EditorCommand.h"
#include "Support/QtPrinters.h"
#include "Support/StuckSaveDisk.h"

#include <QDir>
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

    // A save of `editor` to the fixture's path whose checks note the thread they ran on and look at the volume of the
    // bundle's folder, as a document's save does, and whose decision is `decision`.
    std::unique_ptr<BundleSave> saveOf(const EditorDocument &editor, BundleSave::Decision decision) {
        return std::make_unique<BundleSave>(
            BundleSave::Snapshot{editor, 1, m_path, FileWrapper::Previous::remove},
            [this, folder = m_folder.path()] {
                m_checkedOn = QThread::currentThread();
                BundleSave::Findings found;
                found.volume = Volume::of(folder);
                return found;
            },
            std::move(decision));
    }

    QTemporaryDir m_folder;
    QString m_path;
    std::atomic<QThread *> m_checkedOn = nullptr;
};

EditorDocument withoutBackground() {
    EditorDocument editor = IconFileDocument::untitledEditor();
    editor.apply(EditorCommand::setBackground(std::nullopt));
    return editor;
}

// The checks run on a worker and are decided on the calling thread; what is written is the copy the save began with,
// whatever becomes of the document meanwhile.
TEST_F(SaveOfABundle, ChecksAwayFromTheCallerAndWritesTheCopyItBeganWith) {
    EditorDocument editor = IconFileDocument::untitledEditor();
    QThread *decidedOn = nullptr;
    std::optional<BundleSave::Findings> decided;
    const std::unique_ptr<BundleSave> save = saveOf(editor, [&](const BundleSave::Findings &found) {
        decidedOn = QThread::currentThread();
        decided = found;
        return BundleSave::Next::write;
    });
    save->start();
    editor.apply(EditorCommand::setBackground(std::nullopt));
    ASSERT_TRUE(save->wait(20s));
    EXPECT_EQ(save->ending(), BundleSave::Ending::written);
    EXPECT_NE(m_checkedOn.load(), QThread::currentThread());
    EXPECT_NE(m_checkedOn.load(), nullptr);
    EXPECT_EQ(decidedOn, QThread::currentThread());
    ASSERT_TRUE(decided);
    EXPECT_EQ(decided->volume, Volume::of(m_folder.path()));
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, IconFileDocument::untitledEditor().bundle().document);
    EXPECT_EQ(save->written(), FileTreeFingerprint::of(m_path));
}

// Each decision but "write" ends the save as it says, with nothing written.
TEST_F(SaveOfABundle, EachDecisionEndsTheSaveAsItSays) {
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
        const std::unique_ptr<BundleSave> save = saveOf(withoutBackground(), [&](const auto &) { return row.next; });
        QSignalSpy ended(save.get(), &BundleSave::ended);
        save->start();
        ASSERT_TRUE(save->wait(20s));
        EXPECT_EQ(save->ending(), row.ending);
        EXPECT_EQ(ended.size(), 1);
        EXPECT_EQ(QFileInfo::exists(m_path), row.ending == BundleSave::Ending::written);
        EXPECT_EQ(save->written().has_value(), row.ending == BundleSave::Ending::written);
    }
}

// A write that cannot be made ends the save as failed, with the error it met.
TEST_F(SaveOfABundle, AWriteThatFailsEndsWithItsError) {
    QFile plain(m_folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_path = m_folder.filePath("plain/Inside.icon");
    const std::unique_ptr<BundleSave> save = saveOf(withoutBackground(), [](const auto &) {
        return BundleSave::Next::write;
    });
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
        const std::unique_ptr<BundleSave> save = saveOf(withoutBackground(), [](const auto &) {
            return BundleSave::Next::write;
        });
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

// The time a question waits for the user is not the disk's: the wait goes on through it.
TEST_F(SaveOfABundle, TheTimeTheUserTakesToAnswerDoesNotCountAgainstTheDisk) {
    const std::unique_ptr<BundleSave> save = saveOf(withoutBackground(), [](const auto &) {
        QTest::qWait(2000);
        return BundleSave::Next::write;
    });
    save->start();
    // Longer than a small write takes on a loaded machine, shorter than the user took.
    EXPECT_TRUE(save->wait(1000ms));
    EXPECT_EQ(save->ending(), BundleSave::Ending::written);
}

} // namespace
