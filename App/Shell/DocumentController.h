#pragma once

#include "App/Shell/BundleRead.h"
#include "App/Shell/BundleSave.h"
#include "App/Shell/DocumentDialogs.h"
#include "App/Shell/DocumentSaves.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/SingleShotTimer.h"
#include "Platform/FileTree.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/SaveChecks.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vorla {

class AppServices;

// Opens, saves, moves and closes documents, one window each. It owns the documents; the windows are made by
// the factory it is given and report their closing through close(). Nothing is saved without being asked:
// closing or quitting with changes asks whether to save them.
class DocumentController : public QObject {
    Q_OBJECT
public:
    // Builds and shows the window of a document that has just opened.
    using WindowFactory = std::function<QWidget *(IconFileDocument *document)>;

    DocumentController(AppServices *services, std::unique_ptr<DocumentDialogs> dialogs, QObject *parent = nullptr);
    ~DocumentController() override;

    void setWindowFactory(WindowFactory factory) { m_windowFactory = std::move(factory); }
    AppServices *services() const { return m_services; }
    DocumentDialogs &dialogs() { return *m_dialogs; }

    const QList<IconFileDocument *> &documents() const { return m_documents; }
    QWidget *windowOf(const IconFileDocument *document) const;

    // The untitled icon in a new window.
    IconFileDocument *newDocument();
    // The bundle at the path (a ".icon" folder, or the "icon.json" inside one) in a new window, or the window
    // that already shows it, raised. On failure an alert over `alertParent` and none.
    //
    // The bundle is read away from the GUI thread and waited for a moment (saveWait). When its disk does not answer by
    // then, it gives none and goes on alone, with a notice over `alertParent` that lets the user give up; the window
    // opens when the disk answers, unless the user gave up. An open of a bundle already being opened waits for that
    // one.
    IconFileDocument *openDocument(const QString &path, QWidget *alertParent = nullptr);
    // Asks for a bundle and opens it. Opened from the window of an untitled document that was never touched,
    // the bundle takes that window's place, as desktop editors replace an empty new document.
    void open(QWidget *parent);
    // Opens each path of the command line (absolute), waiting for them together; an untitled window when none opened,
    // whose place a bundle that opens late takes.
    void openAtStart(const QStringList &paths);
    // Whether a bundle is being read for a window that has not opened yet.
    bool isOpening() const { return !m_openings.isEmpty(); }

    // Each gives true when it did what was asked; a failure shows an alert and leaves the document, its edits
    // and its undo history as they were. A save asks first when another program changed the bundle since the
    // document read or last wrote it.
    //
    // A save asks the disk and writes away from the GUI thread, from a copy of the document as it was when the save
    // began, and waits for it a moment (saveWait). When its disk does not answer by then, it gives false and goes on
    // alone, said so in the window (saveNotice): the user goes on editing, and Save As… takes the work elsewhere. A
    // save that ends late marks the document saved only if the document is still where the save wrote and unchanged
    // since; a failure is told. A save asked while an earlier one of the same bundle on its disk has not ended follows
    // it (BundleSave::follow), and gives false at once, said so in the window: the saves land in the order asked, each
    // noted by the document as it lands, even once the editor has ended.
    bool save(IconFileDocument *document);
    // Save As… proposes `proposedName` (without ".icon"), or the document's own name.
    bool saveAs(IconFileDocument *document, const std::optional<QString> &proposedName = std::nullopt);
    IconFileDocument *duplicate(IconFileDocument *document);
    // Moves the bundle into a folder the user chooses. The move runs away from the GUI thread and is waited for as a
    // save is: when its disk does not answer by then (or a copy onto another disk takes longer), it gives false, said
    // so in the window (saveNotice), and the document follows the bundle once it lands; a save asked meanwhile waits
    // for it, as for a rename.
    bool moveTo(IconFileDocument *document);
    // Whether a rename or a move of the document's bundle waits for its disk.
    bool isMoving(const IconFileDocument *document) const { return m_renaming.contains(document); }
    // Asks first when the document has unsaved changes. The bundle is read away from the GUI thread, only once its
    // disk is found to be the one it was read from: another disk mounted in its place, or one that may be another, is
    // asked about, and nothing on it is read as the saved version without the user's word. The read is waited for
    // as a save is: when its disk does not answer by then, it gives false, said so in the window (saveNotice), and the
    // document stays as it is. A read that ends late replaces the document only if nothing changed since Revert was
    // chosen.
    bool revert(IconFileDocument *document);
    // Whether a revert of the document waits for its disk.
    bool isReverting(const IconFileDocument *document) const;
    // Asks whether to save a changed document; false when the user cancelled. Closes its window.
    bool close(IconFileDocument *document);
    // Closes every document; false, with the rest left open, when the user cancelled.
    bool closeAll();

    // Whether the window may close now: asks about unsaved changes and about a save whose disk does not answer, and
    // forgets the document when it may.
    bool windowWillClose(IconFileDocument *document);

    // How long a save is waited for at each visit to the disk before the window is let go; an open or a revert, for
    // its read.
    void setSaveWait(std::chrono::milliseconds wait) { m_saveWait = wait; }
    std::chrono::milliseconds saveWait() const { return m_saveWait; }
    // Whether a save of the document where it is now has not ended yet (any of several asked there): one it began where
    // the document was before Save As… took it elsewhere is no longer its own. Without a document, whether any save
    // has not ended.
    bool isSaving(const IconFileDocument *document) const;
    bool isSaving() const { return !m_saves->isEmpty() || !m_savesAfterRename.isEmpty(); }

    // A rename of the document's bundle (or a move, `move` says which and where to), from where the document is now,
    // has begun on its disk: a save asked before it ends waits for it (said so in the window), since it would write
    // where the bundle no longer is.
    void renameBegan(IconFileDocument *document, const DocumentDialogs::AwaitedMove &move);
    // The rename has ended, the bundle now at `landedAt` (moved there, or left where it was): the save asked meanwhile
    // is made there, unless the document went elsewhere since. The window hears whether it was saved.
    void renameEnded(IconFileDocument *document, const QString &landedAt);

    // The place of the document's bundle (SaveChecks::placeOf), asked away from the GUI thread and waited for as a
    // save is; none while its disk has not answered.
    std::optional<SaveChecks::Findings> askPlace(IconFileDocument *document);
    // Whether an action that changes the document's bundle where it is (a rename, a move, the Trash) may go on, its
    // bundle found so (SaveChecks::placeOf): only where it is still where it was. Elsewhere, another disk in its disk's
    // place among them, the user is asked as a save asks, and Save As… takes the document elsewhere at their word,
    // proposing `proposedName` (a rename's new name) or the document's own.
    bool mayChangeBundle(IconFileDocument *document, SaveChecks::Whereabouts whereabouts,
                         const std::optional<QString> &proposedName = std::nullopt);

    // The explanation under "The document “<name>” could not be opened." for any error raised while opening.
    static QString openFailureDetails(const std::exception &error);
    // The name of a document's copy, as file managers name copies: "Health Trends (copy)".
    static QString copyName(const QString &name);

signals:
    void documentOpened(vorla::IconFileDocument *document);
    void documentClosed(vorla::IconFileDocument *document);
    // Move To took the document's bundle from one path to another.
    void documentMoved(vorla::IconFileDocument *document, const QString &from, const QString &to);
    // A note for the document's window about its save or revert: it goes on while its disk does not answer, or it
    // ended late.
    void saveNotice(vorla::IconFileDocument *document, const QString &text);

private:
    // The document in a window of its own; `renameOnOpen` opens the window with its name ready to be typed.
    IconFileDocument *adopt(IconFileDocument *document, bool renameOnOpen = false);
    // Remembers the folder of a bundle just opened or saved, for the next Open.
    void noteBundleFolder(const QString &path);
    // The folder of the bundle last opened or saved, as remembered; empty when none is.
    QString lastBundleFolder() const;
    // Where Open starts: the folder of the bundle last opened or saved, while it exists, else the home folder.
    QString openFolder() const;
    // Where Save As starts: beside the saved bundle while its disk is there; else where the user saves things, the
    // folder of the bundle last opened or saved, else Documents, unless an open document's disk was there and is not
    // (isWhereItsDiskWas); else the home folder. Never on a disk mounted read-only.
    QString saveFolder(const IconFileDocument *document) const;
    // The open bundles a bundle at the path may be under another name, by path: those on the disk the mount table puts
    // the path on (openUnderAnotherName asks only their disk). No disk is asked.
    QList<QPair<QString, QString>> openOnTheSameDisk(const QString &path) const;
    // The document opened at the path, by its letters, from the disk `volume` found there (none: any): no disk is
    // asked.
    IconFileDocument *documentAt(const QString &path, const std::optional<Volume> &volume) const;
    // The document with its window shown and raised; none for none.
    IconFileDocument *raised(IconFileDocument *document) const;
    // An open under way: the bundle's folder, where to tell of it, the untouched untitled document whose window the
    // bundle takes, the notice that it is being read, whether the user still wants it, and when to look again at how
    // far the read has come.
    struct Opening {
        QString folder;
        QPointer<QWidget> alertParent;
        QPointer<IconFileDocument> replaced;
        QPointer<QObject> notice;
        bool wanted = true;
        std::shared_ptr<SingleShotTimer> watch;
    };
    // An open bundle as an open asks about it: where the document is, where its files are, its volume.
    struct OpenBundle {
        QString path;
        QString location;
        std::optional<Volume> volume;
    };
    // Opens the bundle at the path, taking `replaced`'s window: the document, or none when it failed or goes on alone.
    IconFileDocument *openBundle(const QString &path, QWidget *alertParent, IconFileDocument *replaced);
    // Starts reading the bundle in `folder` for a window of its own, unless it is being read already.
    BundleRead *beginOpen(const QString &folder, QWidget *alertParent, IconFileDocument *replaced);
    // Waits a moment for the opens, together, and opens the windows of those that ended: their documents, or none.
    QList<IconFileDocument *> settleOpens(const QList<BundleRead *> &reads);
    // An open has ended: its window opens if it is still wanted, or the user hears of a failure.
    IconFileDocument *openEnded(BundleRead *read);
    // Shows that the open goes on, with a way to give up.
    void tellOpening(BundleRead *read);
    // Tells in the open's notice whether its disk answers: whether the read has come further than `seen` (since it
    // began, for none), and looks again a wait later.
    void watchOpening(BundleRead *read, std::optional<quint64> seen);
    // What an open asks the disk, on the worker.
    static BundleRead::Found openFindings(const QString &folder, const QList<OpenBundle> &openBundles);
    // A revert waiting for its read: the document, where it was and what it held as Revert was chosen.
    struct Reverting {
        QPointer<IconFileDocument> document;
        QString path;
        QString location;
        quint64 revision = 0;
        std::optional<FileTreeFingerprint> known;
    };
    // Reads the document's bundle for Revert, where its disk is still `was`, and waits for it a moment: whether it
    // replaced the document.
    bool readSavedVersion(IconFileDocument *document, const std::optional<Volume> &was);
    // A revert's read has ended, waited for or late: the document is replaced while nothing changed since.
    bool revertEnded(BundleRead *read, bool late);
    // The revert's read found the bundle elsewhere than where the document read it (`found`), and read nothing: the
    // user is told, or asked whether the bundle on the disk now there is the saved version. Whether the document was
    // replaced.
    bool revertElsewhere(IconFileDocument *document, const BundleRead::Found &found, bool late);
    // The open document that is the bundle just read, as its disk lists it: a bundle read by two ways while its disk
    // did not answer, each way compared only with the documents open as its read began. None when there is none.
    IconFileDocument *openedAs(const BundleRead::Found &found) const;
    // The document shown in the window, or none.
    IconFileDocument *documentIn(const QWidget *window) const;
    // Runs a save of `snapshot` and waits for it a moment (DocumentSaves::run): whether it wrote, after what its end
    // asks for (Save As…, Revert). False, with a notice in the window, while it goes on.
    bool run(BundleSave::Snapshot snapshot, SaveChecks::Rules checks, BundleSave::Decision decision,
             DocumentSaves::Saving saving, BundleSave *earlier = nullptr);
    // Tells the user why the save of the document (none once it has gone), named `name`, failed.
    void tellSaveFailure(IconFileDocument *document, const QString &name, std::exception_ptr failure);
    // What a closing window does after the question about its document's save that waits for its disk: close at once
    // (Close Anyway), go on to any changes not saved yet (Save As… saved them, or the save ended, which takes the
    // question away by itself), or stay open.
    enum class UnfinishedSave { close, goOn, stay };
    UnfinishedSave settleUnfinishedSave(IconFileDocument *document);
    // Ends the question about the document's unfinished save once none is under way.
    void endUnfinishedSaveQuestion(const IconFileDocument *document);
    // What Save As writes over.
    enum class SaveAsOver { nothing, ownBundle, bundleToTrash, bundleToDelete };
    // What Save As finds at a target chosen in its dialog, asked of its disk in one visit away from the window's thread
    // (targetFindings), from which the window's thread makes each decision and question: only as far as they need,
    // nothing inside a folder the user may not write, nor after what refuses the target.
    struct TargetFindings {
        // Where the target leads, as a symbolic link (linkTarget).
        std::optional<QString> link;
        // The volume of the folder the target is in, and of the folder the bundle is written in.
        std::optional<Volume> folderVolume;
        std::optional<Volume> destinationFolderVolume;
        // Why the user may not write in the folder the bundle is written in, or at the bundle's name (errno), else 0.
        int folderDenial = 0;
        int destinationDenial = 0;
        // The disk holding that folder, as the mount table has it.
        std::optional<Volume> holder;
        FileTree::Occupant occupant = FileTree::Occupant::nothing;
        // The open bundle the target is, under another name or not.
        std::optional<QString> openAs;
        // Why the user may not replace the bundle there (SaveChecks::denial).
        std::optional<QString> denial;
        bool canTrash = false;
        // The target as its disk spells it.
        std::optional<QString> listed;
    };
    // What Save As asks the disk about `target`, of the open bundles `open` (path, location). Run away from the GUI
    // thread.
    static TargetFindings targetFindings(const QString &target, const QString &typedName,
                                         const QList<QPair<QString, QString>> &open);
    // Whether Save As may write at `target`, as its disk was found there (`found`), asking and telling over `dialog`:
    // yes where nothing is and over the document's own bundle; as the user answers over another bundle or an empty
    // folder (or a link to one), which goes to the trash where its disk has one; never over a bundle open in another
    // window, where the user may not write, or over anything else. None when refused. The bundle at a document's path
    // on a disk mounted where its disk was, which is or may be another, is not that document's.
    std::optional<SaveAsOver> mayReplace(IconFileDocument *document, QWidget *dialog, const QString &target,
                                         const TargetFindings &found);
    // Whether the folder, on `volume` now, lies where the document's disk was mounted while that disk is not there: in
    // its mount point left empty, or on another disk mounted in its place.
    static bool isWhereItsDiskWas(const IconFileDocument *document, const QString &folder,
                                  const std::optional<Volume> &volume);
    // Whether the folder, on `volume` now, lies in the mount point the document's disk left empty when it went.
    static bool isLeftByItsDisk(const IconFileDocument *document, const QString &folder,
                                const std::optional<Volume> &volume);
    // What Move To did on the disk: where it found the bundle (nothing is moved but from where the document read or
    // last wrote it), the move, the bundle's state once moved where it was unchanged before (else none), and the
    // volume its folder lies on now.
    struct Moving {
        SaveChecks::Whereabouts whereabouts = SaveChecks::Whereabouts::here;
        // The disk the folder was chosen on; none: any.
        std::optional<Volume> chosen;
        // The folder chosen is no longer on the disk it was chosen on: nothing moved, and `volume` is the one there.
        bool notWhereChosen = false;
        FileTree::Moved moved;
        std::optional<FileTreeFingerprint> disk;
        std::optional<Volume> volume;
        std::optional<Volume> linkVolume;
        // Where the original could not be removed whole: its disk, and whether another disk stands at its path now.
        std::optional<Volume> originalVolume;
        bool originalElsewhere = false;
    };
    // A move of the document's bundle from `source` to `target` has ended, waited for or `late`, as `moving` tells
    // (none: it failed before it moved anything): the document follows it, unless it went elsewhere meanwhile, and the
    // user hears of a failure. Whether the bundle moved.
    bool moveEnded(IconFileDocument *document, const QString &source, const QString &target,
                   const std::optional<Moving> &moving, bool late);
    // Whether to write over a change another program made, as the user answers; Revert reverts after the save.
    BundleSave::Next askAboutOutsideChange(IconFileDocument *document);
    // Whether to save elsewhere a document whose bundle is not where it was (`whereabouts`), as the user answers.
    BundleSave::Next askWhereItIs(IconFileDocument *document, SaveChecks::Whereabouts whereabouts);
    // What a write goes on to once the checks found its place: the user asked about an outside change, told of a
    // denial (`name` is how the alert names the bundle).
    BundleSave::Next decideWrite(IconFileDocument *document, const QString &name, const SaveChecks::Findings &found);
    void forget(IconFileDocument *document);
    QWidget *alertParent(const IconFileDocument *document) const;

    AppServices *m_services;
    std::unique_ptr<DocumentDialogs> m_dialogs;
    WindowFactory m_windowFactory;
    QList<IconFileDocument *> m_documents;
    QHash<const IconFileDocument *, QPointer<QWidget>> m_windows;
    DocumentSaves *m_saves;
    // The documents whose rename waits for its disk, and the saves asked meanwhile.
    QHash<const IconFileDocument *, DocumentDialogs::AwaitedMove> m_renaming;
    QSet<const IconFileDocument *> m_savesAfterRename;
    // The documents whose Save As dialog is up.
    QSet<const IconFileDocument *> m_choosingWhereToSave;
    // While the question about a document's unfinished save is up: what the question goes with.
    QHash<const IconFileDocument *, QObject *> m_unfinishedSaveQuestions;
    std::chrono::milliseconds m_saveWait{1000};
    QHash<BundleRead *, Opening> m_openings;
    // How the disk listed each document's folder as it was read: where it was read, and that folder.
    struct Listed {
        QString location;
        std::optional<QString> listed;
    };
    QHash<const IconFileDocument *, Listed> m_listed;
    QHash<BundleRead *, Reverting> m_reverts;
    // The reads a caller waits for, which it ends itself.
    QSet<const BundleRead *> m_readsWaitedFor;
};

} // namespace vorla
