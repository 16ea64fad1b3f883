/*
 * Exercises how a picture becomes a reference of a document, from a chosen file or from the
 * clipboard, with real files on disk and a window state that has no shown window. A test puts a
 * path into chosenPath or data on the clipboard, starts the addition and runs the event loop until
 * it has ended. An addition ends either with one undo entry and the new reference selected, or
 * with a message and the document as it was. The clipboard is shared by the whole process, so a
 * test that pastes fills it first.
 */
#include "App/Window/WindowReferences.h"
#include "App/Window/WindowState.h"
#include "Platform/DiskProbe.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/CountingMimeData.h"
#include "Support/EncodedImage.h"
#include "Support/LargePicture.h"
#include "Support/ManualTimers.h"
#include "Support/OnePagePdf.h"
#include "Support/StuckDisk.h"
#include "Support/StuckDiskWork.h"
#include "Support/TestPaths.h"
#include "WindowFixtures.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vorla::test {
namespace {

QByteArray imageBytes(const char *format) {
    return encodedImage(format, QSize(60, 40), Qt::blue);
}

// A file that can't be opened gives empty bytes and no failure here, so a lost fixture shows up
// only in the row that uses it.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the file dialog with a path it was given, or cancels without one.
class FakeChooser : public ReferenceChooser {
public:
    // Binds to the caller's optional instead of copying it, so a test can set the path after the
    // window has been built.
    explicit FakeChooser(std::optional<QString> &path) : m_path(path) {}
    // Calls back before it returns, where a real dialog would answer later. Without a path the
    // callback is never run, which stands for a cancelled dialog.
    void choose(std::function<void(const QString &)> chosen) override {
        if (m_path)
            chosen(*m_path);
    }

private:
    // Belongs to the window fixture and has to outlive this chooser.
    std::optional<QString> &m_path;
};

// Raises the version in the sidecar from 1 to 3, which makes its references count as written by a
// newer app. The replacement matches the exact spelling, one space after the colon included: if
// the fixture's text were laid out differently, nothing would be replaced and the document would
// stay editable.
EditorDocument readOnlyReferences() {
    std::map<QString, QByteArray> files = sidecarFiles(threeReferencesSidecarJson);
    files["com.drumwettle.vorla.json"].replace("\"version\": 1", "\"version\": 3");
    return EditorDocument(bundleWith(threeGroupsJson, files));
}

// The order of the members matters. The state points to the document and the services, the chooser
// refers to chosenPath, and the references use the state, so each is declared after what it needs
// and destroyed before it.
struct ReferencesWindow {
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    IconFileDocument document;
    WindowState state;
    std::optional<QString> chosenPath;
    WindowReferences references;

    // Without a path the document counts as never saved.
    explicit ReferencesWindow(EditorDocument editor = threeGroups(), std::optional<QString> path = std::nullopt)
        : document(std::move(editor), std::move(path)),
          state(&document, services.get(), nullptr, std::make_unique<FakeTimer>()),
          references(state, std::make_unique<FakeChooser>(chosenPath)) {}
    const EditorDocument &editor() { return document.editor(); }
    QUndoStack &undo() { return *document.undoStack(); }
    // No message and an empty text read the same here, so comparing with an empty string means
    // that nothing was said.
    QString message() const { return state.message() ? state.message()->text : QString(); }
    // Runs an addition until it has ended with a message or an entry.
    void wait(const std::function<void()> &add) {
        // Counted before the addition runs, since one that ends at once would otherwise go
        // unnoticed and the wait would run to its time-out.
        const int entries = undo().count();
        add();
        // A message that already stands ends this wait at once, so it suits only a window that
        // shows none yet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.message() || undo().count() != entries; }));
    }
    // The one selected reference, when the selection is exactly one.
    std::optional<Reference> selectedReference() {
        // Nothing selected, several elements, or one element that is no reference all give
        // nothing. A test that asserts a result therefore checks the selection as well as the
        // document.
        const std::optional<ElementID> single = state.selection().single();
        const ReferenceID *id = single ? single->referenceID() : nullptr;
        return id ? editor().reference(*id) : std::nullopt;
    }
};

TEST(WindowReferences, TheFileDialogStartsBesideTheDocumentOrWhereTheLastReferenceCameFrom) {
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("sketch.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imageBytes("PNG"));
    }
    const QStringList standardPictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    // Follows the same fallback as the code under test: the first standard pictures folder, or the
    // home folder on a system that names none.
    const QString firstUntitled = standardPictures.isEmpty() ? QDir::homePath() : standardPictures.first();

    // Nothing is created at this path: the expected folder is simply the path without its last
    // part.
    ReferencesWindow saved(threeGroups(), QStringLiteral("/icons/drafts/Weather.icon"));
    EXPECT_EQ(saved.references.startFolder(), QStringLiteral("/icons/drafts")) << "beside the document";
    ReferencesWindow untitled;
    EXPECT_EQ(untitled.references.startFolder(), firstUntitled);

    saved.chosenPath = picture;
    saved.wait([&] { saved.references.chooseReference(); });
    // An empty message shows that the wait ended with an entry and not with a refusal, so the
    // folder checked next comes from a reference really added.
    ASSERT_EQ(saved.message(), QString());
    EXPECT_EQ(saved.references.startFolder(), pictures.path()) << "where this window's last reference came from";

    // Another window never saved starts where the last reference came from; one saved, beside its document.
    ReferencesWindow laterUntitled;
    // Each fixture makes its own services, so the remembered folder is carried over by hand, as if
    // both windows shared one set of settings.
    laterUntitled.services->settings()->setLastReferenceFolder(saved.services->settings()->lastReferenceFolder());
    EXPECT_EQ(laterUntitled.references.startFolder(), pictures.path());
    ReferencesWindow laterSaved(threeGroups(), QStringLiteral("/icons/Sun.icon"));
    laterSaved.services->settings()->setLastReferenceFolder(pictures.path());
    EXPECT_EQ(laterSaved.references.startFolder(), QStringLiteral("/icons"));
}

TEST(WindowReferences, AChosenFileIsAddedNamedAfterItOrRefusedWithItsMessage) {
    QTemporaryDir folder;
    // Returns the full path, so the table below can create a file in the row that uses it. The
    // file is closed, and its bytes written out, when the lambda ends.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    // One byte over the limit is enough to be refused. The message then speaks of 257 MB against
    // 256 MB, so the size is rounded up: rounded to the nearest it would read 256 MB and
    // contradict the refusal.
    const QString giant = folder.filePath(QStringLiteral("giant.png"));
    {
        QFile file(giant);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: no disk is spent on it.
        ASSERT_TRUE(file.resize(TreeLimits::largestFile + 1));
    }
    // Nobody writes to this pipe, so an ordinary blocking open for reading would wait without end.
    // The row expects a refusal instead, which means the kind of file has to be noticed before its
    // content is asked for.
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.png")));

    // An empty message marks a row whose picture is accepted, and name and extension count only
    // there. The two rows too large to draw pass different limits: 12000 × 9000 is 108 million
    // pixels, over the 104 million allowed, while 32768 × 2 is only 65536 pixels but one too many
    // on a side.
    const struct {
        const char *situation;
        QString path;
        const char *message;
        // The file's name without its last extension: "Photo.final.JPG" gives "Photo.final".
        const char *name;
        // The ending of the image as stored in the bundle, which can differ from the file's: "JPG"
        // becomes "jpg", and a TIFF ends up as "png".
        const char *extension;
    } cases[] = {
        {"a PNG", write("Sketch.png", imageBytes("PNG")), "", "Sketch", "png"},
        {"an upper-case extension", write("Photo.final.JPG", imageBytes("JPEG")), "", "Photo.final", "jpg"},
        {"a TIFF is stored as a PNG", write("Scan.tiff", imageBytes("TIFF")), "", "Scan", "png"},
        {"an SVG", write("Plan.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40"/>)"), "", "Plan",
         "svg"},
        {"a PDF", write("Page.pdf", onePagePdf(60, 40, "0 0 1 rg 0 0 60 40 re f")), "", "Page", "pdf"},
        {"a HEIC", write("Phone.heic", fileBytes(fixturePath(QStringLiteral("red-30x20.heic")))), "", "Phone", "heic"},
        {"a readable file that is no picture", write("Broken.png", "not a picture"), "This image can't be read.", "",
         ""},
        {"a picture too large to draw", write("Poster.png", monochromePng({12000, 9000})),
         "This image is too large to use: it has 12000 × 9000 pixels, and a picture can have up to 104 million "
         "pixels and 32767 on a side.",
         "", ""},
        {"a TIFF too large to draw", write("Scan.tif", encodedImage("TIFF", {32768, 2})),
         "This image is too large to use: it has 32768 × 2 pixels, and a picture can have up to 104 million pixels "
         "and 32767 on a side.",
         "", ""},
        {"a pipe", pipe, "This file can't be read.", "", ""},
        {"a folder", folder.filePath(QStringLiteral("folder.png")), "This file can't be read.", "", ""},
        {"a file too large", giant,
         "This image is too large to use: its file is 257 MB, and a picture's file can be up to 256 MB.", "", ""},
        {"a file gone", folder.filePath(QStringLiteral("gone.png")), "This file can't be read.", "", ""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        // A new window for each row, since a message or an entry left by the row before would
        // spoil the wait and the counts.
        ReferencesWindow window;
        const EditorDocument before = window.editor();
        window.chosenPath = row.path;
        window.wait([&] { window.references.chooseReference(); });
        EXPECT_EQ(window.message(), QString::fromUtf8(row.message));
        // The first character decides: an empty text starts with its terminator, which is false.
        if (*row.message) {
            EXPECT_EQ(window.undo().count(), 0);
            EXPECT_EQ(window.editor(), before);
            continue;
        }
        ASSERT_EQ(window.undo().count(), 1);
        EXPECT_EQ(window.undo().undoText(), "Add Reference");
        const std::optional<Reference> added = window.selectedReference();
        ASSERT_TRUE(added);
        EXPECT_EQ(added->name, QString::fromLatin1(row.name));
        EXPECT_TRUE(added->image.endsWith(QLatin1Char('.') + QString::fromLatin1(row.extension)));
        EXPECT_GT(added->frame.width(), 0);
        // Inserted first.
        EXPECT_EQ(window.editor().referenceIDs().first(), *window.state.selection().single()->referenceID());
        // One undo has to take back the whole addition, the stored image as well as the entry in
        // the list, or the documents would differ.
        window.undo().undo();
        EXPECT_EQ(window.editor(), before);
    }
}

// A picture whose disk stops answering as it is read: the banner says so once the disk has left a question unanswered
// for a moment, the read holds no pool that quitting waits for, and the picture is added once the disk gives it.
TEST(WindowReferences, APictureWhoseDiskDoesNotAnswerIsSaidSoAndAddedOnceItComes) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Sketch.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(imageBytes("PNG"));
    file.close();
    // Declared before the window, so the delays started below run on time that this test advances
    // by hand.
    ManualTimers timers;
    ReferencesWindow window;
    window.chosenPath = file.fileName();
    {
        // Work of the surroundings (the tool's search) ends first: then whatever runs on the pool is the disk's.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        // Holds up reads below the folder until the scope ends. The picture can arrive only after
        // that, which is why its entry is awaited outside the braces.
        const StuckDisk disk(folder.path());
        StuckDiskWork stuck(folder.path());
        window.references.chooseReference();
        // The read has to be under way and stuck before the pool is looked at: a pool with no
        // active thread proves nothing if the read has not begun.
        ASSERT_TRUE(stuck.waitsFor(1));
        EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
        // Stops one millisecond short of the moment, and the next step of one millisecond reaches
        // it, so the two checks pin the delay exactly.
        timers.advance(int(DiskProbe::moment.count()) - 1);
        EXPECT_EQ(window.message(), QString()) << "a disk has a moment to answer";
        timers.advance(1);
        EXPECT_EQ(window.message(), "Reading “Sketch.png”… its disk is not answering.");
        EXPECT_EQ(window.undo().count(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.undo().count() == 1; }, 5000));
    // The banner about the silent disk has to go by itself once the picture is there.
    EXPECT_EQ(window.message(), QString());
    const std::optional<Reference> added = window.selectedReference();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "Sketch");
}

// What is saved must open again: a picture that would take the bundle past the most it may hold is refused with the
// reason, and nothing changes.
TEST(WindowReferences, APictureThatWouldPassTheBundlesLimitIsRefusedWithItsReason) {
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("Sketch.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(imageBytes("PNG")) > 0);
    }
    // As large as a single file may be. The picture added below is tiny, so its own size can't be
    // the reason for the refusal, only the sum of the files.
    const QByteArray large(qsizetype(TreeLimits::largestFile), 'v');
    ReferencesWindow window(nearlyFullDocument(large, 16));
    const EditorDocument before = window.editor();
    // Selects an existing reference, so that a refused addition which moved or cleared the
    // selection would show.
    const Selection selected(referenceAt(before, 1));
    window.state.setSelection(selected);
    window.chosenPath = picture;
    window.wait([&] { window.references.chooseReference(); });
    EXPECT_EQ(window.message(), "This can't be added: the icon's files would come to more than 512 MB, the most they "
                                "may have together.");
    EXPECT_EQ(window.undo().count(), 0);
    EXPECT_EQ(window.editor(), before);
    EXPECT_EQ(window.state.selection(), selected);
}

// Reading the chosen file takes what the file holds, never the most a file may have: under an address-space limit
// a picture is still read.
TEST(WindowReferences, ReadingAChosenFileReservesWhatItHoldsNotTheLimit) {
    if (addressSpaceIsSanitized())
        GTEST_SKIP() << "the sanitizer's own mappings need more address space than the limit leaves";
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("Sketch.png"));
    const QByteArray bytes = imageBytes("PNG");
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // The allowance is half of the largest file: a buffer reserved for the most a file may have
    // could not fit, while one for the few bytes of this picture does. The function is called
    // directly, without a window, and its result is compared with the bytes, so a refusal fails
    // the test too.
    EXPECT_TRUE(succeedsWithinAddressSpace(TreeLimits::largestFile / 2, [&] {
        return WindowReferences::readFile(picture) == WindowReferences::Read(bytes);
    }));
}

TEST(WindowReferences, TheClipboardsPictureIsAddedAsReferenceOrRefused) {
    // A row fills either the format with its bytes or the text. An empty message again means that
    // the picture is accepted.
    const struct {
        const char *situation;
        QString format;
        QByteArray bytes;
        QString text;
        const char *message;
    } cases[] = {
        {"PNG data", QStringLiteral("image/png"), imageBytes("PNG"), {}, ""},
        {"JPEG data", QStringLiteral("image/jpeg"), imageBytes("JPEG"), {}, ""},
        {"SVG text", {}, {}, QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"/>)"), ""},
        {"plain text", {}, {}, QStringLiteral("not a picture"), "The clipboard has no image to paste as a reference."},
        {"a truncated PNG", QStringLiteral("image/png"), imageBytes("PNG").left(30), {}, "This image can't be read."},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        // The clipboard takes ownership of the data, so nothing here deletes it.
        auto *mime = new QMimeData;
        if (!row.format.isEmpty())
            mime->setData(row.format, row.bytes);
        if (!row.text.isEmpty())
            mime->setText(row.text);
        QGuiApplication::clipboard()->setMimeData(mime);
        ReferencesWindow window;
        window.wait([&] { window.references.pasteReference(); });
        EXPECT_EQ(window.message(), QString::fromUtf8(row.message));
        if (*row.message) {
            EXPECT_EQ(window.undo().count(), 0);
            continue;
        }
        ASSERT_EQ(window.undo().count(), 1);
        const std::optional<Reference> added = window.selectedReference();
        ASSERT_TRUE(added);
        // A pasted picture has no file to be named after, so it gets this fixed name.
        EXPECT_EQ(added->name, "Reference");
    }
}

// Why a picture was refused stays until a reference is added after all: its words would then mislead.
TEST(WindowReferences, APictureRefusedStaysUntilAReferenceIsAdded) {
    ReferencesWindow window;
    auto *broken = new QMimeData;
    // A PNG opens with 8 bytes of signature and 25 of header chunk, 33 in all. Cut at 30, the data
    // still begins like a PNG but breaks off within the header's checksum, so it is recognised and
    // then can't be read.
    broken->setData(QStringLiteral("image/png"), imageBytes("PNG").left(30));
    QGuiApplication::clipboard()->setMimeData(broken);
    window.wait([&] { window.references.pasteReference(); });
    ASSERT_TRUE(window.state.message());
    EXPECT_TRUE(window.state.message()->lasting);

    auto *picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), imageBytes("PNG"));
    QGuiApplication::clipboard()->setMimeData(picture);
    // Called without the fixture's wait, which would return at once because the earlier message
    // still stands. The entry alone is awaited instead.
    window.references.pasteReference();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.undo().count() == 1; }));
    EXPECT_FALSE(window.state.message());
}

// A clipboard owner that does not answer is asked once for its types and once at most for a picture, and Paste as
// Reference then ends with its message: the window waits for one time-out at most. Data that cannot be read at all
// ends it too.
TEST(WindowReferences, AClipboardOwnerThatDoesNotAnswerIsAskedOnceAtMost) {
    const QString pdf = QStringLiteral("application/pdf");
    const struct {
        const char *situation;
        CountingMimeData::Answers answers;
    } cases[] = {
        {"no answer to the list of types", {{}, false}},
        {"a PDF listed and not answered, a TIFF listed too", {{pdf}}},
        {"a PDF too large for memory", {{}, true, true}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        ReferencesWindow window;
        auto *mime = new CountingMimeData;
        mime->setData(pdf, "%PDF");
        // A second picture type beside the PDF: going on to it after the PDF went unanswered would
        // appear as a second request in the list checked below.
        mime->setData(QStringLiteral("image/tiff"), imageBytes("TIFF"));
        // Set after the data, so that the rows hold the same content and differ only in how the
        // owner answers.
        mime->answers = row.answers;
        mime->putOnClipboard();
        window.wait([&] { window.references.pasteReference(); });
        EXPECT_EQ(window.message(), "The clipboard has no image to paste as a reference.");
        EXPECT_EQ(window.undo().count(), 0);
        EXPECT_EQ(mime->typeLists, 1);
        // At most one and not exactly one, because an owner that never listed its types may be
        // asked for no data at all.
        EXPECT_LE(mime->asked.size(), 1) << mime->asked.join(", ").toStdString();
    }
}

TEST(WindowReferences, ReferencesOfANewerVersionAreNotChangedEitherWay) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Sketch.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(imageBytes("PNG"));
    file.close();
    // The file and the clipboard both hold a picture that can be read, so only the version of the
    // references can be the reason for a refusal. Both rounds use the same clipboard data.
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), imageBytes("PNG"));
    QGuiApplication::clipboard()->setMimeData(mime);

    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile);
        ReferencesWindow window(readOnlyReferences());
        window.chosenPath = file.fileName();
        window.wait([&] {
            if (fromFile)
                window.references.chooseReference();
            else
                window.references.pasteReference();
        });
        EXPECT_EQ(window.message(), "This file's references were saved by a newer version of the app, so they can't "
                                    "be changed here.");
        EXPECT_EQ(window.undo().count(), 0);
    }
}

} // namespace
} // namespace vorla::test
