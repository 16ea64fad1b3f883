/*
 * Checks that a document refuses a change which would make its saved bundle too large to be read
 * again. Fixture documents are filled to a known distance from the total limit, then changed
 * through perform or apply, while signal spies record what the outside sees. A refusal must leave
 * the document untouched and give its reason once through the refused signal. The last test writes
 * a nearly full bundle to disk and reads it back.
 */
#include "App/Shell/IconFileDocument.h"
#include "Editor/EditorFixtures.h"
#include "Editor/Operations/References.h"

#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

const QString tooLargeTogether = QStringLiteral(
    "This can't be added: the icon's files would come to more than 512 MB, the most they may have together.");
const QString fileTooLarge = QStringLiteral(
    "This can't be added: one of the icon's files would be larger than 256 MB, the most one file may have.");

// What is saved must open again: a change that would take the saved bundle past what a read accepts is refused
// whole, before anyone sees it, and says why; one that stays within applies.
TEST(IconFileDocumentLimits, AChangeThatWouldPassTheBundlesLimitsIsRefusedAndChangesNothing) {
    const QByteArray large(qsizetype(TreeLimits::largestFile), 'v');
    constexpr qint64 room = 1000;
    using Command = std::function<EditorCommand(const EditorDocument &)>;
    // Returns a function that makes the command later, so the size is captured by value: it has to
    // outlive this call. Commands take the document because the reference row needs it to build
    // its own.
    const auto addAsset = [](qint64 size) -> Command {
        return [size](const EditorDocument &) {
            return EditorCommand::setAsset("added.bin", QByteArray(qsizetype(size), 'a'));
        };
    };
    // An empty refusal means the change must apply. The first two rows sit on either side of the
    // limit: with 1000 bytes of room, 1000 bytes fit and 1001 do not.
    const struct {
        const char *situation;
        qint64 room;
        Command command;
        QString refusal;
    } cases[] = {
        {"an asset that fills the room exactly", room, addAsset(room), {}},
        {"an asset one byte larger than the room", room, addAsset(room + 1), tooLargeTogether},
        {"a reference image in a full bundle", 0,
         [](const EditorDocument &document) {
             return addReferenceCommand(document, QStringLiteral("Sketch"), "1", QStringLiteral("png"), QSizeF(1, 1))
                 ->command;
         },
         tooLargeTogether},
        {"a batch whose last step passes the limit", room,
         [](const EditorDocument &) {
             // The first step takes 500 of the 1000 bytes and would fit alone; the second brings
             // the sum to 1500. The batch has to be refused whole, without leaving first.bin
             // behind.
             return EditorCommand::batch({EditorCommand::setAsset("first.bin", QByteArray(room / 2, 'a')),
                                          EditorCommand::setAsset("second.bin", QByteArray(room, 'b'))});
         },
         tooLargeTogether},
        {"an edit that takes bytes away from a full bundle",
         0,
         [](const EditorDocument &) { return EditorCommand::setAsset("large 2.bin", std::nullopt); },
         {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        IconFileDocument file(nearlyFullDocument(large, row.room));
        // Confirms the starting point: if the fixture were off by a byte, the rows at the exact
        // limit would prove nothing.
        ASSERT_EQ(savedByteCount(file.editor()), TreeLimits::largestTree - row.room);
        const EditorDocument before = file.editor();
        QSignalSpy changed(&file, &IconFileDocument::editorChanged);
        QSignalSpy refused(&file, &IconFileDocument::refused);

        const bool applied = file.editing().perform(row.command(before), QStringLiteral("Add"));
        EXPECT_EQ(applied, row.refusal.isEmpty());
        if (row.refusal.isEmpty()) {
            EXPECT_LE(savedByteCount(file.editor()), TreeLimits::largestTree);
            EXPECT_EQ(refused.count(), 0);
            continue;
        }
        // A refused change leaves nothing behind: an equal document, no change signal, no undo
        // entry and no modified mark. The one sign of it is the refused signal with its message.
        EXPECT_EQ(file.editor(), before);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(file.undoStack()->count(), 0);
        EXPECT_FALSE(file.isModified());
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.first().first().toString(), row.refusal);
    }
}

TEST(IconFileDocumentLimits, AFileLargerThanOneFileMayBeIsRefusedHoweverSmallTheBundle) {
    // One byte past the limit for a single file. The content doesn't matter, so the buffer is left
    // uninitialized, which saves filling it.
    const QByteArray large(qsizetype(TreeLimits::largestFile) + 1, Qt::Uninitialized);
    IconFileDocument file(threeGroups());
    const EditorDocument before = file.editor();
    QSignalSpy refused(&file, &IconFileDocument::refused);
    // This goes through apply, not perform as above, so the limits must hold on both ways in. The
    // small document keeps the total within its own limit, which is why the message has to be the
    // one about a single file.
    EXPECT_FALSE(file.apply(EditorCommand::setAsset("huge.png", large)));
    EXPECT_EQ(file.editor(), before);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().first().toString(), fileTooLarge);
}

// End to end: a bundle just under the limit is saved and opened again whole.
TEST(IconFileDocumentLimits, ABundleJustUnderTheLimitIsSavedAndOpensAgain) {
    QTemporaryDir folder;
    // The save writes the whole bundle beside its staging copy's room; a small test machine may not have it.
    if (QStorageInfo(folder.path()).bytesAvailable() < 2 * TreeLimits::largestTree)
        GTEST_SKIP() << "needs 1 GB free in the temporary folder";
    const QString path = folder.filePath(QStringLiteral("Full.icon"));
    {
        // The block ends the life of the large buffer and the full document before the bundle is
        // read back.
        const QByteArray large(qsizetype(TreeLimits::largestFile), 'v');
        const EditorDocument full = nearlyFullDocument(large, 16);
        // With 16 bytes of room left, the check made before saving must find no excess; the write
        // and read below then show that its answer holds on disk.
        ASSERT_EQ(IconFileDocument::savedExcess(full), TreeLimits::Excess::none);
        ASSERT_NO_THROW(IconFileDocument::write(full, path));
    }
    EditorDocument opened = IconFileDocument::read(path);
    // The count after reading must equal the count before writing, so nothing was lost or added on
    // the way.
    EXPECT_EQ(savedByteCount(opened), TreeLimits::largestTree - 16);
    EXPECT_EQ(opened.bundle().assets.at("large 1.bin").size(), TreeLimits::largestFile);
    EXPECT_EQ(opened.references().size(), threeGroups().references().size());
}

} // namespace
} // namespace vorla::test
