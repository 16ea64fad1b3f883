#include "App/Window/DocumentFileActions.h"

#include "App/Export/ExportFolders.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/BoundedWait.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/DocumentName.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/QueuedResult.h"
#include "App/Shell/Settings.h"
#include "App/Window/DocumentRename.h"
#include "App/Window/WindowState.h"
#include "Platform/BundleHandle.h"
#include "Platform/DiskProbe.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/SaveChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <utility>

namespace vorla {

DocumentFileActions::DocumentFileActions(WindowState &state, DocumentController *controller,
                                         std::unique_ptr<WindowAlerts> alerts, QObject *parent)
    : QObject(parent), m_state(state), m_controller(controller), m_alerts(std::move(alerts)) {
    if (controller)
        connect(controller, &DocumentController::documentMoved, this,
                [this](IconFileDocument *document, const QString &from, const QString &to) {
                    if (document == m_state.document())
                        moveExportFolder(from, to);
                });
}

void DocumentFileActions::rename(const QString &typed) {
    IconFileDocument *document = m_state.document();
    if (!document)
        return;
    const std::optional<QString> path = document->path();
    const QString extension = path ? QFileInfo(*path).suffix() : QStringLiteral("icon");
    const QString name = DocumentName::typedName(typed, extension);
    if (name.isEmpty())
        return;
    if (const std::optional<QString> refusal = DocumentName::refusal(name)) {
        m_state.post(*refusal);
        return;
    }
    if (!path) {
        if (name == document->displayName())
            return;
        document->setUntitledName(name);
        m_state.setUnsavedName(name);
        if (m_controller)
            m_controller->saveAs(document);
        return;
    }
    const QFileInfo file(*path);
    if (name == file.completeBaseName())
        return;
    move(*path, file.dir().filePath(name + u'.' + extension));
}

void DocumentFileActions::move(const QString &from, const QString &to) {
    if (m_renaming) {
        m_state.post(*m_renaming);
        return;
    }
    // A Move To waiting for the disk would land where this rename takes the bundle from.
    if (IconFileDocument *document = m_state.document(); m_controller && document && m_controller->isMoving(document)) {
        m_state.post(
            tr("“%1” is still being moved: its disk is not answering.").arg(QFileInfo(from).completeBaseName()));
        return;
    }
    struct Outcome {
        bool clash = false;
        int error = 0;
        // Where the bundle was found before anything was renamed: only where it was is it renamed.
        SaveChecks::Whereabouts whereabouts = SaveChecks::Whereabouts::here;
    };
    m_renaming = tr("Renaming “%1” to “%2”… its disk is not answering.")
                     .arg(QFileInfo(from).completeBaseName(), QFileInfo(to).completeBaseName());
    // The title keeps the name on the disk meanwhile; a disk that has not answered in a moment is said to be silent.
    m_renameWait->start(DiskProbe::moment, [this] { m_state.post(*m_renaming); });
    // A save asked meanwhile follows the bundle.
    const QPointer<IconFileDocument> document = m_state.document();
    if (m_controller && document)
        m_controller->renameBegan(document,
                                  {DocumentDialogs::AwaitedMove::Kind::rename, QFileInfo(to).completeBaseName()});
    // Another disk mounted where the bundle's disk was, or one that may be another, is looked for first, as a save
    // looks for it: its bundle of the same name is not the document's.
    // It renames only through the folder it looked at: another disk mounted over the bundle's path meanwhile is never
    // touched.
    const QString location = document ? document->fileLocation().value_or(from) : from;
    const std::optional<Volume> was = document ? document->folderVolume() : std::nullopt;
    const std::optional<Volume> linkWas = document ? document->linkFolderVolume() : std::nullopt;
    QueuedResult::deliver(
        this,
        DiskWork::run(from,
                      [from, to, location, was, linkWas] {
                          BundleHandle bundle = BundleHandle::open(location, was, from, linkWas);
                          if (const SaveChecks::Whereabouts whereabouts = bundle.whereabouts();
                              whereabouts != SaveChecks::Whereabouts::here)
                              return Outcome{false, 0, whereabouts};
                          const std::optional<QByteArray> name = FileName::encode(QFileInfo(to).fileName());
                          if (!name)
                              return Outcome{false, EINVAL};
                          const BundleHandle::Existing existing = bundle.existing(*name);
                          if (existing == BundleHandle::Existing::otherItem)
                              return Outcome{true, 0};
                          return Outcome{false, bundle.rename(*name, existing == BundleHandle::Existing::sameEntry)};
                      }),
        [this, from, to, document](DiskWork::Outcome<Outcome> ended) {
            const QString notice = *std::exchange(m_renaming, std::nullopt);
            m_renameWait->stop();
            if (m_state.message() && m_state.message()->text == notice)
                m_state.clearMessage(*m_state.message());
            const Outcome outcome = ended.value.value_or(Outcome{false, EIO});
            if (outcome.whereabouts != SaveChecks::Whereabouts::here) {
                if (m_controller && document) {
                    // Save As… keeps the name the user typed.
                    m_controller->mayChangeBundle(document, outcome.whereabouts, QFileInfo(to).completeBaseName());
                    m_controller->renameEnded(document, from);
                }
                emit renameFinished();
                return;
            }
            if (outcome.clash || outcome.error == EEXIST)
                m_state.post(DocumentRename::clashText(QFileInfo(to).fileName()));
            else if (outcome.error != 0)
                m_alerts->showError(tr("The document could not be renamed."),
                                    DocumentRename::failureText(QFileInfo(to).fileName(), outcome.error));
            else
                moved(from, to);
            if (m_controller && document)
                m_controller->renameEnded(document, outcome.clash || outcome.error != 0 ? from : to);
            emit renameFinished();
        });
}

void DocumentFileActions::moved(const QString &from, const QString &to) {
    if (IconFileDocument *document = m_state.document(); document && document->path() == from)
        document->setPath(to);
    moveExportFolder(from, to);
}

void DocumentFileActions::moveExportFolder(const QString &from, const QString &to) {
    AppServices *services = m_state.services();
    if (!services)
        return;
    ExportFolders folders = ExportFolders::fromRawValue(services->settings()->exportFolders());
    folders.move(from, to);
    services->settings()->setExportFolders(folders.rawValue());
}

void DocumentFileActions::duplicate() {
    if (IconFileDocument *document = m_state.document(); document && m_controller)
        m_controller->duplicate(document);
}

void DocumentFileActions::trash() {
    IconFileDocument *document = m_state.document();
    if (!document)
        return;
    const QString name = m_state.iconName();
    const WindowAlerts::Question question =
        document->path()
            ? WindowAlerts::Question{tr("Move “%1” to the Trash?").arg(name),
                                     tr("The window closes. Put Back in the Trash returns the file."),
                                     tr("Move to Trash")}
            : WindowAlerts::Question{tr("Delete “%1”?").arg(name),
                                     tr("It has never been saved, so it can't be brought back."), tr("Delete")};
    m_alerts->ask(question, [self = QPointer(this)](bool confirmed) {
        if (self && confirmed)
            self->moveToTrash();
    });
}

void DocumentFileActions::moveToTrash() {
    IconFileDocument *document = m_state.document();
    if (!document || !m_controller)
        return;
    // One at a time: a second would only wait for the same disk.
    if (m_trashing) {
        m_state.post(*m_trashing);
        return;
    }
    if (const std::optional<QString> path = document->path()) {
        // Every disk is asked off the window's thread, the Trash too (trashBundle), but the window waits a while for
        // the bundle's place below: a disk that does not answer within a moment is told at once instead.
        if (DiskProbe::withinAMoment(*path) == DiskProbe::Answer::noAnswer) {
            m_alerts->showError(tr("“%1” could not be moved to the Trash.").arg(m_state.iconName()),
                                tr("Its disk is not answering, so it stays where it is."));
            return;
        }
        // Nothing goes to the Trash from another disk mounted where the bundle's disk was, nor from one that may be.
        const std::optional<SaveChecks::Findings> place = m_controller->askPlace(document);
        if (!place) {
            m_alerts->showError(tr("“%1” could not be moved to the Trash.").arg(m_state.iconName()),
                                tr("Its disk is not answering, so it stays where it is."));
            return;
        }
        if (!m_controller->mayChangeBundle(document, place->whereabouts))
            return;
        // Nothing saves by itself here: edits not yet on disk go there first, or they would be lost with the window.
        document->editing().finishLiveEdit();
        if (document->isModified() && !m_controller->save(document))
            return;
        trashBundle(document, *path);
        return;
    }
    document->markSaved();
    m_controller->close(document);
}

void DocumentFileActions::trashBundle(IconFileDocument *document, const QString &path) {
    // A save asked meanwhile would write where the bundle is leaving.
    m_controller->renameBegan(document, {DocumentDialogs::AwaitedMove::Kind::trash, {}});
    // What became of it: where the bundle was found, and why the Trash did not take it.
    struct Trashed {
        SaveChecks::Whereabouts whereabouts = SaveChecks::Whereabouts::here;
        std::optional<QString> failure;
    };
    // It trashes only through the folder it looked at: another disk mounted over the bundle's path since the question
    // is never touched.
    QFuture<DiskWork::Outcome<Trashed>> work =
        DiskWork::run(path, [path, location = document->fileLocation().value_or(path), was = document->folderVolume(),
                             linkWas = document->linkFolderVolume()] {
            BundleHandle bundle = BundleHandle::open(location, was, path, linkWas);
            if (const SaveChecks::Whereabouts whereabouts = bundle.whereabouts();
                whereabouts != SaveChecks::Whereabouts::here)
                return Trashed{whereabouts, std::nullopt};
            return Trashed{SaveChecks::Whereabouts::here, bundle.moveToTrash()};
        });
    const quint64 revision = document->revision();
    const auto ended = [this, document = QPointer(document), path, revision](const std::optional<Trashed> &outcome) {
        // None: the work failed before it asked the Trash anything.
        const Trashed trashed = outcome.value_or(Trashed{SaveChecks::Whereabouts::here, qt_error_string(EIO)});
        const bool stays = trashed.whereabouts != SaveChecks::Whereabouts::here || trashed.failure;
        if (m_controller && document)
            m_controller->renameEnded(document, stays ? path : QString());
        if (trashed.whereabouts != SaveChecks::Whereabouts::here) {
            if (m_controller && document)
                m_controller->mayChangeBundle(document, trashed.whereabouts);
            return;
        }
        if (trashed.failure) {
            m_alerts->showError(tr("“%1” could not be moved to the Trash.").arg(m_state.iconName()), *trashed.failure);
            return;
        }
        if (!document || !m_controller)
            return;
        // Edits made while the disk did not answer are the user's: the window stays with them.
        if (document->revision() != revision) {
            m_state.post(tr("“%1” is in the Trash. The changes made since are not saved.").arg(m_state.iconName()));
            return;
        }
        document->markSaved();
        m_controller->close(document);
    };
    const std::optional<Trashed> outcome = BoundedWait::of(work, m_controller->saveWait());
    if (work.isFinished()) {
        ended(outcome);
        return;
    }
    // The window goes on meanwhile, and hears when it lands.
    m_trashing = tr("Moving “%1” to the Trash… its disk is not answering.").arg(m_state.iconName());
    m_state.post(*m_trashing);
    QueuedResult::deliver(this, work, [this, ended](DiskWork::Outcome<Trashed> outcome) {
        const QString notice = *std::exchange(m_trashing, std::nullopt);
        if (m_state.message() && m_state.message()->text == notice)
            m_state.clearMessage(*m_state.message());
        ended(outcome.value);
    });
}

} // namespace vorla
