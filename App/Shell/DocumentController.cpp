#include "App/Shell/DocumentController.h"

#include "App/Shell/AppServices.h"
#include "App/Shell/BoundedWait.h"
#include "App/Shell/DiskName.h"
#include "App/Shell/DocumentName.h"
#include "App/Shell/QueuedResult.h"
#include "Editor/EditorError.h"
#include "IconFormat/IconFormatError.h"
#include "Platform/BundleHandle.h"
#include "Platform/DiskProbe.h"
#include "Platform/DiskWork.h"
#include "Platform/Error.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/ListedPath.h"
#include "Platform/SaveChecks.h"
#include "Platform/StagingCopies.h"
#include "Platform/Trash.h"
#include "Platform/Volume.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <utility>

namespace vorla {

namespace {

QString quoted(const QString &name) {
    return QStringLiteral("“") + name + QStringLiteral("”");
}

// The name a bundle's document is shown by: its folder's name without ".icon".
QString bundleName(const QString &path) {
    return FileName::displayed(QFileInfo(path).completeBaseName());
}

QString openFailure(const QString &name) {
    return QObject::tr("The document %1 could not be opened.").arg(quoted(name));
}
QString saveFailure(const QString &name) {
    return QObject::tr("The document %1 could not be saved.").arg(quoted(name));
}
QString moveFailure(const QString &name) {
    return QObject::tr("The document %1 could not be moved.").arg(quoted(name));
}
QString readOnlyDiskText() {
    return QObject::tr("It is on a read-only disk, from which it can't be removed. Save As… makes a copy of it.");
}
// Why nothing was done in a folder chosen on the disk `chosen`, which is now on `there` (none: no disk tells), naming
// the disks: two sticks swapped at one folder look alike in it.
QString notWhereChosenText(const Volume &chosen, const std::optional<Volume> &there) {
    if (there && there->mountPoint == chosen.mountPoint)
        return QObject::tr("The disk you chose, %1, is no longer there: the disk %2 is in its place.")
            .arg(DiskName::of(chosen), DiskName::of(*there));
    return QObject::tr("The disk you chose, %1, is no longer there.").arg(DiskName::of(chosen));
}
// A folder named to the user, on the disk `volume` where that disk is no longer the one at its path (`elsewhere`),
// where another stick may stand and hold a folder of that name.
QString placeText(const QString &folder, const std::optional<Volume> &volume, bool elsewhere) {
    const QString shown = quoted(FileName::displayed(folder));
    if (!elsewhere || !volume)
        return shown;
    return QObject::tr("%1 on the disk %2, which is no longer the one there").arg(shown, DiskName::of(*volume));
}

// Any failure in words: ours carry their text, the standard library's only a description of their kind.
QString failureText(const std::exception &error) {
    if (const auto *ours = dynamic_cast<const Error *>(&error))
        return ours->text();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QObject::tr("There is not enough memory.");
    return QString::fromUtf8(error.what());
}

QString saveFailureDetails(const std::exception &error) {
    if (const auto *format = dynamic_cast<const IconFormatError *>(&error))
        if (format->errorCase() == IconFormatError::Case::unencodableDocument)
            return QObject::tr("Its “icon.json” file could not be written: %1").arg(format->text());
    if (dynamic_cast<const EditorError *>(&error))
        return QObject::tr("Its reference images could not be written.");
    return failureText(error);
}

// The folder a symbolic link at the path leads to, so that saving writes into it and the link stays a link; none
// when the path is no link, or one that leads nowhere.
std::optional<QString> linkTarget(const QString &path) {
    return FileTree::linkTarget(path);
}

// The ".icon" folder a path means: the path itself, or the folder of an "icon.json" in one.
QString bundleFolder(const QString &path) {
    const QFileInfo info(FileName::absolute(path));
    if (info.fileName() == QLatin1String("icon.json") && info.absolutePath().endsWith(QLatin1String(".icon")))
        return info.absolutePath();
    return info.absoluteFilePath();
}

// The folder holding the item at the path.
QString folderOf(const QString &path) {
    return FileName::absolute(path + QStringLiteral("/.."));
}

// How the replace question names the disk of the bundle replaced: one its device tells (a stick, another disk), never
// the home folder's, which the mount table tells without asking a disk.
std::optional<QString> replacedDisk(const std::optional<Volume> &volume) {
    if (!volume || (volume->label.isEmpty() && volume->device.isEmpty()))
        return std::nullopt;
    const std::optional<Volume> home = Volume::holding(QDir::homePath());
    if (home && home->mountPoint == volume->mountPoint)
        return std::nullopt;
    return DiskName::of(*volume);
}

// Whether a folder is there to start a dialog in, asked by its bytes (QFileInfo would not find a folder whose name is
// not UTF-8) away from the GUI thread: a folder remembered from a share that went away, or on the stick of a save that
// does not end, is passed over after a moment rather than waited for.
bool isExistingFolder(const QString &path) {
    return DiskProbe::withinAMoment(path) == DiskProbe::Answer::folder;
}

// The volume a folder lies on, asked away from the window's thread and waited for a moment at most: none where its disk
// has not answered by then (a stick whose entries the kernel still holds answers a look at the folder at once, and
// then not the question of its volume), or where the folder's volume is not known.
std::optional<Volume> volumeWithinAMoment(const QString &folder) {
    const auto asked = std::make_shared<std::promise<std::optional<Volume>>>();
    std::future<std::optional<Volume>> answer = asked->get_future();
    DiskWork::run(folder, [folder, asked] {
        asked->set_value(Volume::of(folder));
        return true;
    });
    if (answer.wait_for(DiskProbe::moment) != std::future_status::ready)
        return std::nullopt;
    try {
        return answer.get();
    } catch (const std::future_error &) {
        // The work could not be started.
        return std::nullopt;
    }
}

// Whether a folder lies on a disk mounted read-only, where no save can go: as the mount table says, since it is asked
// on the window's thread for each folder a dialog may start in.
bool isOnReadOnlyDisk(const QString &folder) {
    const std::optional<Volume> volume = Volume::holding(folder);
    return volume && volume->readOnly;
}

// What makes a folder a bundle that a save may replace.
const QByteArray bundleMarker = QByteArrayLiteral("icon.json");

using FileIdentity = std::pair<dev_t, ino_t>;

// What the path leads to, links followed, by its device and inode.
std::optional<FileIdentity> identityOf(const QString &path) {
    const std::optional<struct stat> status = FileTree::status(path);
    if (!status)
        return std::nullopt;
    return FileIdentity(status->st_dev, status->st_ino);
}

// Of the open bundles, the path of the one that is the bundle in `folder` under another name, asked of their disks.
std::optional<QString> openUnderAnotherName(const QString &folder, const QList<QPair<QString, QString>> &open) {
    const std::optional<FileIdentity> wanted = identityOf(folder);
    if (!wanted)
        return std::nullopt;
    std::optional<QString> listed;
    for (const auto &[path, location] : open) {
        const std::optional<FileIdentity> identity = identityOf(location);
        if (!identity || identity->first != wanted->first)
            continue;
        if (identity == wanted)
            return path;
        // Another spelling of its name on a disk that ignores case, which FUSE numbers apart: the folder lists one.
        if (!listed)
            listed = ListedPath::of(folder);
        if (listed && ListedPath::of(location) == listed)
            return path;
    }
    return std::nullopt;
}

} // namespace

DocumentController::DocumentController(AppServices *services, std::unique_ptr<DocumentDialogs> dialogs, QObject *parent)
    : QObject(parent), m_services(services), m_dialogs(std::move(dialogs)), m_saves(new DocumentSaves(this)) {
    connect(m_saves, &DocumentSaves::saveNotice, this, &DocumentController::saveNotice);
    connect(m_saves, &DocumentSaves::landed, this, &DocumentController::noteBundleFolder);
    connect(m_saves, &DocumentSaves::failed, this, &DocumentController::tellSaveFailure);
    connect(m_saves, &DocumentSaves::endedLate, this, [this](IconFileDocument *document, BundleSave::Ending ending) {
        if (ending == BundleSave::Ending::saveAs)
            saveAs(document);
        else
            revert(document);
    });
    connect(m_saves, &DocumentSaves::saveEnded, this, &DocumentController::endUnfinishedSaveQuestion);
}

// A notice without a window would outlive the controller it calls.
DocumentController::~DocumentController() {
    for (const Opening &opening : std::as_const(m_openings))
        delete opening.notice;
}

QWidget *DocumentController::windowOf(const IconFileDocument *document) const {
    return m_windows.value(document);
}

QWidget *DocumentController::alertParent(const IconFileDocument *document) const {
    QWidget *window = windowOf(document);
    return window ? window->window() : nullptr;
}

QString DocumentController::openFailureDetails(const std::exception &error) {
    if (const auto *format = dynamic_cast<const IconFormatError *>(&error)) {
        if (format->errorCase() == IconFormatError::Case::notABundle)
            return tr("It is not a folder.");
        if (format->errorCase() == IconFormatError::Case::missingDocument)
            return tr("It has no “icon.json” file.");
    }
    return failureText(error);
}

IconFileDocument *DocumentController::adopt(IconFileDocument *document, bool renameOnOpen) {
    m_documents.append(document);
    // A closed document's pictures leave memory with it: the renderer lets go of what it remembers of them once the
    // document is wholly gone (its children, its undo history among them, go after this signal, hence queued).
    connect(
        document, &QObject::destroyed, this,
        [this] {
            if (m_services && m_services->renderer())
                m_services->renderer()->forgetUnheld();
        },
        Qt::QueuedConnection);
    // The window looks for its document here as it is built.
    if (renameOnOpen && m_services)
        m_services->renamingOnOpen().insert(document);
    if (m_windowFactory) {
        QWidget *window = nullptr;
        try {
            window = m_windowFactory(document);
        } catch (...) {
            // A window that could not be built leaves no document behind.
            m_documents.removeOne(document);
            if (m_services)
                m_services->renamingOnOpen().remove(document);
            delete document;
            throw;
        }
        m_windows.insert(document, window);
        // The document outlives its window's last use of it.
        connect(window, &QObject::destroyed, document, [this, document] {
            forget(document);
            document->deleteLater();
        });
    }
    emit documentOpened(document);
    return document;
}

IconFileDocument *DocumentController::newDocument() {
    return adopt(new IconFileDocument(IconFileDocument::untitledEditor(), std::nullopt, this));
}

QString DocumentController::copyName(const QString &name) {
    return tr("%1 (copy)").arg(name);
}

QString DocumentController::lastBundleFolder() const {
    return m_services ? m_services->settings()->lastBundleFolder() : QString();
}

QString DocumentController::openFolder() const {
    const QString folder = lastBundleFolder();
    return !folder.isEmpty() && isExistingFolder(folder) ? folder : QDir::homePath();
}

void DocumentController::noteBundleFolder(const QString &path) {
    if (m_services)
        m_services->settings()->setLastBundleFolder(QFileInfo(path).absolutePath());
}

QList<QPair<QString, QString>> DocumentController::openOnTheSameDisk(const QString &path) const {
    // Only a bundle on the disk the mount table puts it on can be this one: another disk, which may not answer, is not
    // asked.
    const std::optional<Volume> volume = Volume::holding(folderOf(FileName::absolute(path)));
    QList<QPair<QString, QString>> open;
    for (IconFileDocument *document : m_documents)
        if (document->path() &&
            (!volume || !document->folderVolume() || document->folderVolume()->mountPoint == volume->mountPoint))
            open.append({*document->path(), *document->path()});
    return open;
}

IconFileDocument *DocumentController::documentAt(const QString &path, const std::optional<Volume> &volume) const {
    for (IconFileDocument *document : m_documents)
        if (document->path() == path &&
            (!volume || !document->folderVolume() || document->folderVolume()->isSameDisk(*volume)))
            return document;
    return nullptr;
}

IconFileDocument *DocumentController::raised(IconFileDocument *document) const {
    if (QWidget *window = document ? windowOf(document) : nullptr) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    return document;
}

IconFileDocument *DocumentController::openDocument(const QString &path, QWidget *alertParent) {
    return openBundle(path, alertParent, nullptr);
}

IconFileDocument *DocumentController::openBundle(const QString &path, QWidget *alertParent,
                                                 IconFileDocument *replaced) {
    // Even a bundle open already is looked for on its disk, away from the window: another disk mounted where its disk
    // was holds another bundle at its path, which opens in a window of its own.
    const QString folder = bundleFolder(path);
    BundleRead *read = beginOpen(folder, alertParent, replaced);
    IconFileDocument *document = settleOpens({read}).constFirst();
    if (m_openings.contains(read))
        tellOpening(read);
    return document;
}

BundleRead *DocumentController::beginOpen(const QString &folder, QWidget *alertParent, IconFileDocument *replaced) {
    // One read of a bundle at a time: a second would only wait for the same disk.
    for (auto at = m_openings.begin(); at != m_openings.end(); ++at)
        if (at->folder == folder) {
            at->wanted = true;
            if (alertParent)
                at->alertParent = alertParent;
            at->replaced = replaced;
            return at.key();
        }
    QList<OpenBundle> open;
    for (IconFileDocument *document : std::as_const(m_documents))
        if (document->path())
            open.append({*document->path(), *document->fileLocation(), document->folderVolume()});
    auto *read = new BundleRead([folder, open] { return openFindings(folder, open); }, this);
    m_openings.insert(read, {folder, alertParent, replaced, nullptr, true, SingleShotTimer::make()});
    connect(read, &BundleRead::ended, this, [this, read] {
        if (!m_readsWaitedFor.contains(read))
            openEnded(read);
    });
    return read;
}

QList<IconFileDocument *> DocumentController::settleOpens(const QList<BundleRead *> &reads) {
    for (BundleRead *read : reads)
        m_readsWaitedFor.insert(read);
    const QDeadlineTimer deadline(m_saveWait);
    for (BundleRead *read : reads)
        read->wait(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    QList<IconFileDocument *> opened;
    for (BundleRead *read : reads) {
        m_readsWaitedFor.remove(read);
        opened.append(read->hasEnded() ? openEnded(read) : nullptr);
    }
    return opened;
}

void DocumentController::tellOpening(BundleRead *read) {
    Opening &opening = m_openings[read];
    if (opening.notice)
        return;
    QWidget *parent = opening.alertParent ? opening.alertParent->window() : nullptr;
    opening.notice = m_dialogs->showOpeningNotice(parent, bundleName(opening.folder), [this, read] {
        const auto at = m_openings.find(read);
        if (at == m_openings.end())
            return;
        // The read goes on, for nobody unless the bundle is asked for again.
        at->wanted = false;
        if (QObject *notice = std::exchange(at->notice, nullptr))
            notice->deleteLater();
    });
    watchOpening(read, std::nullopt);
}

void DocumentController::watchOpening(BundleRead *read, std::optional<quint64> seen) {
    const auto at = m_openings.find(read);
    if (at == m_openings.end() || !at->notice)
        return;
    // A large bundle on a working disk takes its time: its disk is said not to answer only once the read has come no
    // further for as long as an open is waited for, and no longer once it goes on.
    const quint64 steps = read->progress().steps();
    m_dialogs->tellOpeningDisk(at->notice, bundleName(at->folder), seen ? steps == *seen : steps == 0);
    at->watch->start(m_saveWait, [this, read, steps] { watchOpening(read, steps); });
}

BundleRead::Found DocumentController::openFindings(const QString &folder, const QList<OpenBundle> &openBundles) {
    BundleRead::Found found;
    // A save ended between the two renames that stand in for an exchange left the bundle beside its name, which it
    // takes again; copies that interrupted saves left beside a bundle that is there go.
    StagingCopies::recover(folder);
    // By its bytes: QFileInfo would not find a name that is not UTF-8.
    const std::optional<struct stat> status = FileTree::status(folder);
    if (!status) {
        found.refusal = tr("It does not exist.");
        return found;
    }
    if (S_ISDIR(status->st_mode) && !folder.endsWith(QLatin1String(".icon"))) {
        found.refusal = tr("Its name does not end in “.icon”.");
        return found;
    }
    found.linkTarget = linkTarget(folder);
    const QString folderOnDisk = found.linkTarget.value_or(folder);
    // Its volume, fingerprint and contents all through the folder opened once: one disk's, whatever is mounted over
    // its path meanwhile.
    const BundleHandle bundle = BundleHandle::open(folderOnDisk, std::nullopt, folder);
    found.volume = bundle.volume();
    found.linkVolume = bundle.linkVolume();
    // Only a bundle on this disk can be this one: another disk, which may not answer, is not asked, and a document
    // read from another disk once mounted at this place is not this bundle, whatever its path.
    QList<QPair<QString, QString>> sameDisk;
    for (const OpenBundle &open : openBundles)
        if (!found.volume || !open.volume || open.volume->isSameDiskInPlace(*found.volume))
            sameDisk.append({open.path, open.location});
    if ((found.openAs = openUnderAnotherName(folder, sameDisk)))
        return found;
    found.listed = ListedPath::of(folderOnDisk);
    // Taken before reading: a change made meanwhile is then asked about at the next save, never missed.
    found.disk = bundle.fingerprint();
    found.editor = IconFileDocument::read(bundle);
    return found;
}

IconFileDocument *DocumentController::openEnded(BundleRead *read) {
    const Opening opening = m_openings.take(read);
    read->deleteLater();
    delete opening.notice;
    if (!opening.wanted)
        return nullptr;
    const QString name = FileName::displayed(QFileInfo(opening.folder).fileName());
    // Whatever goes wrong while reading the bundle or building its window ends in the alert, never the editor:
    // the other windows' unsaved edits are at stake.
    try {
        BundleRead::Found found = read->take();
        if (found.refusal) {
            m_dialogs->showAlert(opening.alertParent, openFailure(name), *found.refusal);
            return nullptr;
        }
        if (found.openAs)
            return raised(documentAt(*found.openAs, found.volume));
        // Opened meanwhile by another way, from this disk.
        if (IconFileDocument *open = documentAt(opening.folder, found.volume))
            return raised(open);
        // Read while its disk did not answer, by another way than a bundle that opened meanwhile.
        if (IconFileDocument *open = openedAs(found))
            return raised(open);
        auto *document = new IconFileDocument(std::move(*found.editor), opening.folder, this);
        document->setLinkTarget(found.linkTarget);
        document->setDiskState(found.disk);
        document->setFolderVolume(found.volume);
        document->setLinkFolderVolume(found.linkVolume);
        adopt(document);
        m_listed.insert(document, {*document->fileLocation(), found.listed});
        noteBundleFolder(opening.folder);
        if (opening.replaced && opening.replaced->isUntouched())
            close(opening.replaced);
        return document;
    } catch (const std::exception &error) {
        m_dialogs->showAlert(opening.alertParent, openFailure(name), openFailureDetails(error));
    } catch (...) {
        m_dialogs->showAlert(opening.alertParent, openFailure(name), QString());
    }
    return nullptr;
}

IconFileDocument *DocumentController::openedAs(const BundleRead::Found &found) const {
    if (!found.listed)
        return nullptr;
    for (IconFileDocument *document : m_documents) {
        const auto at = m_listed.find(document);
        // Moved or saved elsewhere since it was read: where its folder is listed now is not known without its disk.
        if (at == m_listed.end() || document->fileLocation() != at->location || at->listed != found.listed)
            continue;
        const std::optional<Volume> &volume = document->folderVolume();
        if (!found.volume || !volume || found.volume->isSameDiskInPlace(*volume))
            return document;
    }
    return nullptr;
}

IconFileDocument *DocumentController::documentIn(const QWidget *window) const {
    for (IconFileDocument *document : m_documents)
        if (window && windowOf(document) == window)
            return document;
    return nullptr;
}

void DocumentController::open(QWidget *parent) {
    const std::optional<QString> path = m_dialogs->chooseBundleToOpen(parent, openFolder());
    if (!path)
        return;
    IconFileDocument *replaced = parent ? documentIn(parent->window()) : nullptr;
    // Only a window of its own replaces it: a bundle already open elsewhere is merely raised.
    openBundle(*path, parent, replaced && replaced->isUntouched() ? replaced : nullptr);
}

void DocumentController::openAtStart(const QStringList &paths) {
    IconFileDocument *shown = nullptr;
    QList<BundleRead *> reads;
    for (const QString &path : paths) {
        const QString folder = bundleFolder(path);
        if (BundleRead *read = beginOpen(folder, nullptr, nullptr); !reads.contains(read))
            reads.append(read);
    }
    for (IconFileDocument *document : settleOpens(reads))
        shown = shown ? shown : document;
    // A window at once, whatever disk is silent: the bundles that open late take its place while it is untouched.
    IconFileDocument *untitled = shown ? nullptr : newDocument();
    // The notices stand over a window, never alone, where they would keep the application from quitting with its
    // last window.
    for (BundleRead *read : std::as_const(reads))
        if (const auto at = m_openings.find(read); at != m_openings.end()) {
            at->alertParent = windowOf(untitled ? untitled : shown);
            at->replaced = untitled;
            tellOpening(read);
        }
}

bool DocumentController::isSaving(const IconFileDocument *document) const {
    return m_savesAfterRename.contains(document) || m_saves->isSaving(document);
}

bool DocumentController::run(BundleSave::Snapshot snapshot, SaveChecks::Rules checks, BundleSave::Decision decision,
                             DocumentSaves::Saving saving, BundleSave *earlier) {
    const QPointer<IconFileDocument> document = saving.document;
    const std::optional<BundleSave::Ending> ending = m_saves->run(
        std::move(snapshot), std::move(checks), std::move(decision), std::move(saving), earlier, m_saveWait);
    if (!ending)
        return false;
    switch (*ending) {
    case BundleSave::Ending::written:
        return true;
    case BundleSave::Ending::saveAs:
        return document && saveAs(document);
    case BundleSave::Ending::revert:
        if (document)
            revert(document);
        return false;
    case BundleSave::Ending::failed:
    case BundleSave::Ending::stopped:
    case BundleSave::Ending::leftToLater:
        return false;
    }
    return false;
}

void DocumentController::tellSaveFailure(IconFileDocument *document, const QString &name, std::exception_ptr failure) {
    QWidget *parent = document ? alertParent(document) : nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        m_dialogs->showAlert(parent, saveFailure(name), saveFailureDetails(error));
    } catch (...) {
        m_dialogs->showAlert(parent, saveFailure(name), QString());
    }
}

std::optional<SaveChecks::Findings> DocumentController::askPlace(IconFileDocument *document) {
    const QString location = *document->fileLocation();
    return BoundedWait::of(DiskWork::run(location,
                                         [location, was = document->folderVolume(), path = document->path(),
                                          linkWas = document->linkFolderVolume()] {
                                             BundleHandle bundle = BundleHandle::open(location, was, path, linkWas);
                                             SaveChecks::Findings found;
                                             found.whereabouts = bundle.whereabouts();
                                             found.volume = bundle.volume();
                                             return found;
                                         }),
                           m_saveWait);
}

bool DocumentController::mayChangeBundle(IconFileDocument *document, SaveChecks::Whereabouts whereabouts,
                                         const std::optional<QString> &proposedName) {
    if (whereabouts == SaveChecks::Whereabouts::here)
        return true;
    if (askWhereItIs(document, whereabouts) == BundleSave::Next::saveAs)
        saveAs(document, proposedName);
    return false;
}

bool DocumentController::isWhereItsDiskWas(const IconFileDocument *document, const QString &folder,
                                           const std::optional<Volume> &volume) {
    const std::optional<Volume> &was = document->folderVolume();
    if (!was || !FileName::isWithin(folder, was->mountPoint))
        return false;
    return volume && (volume->mountPoint.size() < was->mountPoint.size() ||
                      (volume->mountPoint == was->mountPoint && !volume->isSameDisk(*was)));
}

bool DocumentController::isLeftByItsDisk(const IconFileDocument *document, const QString &folder,
                                         const std::optional<Volume> &volume) {
    const std::optional<Volume> &was = document->folderVolume();
    if (!was || !FileName::isWithin(folder, was->mountPoint))
        return false;
    // Its mount point now lies on the disk that holds the folder it was mounted in.
    return volume && volume->mountPoint.size() < was->mountPoint.size();
}

QString DocumentController::saveFolder(const IconFileDocument *document) const {
    // A folder there, on a disk that answers and may be written: not where an open document's disk was, since its
    // mount point left empty is no place to start saving.
    const auto isStart = [](const QString &folder, const QList<const IconFileDocument *> &documents) {
        if (folder.isEmpty() || !isExistingFolder(folder) || isOnReadOnlyDisk(folder))
            return false;
        const std::optional<Volume> volume = volumeWithinAMoment(folder);
        return volume && std::none_of(documents.begin(), documents.end(), [&](const IconFileDocument *open) {
                   return isWhereItsDiskWas(open, folder, volume);
               });
    };
    if (document->path()) {
        const QString beside = folderOf(*document->path());
        if (isStart(beside, {document}))
            return beside;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QList<const IconFileDocument *> open(m_documents.begin(), m_documents.end());
    for (const QString &folder : {lastBundleFolder(), documents})
        if (isStart(folder, open))
            return folder;
    return QDir::homePath();
}

BundleSave::Next DocumentController::askAboutOutsideChange(IconFileDocument *document) {
    switch (m_dialogs->askAboutOutsideChange(alertParent(document), document->displayName())) {
    case DocumentDialogs::OutsideChangeChoice::saveAnyway:
        return BundleSave::Next::write;
    case DocumentDialogs::OutsideChangeChoice::revert:
        return BundleSave::Next::revert;
    case DocumentDialogs::OutsideChangeChoice::cancel:
        return BundleSave::Next::stop;
    }
    return BundleSave::Next::stop;
}

BundleSave::Next DocumentController::askWhereItIs(IconFileDocument *document, SaveChecks::Whereabouts whereabouts) {
    const QString name = document->displayName();
    const DocumentDialogs::MissingBundleChoice choice =
        whereabouts == SaveChecks::Whereabouts::missing
            ? m_dialogs->askAboutMissingBundle(alertParent(document), name)
            : m_dialogs->askAboutAnotherDisk(alertParent(document), name,
                                             whereabouts == SaveChecks::Whereabouts::anotherDisk
                                                 ? DocumentDialogs::AnotherDisk::certainly
                                                 : DocumentDialogs::AnotherDisk::perhaps);
    return choice == DocumentDialogs::MissingBundleChoice::saveAs ? BundleSave::Next::saveAs : BundleSave::Next::stop;
}

BundleSave::Next DocumentController::decideWrite(IconFileDocument *document, const QString &name,
                                                 const SaveChecks::Findings &found) {
    if (found.changedOutside)
        if (const BundleSave::Next next = askAboutOutsideChange(document); next != BundleSave::Next::write)
            return next;
    if (found.denial) {
        m_dialogs->showAlert(alertParent(document), tr("You don't have permission to save %1.").arg(quoted(name)),
                             *found.denial);
        return BundleSave::Next::stop;
    }
    return BundleSave::Next::write;
}

DocumentController::TargetFindings DocumentController::targetFindings(const QString &target, const QString &typedName,
                                                                      const QList<QPair<QString, QString>> &open) {
    TargetFindings found;
    found.link = linkTarget(target);
    const QString destination = found.link.value_or(target);
    found.folderVolume = Volume::of(folderOf(target));
    const QString folder = folderOf(destination);
    // The disk the user chose, on which the save must land.
    found.destinationFolderVolume = found.link ? Volume::of(folder) : found.folderVolume;
    // Nothing in a folder the user may not write, or even look into, is looked at.
    if ((found.folderDenial = FileTree::writeDenial(folder)))
        return found;
    found.holder = Volume::holding(folder);
    if (found.holder && !found.holder->keepsFoldersWhenRenamed())
        return found;
    if (found.holder && found.holder->refusesReservedCharacters() &&
        FileName::reservedCharacterRefusal(QFileInfo(destination).fileName()))
        return found;
    found.destinationDenial = FileTree::writeDenial(destination);
    if (FileName::refusalText(typedName, found.destinationDenial))
        return found;
    if ((found.occupant = FileTree::occupant(target, bundleMarker)) == FileTree::Occupant::nothing)
        return found;
    found.openAs = openUnderAnotherName(target, open);
    if ((found.denial = SaveChecks::denial(destination)) || found.occupant == FileTree::Occupant::other)
        return found;
    found.canTrash = Trash::canTrash(destination);
    found.listed = ListedPath::of(target, FileTree::Links::keep);
    return found;
}

std::optional<DocumentController::SaveAsOver> DocumentController::mayReplace(IconFileDocument *document,
                                                                             QWidget *dialog, const QString &target,
                                                                             const TargetFindings &found) {
    const QString name = FileName::displayed(QFileInfo(target).fileName());
    const std::optional<QString> &link = found.link;
    const QString destination = link.value_or(target);
    const QString typedName = QFileInfo(target).fileName();
    // A disk unplugged leaves its mount point an empty folder, where a bundle would be hidden once the disk is back and
    // then keep it from being mounted there.
    if (isLeftByItsDisk(document, folderOf(target), found.folderVolume)) {
        m_dialogs->showAlert(dialog, saveFailure(document->displayName()),
                             tr("The disk it was on was mounted in that folder and is no longer there. Choose a folder "
                                "on a disk that is."));
        return std::nullopt;
    }
    // A folder the user may not write, or even look into, is said to be one before anything in it is looked at.
    const QString folder = FileName::absolute(destination + QStringLiteral("/.."));
    if (const int denial = found.folderDenial) {
        const QString folderName = QFileInfo(folder).fileName();
        m_dialogs->showAlert(dialog,
                             tr("You don't have permission to save %1 in the folder %2.")
                                 .arg(quoted(bundleName(target)),
                                      quoted(FileName::displayed(folderName.isEmpty() ? folder : folderName))),
                             qt_error_string(denial));
        return std::nullopt;
    }
    // A name the disk refuses names nothing there that a save could write: one its file system does not allow, known
    // from the mount table without asking the disk (which FUSE would only tell once the dialog closed), or one too
    // long.
    const std::optional<Volume> &holder = found.holder;
    // A save puts the bundle in place by renaming a folder, which such a disk would leave empty: refused before
    // anything is asked, as the save itself would refuse.
    if (holder && !holder->keepsFoldersWhenRenamed()) {
        m_dialogs->showAlert(dialog, saveFailure(document->displayName()),
                             tr("Its disk's program (fusefat) empties a folder it renames, as a save must. Choose a "
                                "folder on another disk."));
        return std::nullopt;
    }
    const QString writtenName = QFileInfo(destination).fileName();
    std::optional<QString> refusal =
        holder && holder->refusesReservedCharacters() ? FileName::reservedCharacterRefusal(writtenName) : std::nullopt;
    if (!refusal)
        refusal = FileName::refusalText(typedName, found.destinationDenial);
    if (refusal) {
        m_dialogs->showAlert(dialog, saveFailure(document->displayName()), *refusal);
        return std::nullopt;
    }
    const FileTree::Occupant occupant = found.occupant;
    if (occupant == FileTree::Occupant::nothing)
        return SaveAsOver::nothing;
    // A bundle on another disk mounted where an open document's disk was, or on one that may be another, is not that
    // document's, however alike the two are.
    IconFileDocument *open = found.openAs ? documentAt(*found.openAs, found.destinationFolderVolume) : nullptr;
    if (open && isWhereItsDiskWas(open, folderOf(destination), found.destinationFolderVolume))
        open = nullptr;
    // Its window would then hold a document that is no longer on disk, and its next save would write over this one.
    if (open && open != document) {
        m_dialogs->showAlert(dialog, tr("%1 is open in another window and can't be replaced.").arg(quoted(name)),
                             tr("Close that window first, or choose another name."));
        return std::nullopt;
    }
    if (const std::optional<QString> &denial = found.denial) {
        m_dialogs->showAlert(dialog, tr("You don't have permission to save %1.").arg(quoted(bundleName(target))),
                             *denial);
        return std::nullopt;
    }
    if (occupant == FileTree::Occupant::other) {
        m_dialogs->showAlert(dialog, tr("%1 is not an icon and can't be replaced.").arg(quoted(name)),
                             link ? tr("It leads to %1.").arg(quoted(FileName::displayed(*link))) : QString());
        return std::nullopt;
    }
    // The document holds everything its bundle holds: saving over it loses nothing.
    if (open == document)
        return SaveAsOver::ownBundle;
    // What the replaced bundle held besides the icon (a README, version control, drafts) is the user's.
    const bool trash = found.canTrash;
    const std::optional<QString> shownLink = link ? std::optional(FileName::displayed(*link)) : std::nullopt;
    // Named as its disk spells it: on a disk that ignores case, "OTHER.icon" typed finds "Other.icon".
    const QString replaced = found.listed ? FileName::displayed(found.listed->section(u'/', -1)) : name;
    if (!m_dialogs->confirmReplace(dialog, replaced, shownLink,
                                   trash ? DocumentDialogs::ReplacedBundle::movedToTrash
                                         : DocumentDialogs::ReplacedBundle::deleted,
                                   replacedDisk(found.destinationFolderVolume)))
        return std::nullopt;
    return trash ? SaveAsOver::bundleToTrash : SaveAsOver::bundleToDelete;
}

bool DocumentController::save(IconFileDocument *document) {
    document->editing().finishLiveEdit();
    if (!document->path())
        return saveAs(document);
    // Written where the bundle is now, it would be written where a rename waiting for the disk is about to take it
    // from: it follows the bundle once the rename has landed.
    if (m_renaming.contains(document)) {
        m_savesAfterRename.insert(document);
        emit saveNotice(document, tr("Saving %1… its disk is not answering.").arg(quoted(document->displayName())));
        return false;
    }
    const QString location = *document->fileLocation();
    // Asked first: one that has just ended is noted now, and what it wrote is the bundle the checks know. Only a save
    // of this bundle, on its disk: another stick's bundle at the same path is no reason to wait for this one's disk,
    // and what a save wrote there is not what this bundle is.
    BundleSave *earlier = m_saves->saveAt(location, document->folderVolume());
    // Checked by the process that writes it, as it takes the save; after the earlier save, with what that one wrote.
    SaveChecks::Rules checks{SaveChecks::Place::inPlace, document->folderVolume(), document->diskState(),
                             document->keptDiskState()};
    BundleSave::Decision decision = [this, document](const SaveChecks::Findings &found) {
        if (found.whereabouts != SaveChecks::Whereabouts::here)
            return askWhereItIs(document, found.whereabouts);
        if (found.volume && found.volume->readOnly)
            return m_dialogs->askAboutReadOnlyDisk(alertParent(document), document->displayName())
                       ? BundleSave::Next::saveAs
                       : BundleSave::Next::stop;
        return decideWrite(document, document->displayName(), found);
    };
    const QString path = *document->path();
    return run({document->editor(), document->revision(), location, FileWrapper::Previous::remove}, std::move(checks),
               std::move(decision),
               {document, path, path, location != path ? std::optional(location) : std::nullopt,
                document->displayName(), document->linkFolderVolume()},
               earlier);
}

bool DocumentController::saveAs(IconFileDocument *document, const std::optional<QString> &proposedName) {
    // One Save As dialog for a document at a time: a question answered "Save As…" while one is up (a save that ended
    // late asked it) leaves the user in that one.
    if (m_choosingWhereToSave.contains(document))
        return false;
    document->editing().finishLiveEdit();
    // Where the user saves things; at home while a save of the document waits for its disk, which would hold the
    // dialog up as well.
    const QString folder = isSaving(document) ? QDir::homePath() : saveFolder(document);
    QString target;
    std::optional<QString> link;
    std::optional<SaveAsOver> over;
    std::optional<Volume> chosenDisk;
    std::optional<Volume> linkDisk;
    // In the dialog: a refusal, or a Cancel of the replace question, leaves the user there to choose again.
    const auto check = [&](QWidget *dialog, const QString &chosen, const std::optional<Volume> &listedOn) {
        target =
            FileName::absolute(chosen.endsWith(QLatin1String(".icon")) ? chosen : chosen + QStringLiteral(".icon"));
        link.reset();
        over.reset();
        chosenDisk.reset();
        linkDisk.reset();
        // Only a save to that place on the disk chosen: one waiting for another stick once at that path is no reason
        // to refuse this one.
        const auto isBeingSaved = [&](const QString &location, const std::optional<Volume> &disk) {
            if (!m_saves->saveAt(location, disk))
                return false;
            m_dialogs->showAlert(dialog, tr("%1 is still being saved.").arg(quoted(bundleName(target))),
                                 tr("Its disk is not answering. Choose a place on another disk."));
            return true;
        };
        if (isBeingSaved(target, listedOn))
            return false;
        const QString typedName = QFileInfo(target).fileName();
        const QString stem = typedName.chopped(QStringLiteral(".icon").size());
        if (const std::optional<QString> refusal = DocumentName::refusal(stem.isEmpty() ? typedName : stem)) {
            m_dialogs->showAlert(dialog, saveFailure(document->displayName()), *refusal);
            return false;
        }
        // Everything the choice depends on is asked of the disk in one visit, away from the window's thread; a disk
        // that does not answer by then leaves the user in the dialog to choose again.
        const std::optional<TargetFindings> found =
            BoundedWait::of(DiskWork::run(target,
                                          [target, typedName, open = openOnTheSameDisk(target)] {
                                              return targetFindings(target, typedName, open);
                                          }),
                            m_saveWait);
        if (!found) {
            m_dialogs->showAlert(dialog, saveFailure(document->displayName()),
                                 tr("Its disk is not answering. Choose a place on another disk."));
            return false;
        }
        // The folder the dialog listed, as the user saw it: another disk mounted at its path since holds other entries,
        // none of which they chose among.
        if (listedOn && (!found->folderVolume || !found->folderVolume->isSameDiskInPlace(*listedOn))) {
            m_dialogs->showAlert(dialog, saveFailure(document->displayName()),
                                 tr("%1 Nothing was written. Choose the place again.")
                                     .arg(notWhereChosenText(*listedOn, found->folderVolume)));
            return false;
        }
        link = found->link;
        chosenDisk = link || !listedOn ? found->destinationFolderVolume : listedOn;
        if (link)
            linkDisk = listedOn ? listedOn : found->folderVolume;
        if (link && isBeingSaved(*link, chosenDisk))
            return false;
        over = mayReplace(document, dialog, target, *found);
        return over.has_value();
    };
    m_choosingWhereToSave.insert(document);
    const std::optional<QString> chosen = m_dialogs->chooseSaveLocation(
        alertParent(document), folder, proposedName.value_or(document->displayName()) + QStringLiteral(".icon"), check);
    m_choosingWhereToSave.remove(document);
    if (!chosen || !over)
        return false;
    const QString destination = link.value_or(target);
    // Chosen again, its own bundle is saved as Save saves it.
    const bool own = *over == SaveAsOver::ownBundle;
    const std::optional<FileTreeFingerprint> known = own ? document->diskState() : std::nullopt;
    const std::optional<FileTreeFingerprint> kept = own ? document->keptDiskState() : std::nullopt;
    // Its own only while its disk is the one there: another may have been mounted in its place since the dialog
    // looked, whose bundle is not written over unasked. Elsewhere, only on the disk the user chose: what the replace
    // question named is what is replaced.
    const SaveChecks::Place place = own ? SaveChecks::Place::ownBundle : SaveChecks::Place::chosen;
    SaveChecks::Rules checks{place, own ? document->folderVolume() : chosenDisk, known, kept};
    const QString name = document->path() ? document->displayName() : QFileInfo(destination).completeBaseName();
    BundleSave::Decision decision = [this, document, name, place, chosenDisk](const SaveChecks::Findings &found) {
        if (place == SaveChecks::Place::chosen && found.whereabouts != SaveChecks::Whereabouts::here) {
            m_dialogs->showAlert(alertParent(document), saveFailure(name),
                                 tr("%1 Nothing was written. Choose the place again.")
                                     .arg(chosenDisk ? notWhereChosenText(*chosenDisk, found.volume)
                                                     : tr("The disk you chose is no longer there.")));
            return BundleSave::Next::stop;
        }
        // Its own disk gone, or another in its place: nothing is written under its mount point, nor on the other.
        if (found.whereabouts != SaveChecks::Whereabouts::here)
            return askWhereItIs(document, found.whereabouts);
        return decideWrite(document, name, found);
    };
    const FileWrapper::Previous previous =
        *over == SaveAsOver::bundleToTrash ? FileWrapper::Previous::moveToTrash : FileWrapper::Previous::remove;
    return run({document->editor(), document->revision(), destination, previous}, std::move(checks),
               std::move(decision), {document, document->path(), target, link, name, linkDisk});
}

IconFileDocument *DocumentController::duplicate(IconFileDocument *document) {
    document->editing().finishLiveEdit();
    auto *copy = new IconFileDocument(document->editor(), std::nullopt, this);
    copy->setUntitledName(copyName(document->displayName()));
    return adopt(copy, true);
}

bool DocumentController::moveTo(IconFileDocument *document) {
    document->editing().finishLiveEdit();
    if (!document->path())
        return saveAs(document);
    // One move or rename of the bundle at a time: a second would only wait for the same disk.
    if (m_renaming.contains(document)) {
        emit saveNotice(document,
                        tr("%1 is still being moved: its disk is not answering.").arg(quoted(document->displayName())));
        return false;
    }
    // Nothing moves off a disk that does not answer, and the window is not held while it does not.
    if (DiskProbe::withinAMoment(folderOf(*document->path())) == DiskProbe::Answer::noAnswer) {
        m_dialogs->showAlert(alertParent(document), moveFailure(document->displayName()),
                             tr("Its disk is not answering."));
        return false;
    }
    // Nothing moves off another disk mounted where the bundle's disk was, nor off one that may be another: asked before
    // the user chooses where, and looked at again as it moves.
    const std::optional<SaveChecks::Findings> place = askPlace(document);
    if (!place) {
        m_dialogs->showAlert(alertParent(document), moveFailure(document->displayName()),
                             tr("Its disk is not answering."));
        return false;
    }
    if (!mayChangeBundle(document, place->whereabouts))
        return false;
    // Moving off a read-only disk would only copy: the original could not be removed.
    if (place->volume && place->volume->readOnly) {
        m_dialogs->showAlert(alertParent(document), moveFailure(document->displayName()), readOnlyDiskText());
        return false;
    }
    const QString source = *document->path();
    const QString name = QFileInfo(source).fileName();
    const QString taken = tr("An item named %1 already exists there.").arg(quoted(FileName::displayed(name)));
    // In the dialog: a folder that already holds an item of the name is refused there, and the user chooses again; so
    // is one whose disk does not answer in a moment.
    // The disk the folder was chosen on, which the move must land on: the one the dialog listed it from, which the
    // move compares with the folder's as it opens it, waiting for that disk away from the window's thread; else, for a
    // path typed, the one its disk tells now, or none is moved there.
    std::optional<Volume> chosenDisk;
    const auto check = [&](QWidget *dialog, const QString &chosen, const std::optional<Volume> &listedOn) {
        const QString target = QDir(chosen).absoluteFilePath(name);
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
            return true;
        struct Found {
            bool occupied = false;
            std::optional<Volume> volume;
        };
        // A folder listed is looked at again beside: another disk mounted at its path since, or none, is not where the
        // user chose, and they choose again. Its disk slow to tell which it is holds nothing up: the move compares the
        // disks again as it opens the folder.
        const QFuture<DiskWork::Outcome<std::optional<Volume>>> there =
            listedOn ? DiskWork::run(chosen, [chosen] { return Volume::of(chosen); })
                     : QFuture<DiskWork::Outcome<std::optional<Volume>>>();
        const std::optional<Found> found = BoundedWait::of(
            DiskWork::run(target,
                          [target, chosen, listed = listedOn.has_value()] {
                              Found there{FileTree::status(target, FileTree::Links::keep).has_value(), std::nullopt};
                              if (!there.occupied && !listed)
                                  there.volume = Volume::of(chosen);
                              return there;
                          }),
            m_saveWait);
        const std::optional<std::optional<Volume>> listedNow =
            found && listedOn ? BoundedWait::of(there, m_saveWait) : std::nullopt;
        const bool listedElsewhere = listedNow && (!*listedNow || !(*listedNow)->isSameDiskInPlace(*listedOn));
        const QString refusal = !found ? tr("Its disk is not answering. Choose a folder on another disk.")
                                : listedElsewhere
                                    ? tr("%1 Nothing was moved.").arg(notWhereChosenText(*listedOn, *listedNow))
                                : found->occupied ? taken
                                : listedOn        ? QString()
                                : !found->volume  ? tr("Its disk could not be told. Choose another folder.")
                                                  : QString();
        if (refusal.isEmpty()) {
            chosenDisk = listedOn ? listedOn : found->volume;
            return true;
        }
        m_dialogs->showAlert(dialog, moveFailure(document->displayName()), refusal);
        return false;
    };
    const std::optional<QString> folder = m_dialogs->chooseFolder(
        alertParent(document), FileName::absolute(*document->path() + QStringLiteral("/..")), check);
    if (!folder)
        return false;
    const QString target = QDir(*folder).absoluteFilePath(name);
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return true;
    // A move onto another file system makes new files, and may take long: it runs away from the window's thread, which
    // a save asked meanwhile waits for as it waits for a rename. It looks at the bundle's disk again, which may have
    // been changed while the user chose, and moves only through the folder it looked at: another disk mounted over the
    // bundle's path meanwhile is never touched. A symbolic link moves as a link, still leading to the folder it led to,
    // which stays where it is.
    QFuture<DiskWork::Outcome<Moving>> work = DiskWork::run(
        source, [source, location = *document->fileLocation(), folder = *folder, was = document->folderVolume(),
                 linkWas = document->linkFolderVolume(), known = document->diskState(), chosenDisk] {
            Moving moving;
            BundleHandle bundle = BundleHandle::open(location, was, source, linkWas);
            if ((moving.whereabouts = bundle.whereabouts()) != SaveChecks::Whereabouts::here)
                return moving;
            const BundleHandle::Moved moved = bundle.moveInto(folder, chosenDisk, known);
            moving.chosen = chosenDisk;
            moving.notWhereChosen = moved.notWhereChosen;
            moving.moved = moved.moved;
            moving.disk = moved.disk;
            moving.volume = moved.volume;
            moving.linkVolume = moved.linkVolume;
            // What stays of the original is on the disk it was on: named where another disk stands at its path by now.
            if (moved.moved.originalKept) {
                moving.originalVolume = bundle.volume();
                const std::optional<Volume> now = Volume::of(folderOf(location));
                moving.originalElsewhere = !now || !bundle.volume() || !now->isSameDiskInPlace(*bundle.volume());
            }
            return moving;
        });
    const std::optional<Moving> moved = BoundedWait::of(work, m_saveWait);
    if (work.isFinished())
        return moveEnded(document, source, target, moved, false);
    renameBegan(document, {DocumentDialogs::AwaitedMove::Kind::move, FileName::displayed(*folder)});
    emit saveNotice(document, tr("Moving %1… its disk is not answering.").arg(quoted(document->displayName())));
    QueuedResult::deliver(this, work,
                          [this, document = QPointer(document), source, target](DiskWork::Outcome<Moving> ended) {
                              const bool landed = moveEnded(document, source, target, ended.value, true);
                              if (document && m_documents.contains(document))
                                  renameEnded(document, landed ? target : source);
                          });
    return false;
}

bool DocumentController::moveEnded(IconFileDocument *document, const QString &source, const QString &target,
                                   const std::optional<Moving> &moving, bool late) {
    const QString shownName = document ? document->displayName() : bundleName(source);
    QWidget *parent = document ? alertParent(document) : nullptr;
    const QString name = QFileInfo(source).fileName();
    // Nothing moved off another disk found where the bundle's disk was, nor off none: the user is asked as a save asks,
    // while the document is still the one the move was for.
    if (moving && moving->whereabouts != SaveChecks::Whereabouts::here) {
        if (document && document->path() == source) {
            if (late)
                emit saveNotice(document, tr("%1 was not moved.").arg(quoted(shownName)));
            mayChangeBundle(document, moving->whereabouts);
        }
        return false;
    }
    // Nothing moved onto another disk found where the folder chosen was, nor into the folder its mount point left.
    if (moving && moving->notWhereChosen) {
        m_dialogs->showAlert(parent, moveFailure(shownName),
                             tr("%1 Nothing was moved.")
                                 .arg(moving->chosen ? notWhereChosenText(*moving->chosen, moving->volume)
                                                     : tr("The disk you chose is no longer there.")));
        if (late && document)
            emit saveNotice(document, tr("%1 was not moved.").arg(quoted(shownName)));
        return false;
    }
    const int error = moving ? moving->moved.error : EIO;
    if (error) {
        const QString details =
            error == EEXIST || error == ENOTEMPTY
                ? tr("An item named %1 already exists there.").arg(quoted(FileName::displayed(name)))
            : error == EROFS ? readOnlyDiskText()
                             : FileName::refusalText(name, error).value_or(qt_error_string(error));
        m_dialogs->showAlert(parent, moveFailure(shownName), details);
        if (late && document)
            emit saveNotice(document, tr("%1 was not moved.").arg(quoted(shownName)));
        return false;
    }
    // Closed meanwhile, or taken elsewhere by Save As…: the bundle moved, but the document is not its own any more.
    if (document && document->path() == source) {
        if (moving->disk)
            document->setDiskState(*moving->disk);
        document->setPath(target);
        emit documentMoved(document, source, target);
        document->setFolderVolume(moving->volume);
        document->setLinkFolderVolume(moving->linkVolume);
        if (late)
            emit saveNotice(document, tr("%1 is moved.").arg(quoted(shownName)));
    }
    // The window follows the complete copy; the user hears of what stays behind.
    if (const int kept = moving->moved.originalKept) {
        const QString place = placeText(folderOf(source), moving->originalVolume, moving->originalElsewhere);
        m_dialogs->showAlert(
            parent,
            tr("The document %1 was copied, but the original could not be removed whole.").arg(quoted(shownName)),
            kept == ENOTEMPTY ? tr("What was added to it or changed while it was copied is still in %1, with the "
                                   "folders that hold it.")
                                    .arg(place)
            : kept == ESTALE
                ? tr("Something else took its place in %1 while it was copied: nothing there was removed.").arg(place)
                : tr("What could not be removed is still in %1: %2").arg(place, qt_error_string(kept)));
    }
    return true;
}

bool DocumentController::isReverting(const IconFileDocument *document) const {
    for (const Reverting &reverting : m_reverts)
        if (reverting.document == document)
            return true;
    return false;
}

bool DocumentController::revert(IconFileDocument *document) {
    if (!document->path())
        return false;
    // One read at a time: a second would only wait for the same disk.
    if (isReverting(document)) {
        emit saveNotice(
            document,
            tr("%1 is still being reverted: its disk is not answering.").arg(quoted(document->displayName())));
        return false;
    }
    // Undo cannot bring the changes back: they go only when the user says so. A pending live edit is one too.
    if ((document->isModified() || document->liveEdit()->isLive()) &&
        !m_dialogs->confirmRevert(alertParent(document), document->displayName()))
        return false;
    // The pending live edit belongs to the version being thrown away: committed now, it is no edit made since.
    document->editing().finishLiveEdit();
    return readSavedVersion(document, document->folderVolume());
}

bool DocumentController::readSavedVersion(IconFileDocument *document, const std::optional<Volume> &was) {
    const QString location = *document->fileLocation();
    auto *read = new BundleRead(
        [location, was] {
            BundleRead::Found found;
            // Only the disk the bundle was read from holds its saved version: nothing on another disk mounted in its
            // place, nor on one that may be another, is read unasked, even once mounted there after the look.
            BundleHandle bundle = BundleHandle::open(location, was);
            found.volume = bundle.volume();
            if ((found.whereabouts = bundle.whereabouts()) != SaveChecks::Whereabouts::here)
                return found;
            found.disk = bundle.fingerprint();
            found.editor = IconFileDocument::read(bundle);
            return found;
        },
        this);
    m_reverts.insert(read, {document, *document->path(), location, document->revision(), document->diskState()});
    connect(read, &BundleRead::ended, this, [this, read] {
        if (!m_readsWaitedFor.contains(read))
            revertEnded(read, true);
    });
    m_readsWaitedFor.insert(read);
    const bool ended = read->wait(m_saveWait);
    m_readsWaitedFor.remove(read);
    if (ended)
        return revertEnded(read, false);
    emit saveNotice(document, tr("Reverting %1… its disk is not answering.").arg(quoted(document->displayName())));
    return false;
}

bool DocumentController::revertEnded(BundleRead *read, bool late) {
    const Reverting reverting = m_reverts.take(read);
    read->deleteLater();
    IconFileDocument *document = reverting.document;
    // Closed, moved or saved elsewhere meanwhile: the read is of a bundle it no longer is.
    if (!document || document->path() != reverting.path || document->fileLocation() != reverting.location)
        return false;
    try {
        BundleRead::Found found = read->take();
        // A late read never replaces edits made since Revert was chosen, nor what a save wrote meanwhile.
        if (document->revision() != reverting.revision || document->liveEdit()->isLive() ||
            document->diskState() != reverting.known) {
            emit saveNotice(document, tr("%1 was not reverted: it was changed while its disk did not answer.")
                                          .arg(quoted(document->displayName())));
            return false;
        }
        if (found.whereabouts != SaveChecks::Whereabouts::here)
            return revertElsewhere(document, found, late);
        document->liveEdit()->end();
        document->setEditor(std::move(*found.editor));
        document->undoStack()->clear();
        document->markSaved();
        document->setDiskState(found.disk);
        document->setFolderVolume(found.volume);
        if (late)
            emit saveNotice(document, tr("%1 is reverted to its saved version.").arg(quoted(document->displayName())));
        return true;
    } catch (const std::exception &error) {
        m_dialogs->showAlert(alertParent(document), openFailure(document->displayName()), openFailureDetails(error));
    } catch (...) {
        m_dialogs->showAlert(alertParent(document), openFailure(document->displayName()), QString());
    }
    return false;
}

bool DocumentController::revertElsewhere(IconFileDocument *document, const BundleRead::Found &found, bool late) {
    const QString name = document->displayName();
    if (found.whereabouts == SaveChecks::Whereabouts::missing) {
        m_dialogs->showAlert(alertParent(document), openFailure(name),
                             tr("It can no longer be found. Its disk may have been disconnected."));
    } else if (m_dialogs->confirmRevertFromAnotherDisk(alertParent(document), name,
                                                       found.whereabouts == SaveChecks::Whereabouts::anotherDisk
                                                           ? DocumentDialogs::AnotherDisk::certainly
                                                           : DocumentDialogs::AnotherDisk::perhaps)) {
        // At the user's word, the bundle on the disk there is the document's saved version, and that disk the
        // document's; one put in its place meanwhile is asked about again.
        return readSavedVersion(document, found.volume);
    }
    // The window said the revert waited for its disk.
    if (late)
        emit saveNotice(document, tr("%1 was not reverted.").arg(quoted(name)));
    return false;
}

DocumentController::UnfinishedSave DocumentController::settleUnfinishedSave(IconFileDocument *document) {
    auto *saving = new QObject(this);
    m_unfinishedSaveQuestions.insert(document, saving);
    // A save waiting for a rename or a move to land has not reached the writing helper.
    const DocumentDialogs::UnfinishedSaveChoice choice = m_dialogs->askAboutUnfinishedSave(
        alertParent(document), document->displayName(), saving,
        m_savesAfterRename.contains(document)       ? DocumentDialogs::UnfinishedSave::givenUp
        : m_saves->waitsForAnotherProgram(document) ? DocumentDialogs::UnfinishedSave::waitsForAnotherProgram
                                                    : DocumentDialogs::UnfinishedSave::landsLater,
        m_renaming.value(document));
    if (m_unfinishedSaveQuestions.value(document) == saving)
        delete m_unfinishedSaveQuestions.take(document);
    switch (choice) {
    case DocumentDialogs::UnfinishedSaveChoice::saveAs:
        return saveAs(document) ? UnfinishedSave::goOn : UnfinishedSave::stay;
    case DocumentDialogs::UnfinishedSaveChoice::closeAnyway:
        return UnfinishedSave::close;
    case DocumentDialogs::UnfinishedSaveChoice::cancel:
        return UnfinishedSave::stay;
    case DocumentDialogs::UnfinishedSaveChoice::ended:
        break;
    }
    return UnfinishedSave::goOn;
}

void DocumentController::endUnfinishedSaveQuestion(const IconFileDocument *document) {
    if (!isSaving(document))
        delete m_unfinishedSaveQuestions.take(document);
}

void DocumentController::renameBegan(IconFileDocument *document, const DocumentDialogs::AwaitedMove &move) {
    m_renaming.insert(document, move);
}

void DocumentController::renameEnded(IconFileDocument *document, const QString &landedAt) {
    m_renaming.remove(document);
    if (!m_savesAfterRename.remove(document) || !m_documents.contains(document))
        return;
    // Unless Save As… took it elsewhere meanwhile, and wrote it there.
    if (document->path() == landedAt) {
        if (save(document))
            emit saveNotice(document, tr("%1 is saved.").arg(quoted(document->displayName())));
        else if (!isSaving(document))
            emit saveNotice(document, tr("%1 was not saved.").arg(quoted(document->displayName())));
    }
    endUnfinishedSaveQuestion(document);
}

bool DocumentController::windowWillClose(IconFileDocument *document) {
    document->editing().finishLiveEdit();
    // Its disk does not answer: what the save holds may never reach it.
    if (isSaving(document)) {
        const UnfinishedSave settled = settleUnfinishedSave(document);
        if (settled == UnfinishedSave::stay)
            return false;
        if (settled == UnfinishedSave::close) {
            forget(document);
            return true;
        }
    }
    if (document->isModified()) {
        switch (m_dialogs->askToSaveChanges(alertParent(document), document->displayName())) {
        case DocumentDialogs::SaveChoice::save:
            if (save(document))
                break;
            // A save that goes on alone is asked about at once, not at a second try: the close (a quit) goes on when
            // it lands, unless it failed, as an alert tells.
            if (!isSaving(document))
                return false;
            if (const UnfinishedSave settled = settleUnfinishedSave(document);
                settled == UnfinishedSave::stay || (settled == UnfinishedSave::goOn && document->isModified()))
                return false;
            break;
        case DocumentDialogs::SaveChoice::dontSave:
            break;
        case DocumentDialogs::SaveChoice::cancel:
            return false;
        }
    }
    forget(document);
    return true;
}

bool DocumentController::close(IconFileDocument *document) {
    if (QWidget *window = windowOf(document))
        return window->close();
    if (!windowWillClose(document))
        return false;
    document->deleteLater();
    return true;
}

bool DocumentController::closeAll() {
    const QList<IconFileDocument *> documents = m_documents;
    for (IconFileDocument *document : documents)
        if (m_documents.contains(document) && !close(document))
            return false;
    return true;
}

void DocumentController::forget(IconFileDocument *document) {
    m_saves->forget(document);
    m_renaming.remove(document);
    m_savesAfterRename.remove(document);
    m_listed.remove(document);
    if (!m_documents.removeOne(document))
        return;
    m_windows.remove(document);
    emit documentClosed(document);
}

} // namespace vorla
