#include "App/Shell/DocumentSaves.h"

#include "IconFormat/IconFormatError.h"

#include <utility>

namespace vorla {

namespace {

// The document as the window's notices name it.
QString noticeName(const IconFileDocument *document) {
    return QStringLiteral("“") + document->displayName() + QStringLiteral("”");
}

// Whether two disks may be one, as far as they are known: one not known may be any.
bool mayBeTheSameDisk(const std::optional<Volume> &a, const std::optional<Volume> &b) {
    return !a || !b || a->isSameDisk(*b);
}

} // namespace

DocumentSaves::DocumentSaves(QObject *parent) : QObject(parent) {
    m_watch.setSingleShot(true);
    connect(&m_watch, &QTimer::timeout, this, &DocumentSaves::watchTheWaits);
}

bool DocumentSaves::isSaving(const IconFileDocument *document) const {
    for (const Saving &saving : m_saves)
        if (saving.document == document && saving.startedAt == document->path())
            return true;
    return false;
}

BundleSave *DocumentSaves::saveAt(const QString &location, const std::optional<Volume> &disk) {
    for (auto at = m_saves.begin(); at != m_saves.end(); ++at)
        // The last asked there, which follows the others there. One whose write has just finished is over: its end
        // comes now, after theirs, and it is no longer under way.
        if (at.key()->snapshot().location == location && mayBeTheSameDisk(at.key()->disk(), disk) &&
            !at.key()->isFollowed())
            return at.key()->settle() ? nullptr : at.key();
    return nullptr;
}

std::optional<BundleSave::Ending> DocumentSaves::run(BundleSave::Snapshot snapshot, SaveChecks::Rules checks,
                                                     BundleSave::Decision decision, Saving saving, BundleSave *earlier,
                                                     std::chrono::milliseconds wait) {
    const QPointer<IconFileDocument> document = saving.document;
    auto *save = new BundleSave(
        std::move(snapshot), std::move(checks),
        [document, startedAt = saving.startedAt, decision = std::move(decision)](const SaveChecks::Findings &found) {
            // Answered late, the save may no longer be wanted: its document went elsewhere meanwhile, or away.
            if (!document || document->path() != startedAt)
                return BundleSave::Next::stop;
            return decision(found);
        },
        this);
    m_saves.insert(save, std::move(saving));
    connect(save, &BundleSave::ended, this, [this, save, document] {
        ended(save);
        if (document)
            emit saveEnded(document);
    });
    if (!earlier)
        if (std::optional<WriteTurn::End> unanswered = takeUnanswered(save->snapshot().location, save->disk()))
            save->follow(std::move(*unanswered));
    m_watch.setInterval(wait);
    // It can only wait for the earlier save, which waits for its disk or another program: the window is not held, and
    // says so at once.
    if (earlier) {
        save->follow(*earlier);
        save->start();
        if (!save->hasEnded())
            tellWhatItWaitsFor(save);
        return std::nullopt;
    }
    m_waitedFor.insert(save);
    save->start();
    const bool waited = save->wait(wait);
    m_waitedFor.remove(save);
    if (!waited) {
        tellWhatItWaitsFor(save);
        return std::nullopt;
    }
    const BundleSave::Ending ending = *save->ending();
    delete save;
    return ending;
}

bool DocumentSaves::waitsForAnotherProgram(const IconFileDocument *document) const {
    for (auto at = m_saves.cbegin(); at != m_saves.cend(); ++at)
        if (at->document == document && at->startedAt == document->path() && waitsForAnotherProgram(at.key()))
            return true;
    return false;
}

bool DocumentSaves::waitsForAnotherProgram(const BundleSave *save) const {
    for (auto at = m_saves.cbegin(); at != m_saves.cend(); ++at)
        if (at.key()->snapshot().location == save->snapshot().location &&
            mayBeTheSameDisk(at.key()->disk(), save->disk()) && at.key()->waitsForAnotherWriter())
            return true;
    return false;
}

void DocumentSaves::tellWhatItWaitsFor(BundleSave *save) {
    const auto at = m_saves.find(save);
    if (at == m_saves.end() || !at->document)
        return;
    IconFileDocument *document = at->document;
    const QString notice =
        waitsForAnotherProgram(save)
            ? tr("Saving %1… waiting for another program that is saving it.").arg(noticeName(document))
            : tr("Saving %1… its disk is not answering.").arg(noticeName(document));
    if (QString &told = m_notices[save]; told != notice) {
        told = notice;
        emit saveNotice(document, notice);
    }
    if (!m_watch.isActive())
        m_watch.start();
}

void DocumentSaves::watchTheWaits() {
    // Only the last save asked at a place speaks for it, while its document is still where it began.
    QList<BundleSave *> told;
    for (auto at = m_saves.cbegin(); at != m_saves.cend(); ++at)
        if (m_notices.contains(at.key()) && !at.key()->isFollowed() && at->document &&
            at->document->path() == at->startedAt)
            told.append(at.key());
    for (BundleSave *save : std::as_const(told))
        tellWhatItWaitsFor(save);
}

void DocumentSaves::forget(const IconFileDocument *document) {
    std::erase_if(m_unanswered, [document](const Unanswered &kept) { return kept.document == document; });
    for (auto at = m_saves.cbegin(); at != m_saves.cend(); ++at)
        if (at->document == document)
            m_windowClosed.insert(at.key());
}

std::optional<WriteTurn::End> DocumentSaves::takeUnanswered(const QString &location,
                                                            const std::optional<Volume> &disk) {
    for (auto at = m_unanswered.begin(); at != m_unanswered.end(); ++at)
        if (at->location == location && mayBeTheSameDisk(at->disk, disk)) {
            WriteTurn::End end = std::move(at->end);
            m_unanswered.erase(at);
            return end;
        }
    return std::nullopt;
}

void DocumentSaves::ended(BundleSave *save) {
    const Saving saving = m_saves.take(save);
    m_notices.remove(save);
    const bool windowClosed = m_windowClosed.remove(save);
    IconFileDocument *document = saving.document;
    // What its write was asked to write may have landed: the next save there from its window takes it for the editor's
    // own.
    if (std::optional<WriteTurn::End> unanswered = save->takeUnansweredTurnEnd();
        unanswered && document && !windowClosed) {
        takeUnanswered(save->snapshot().location, save->disk());
        m_unanswered.push_back({save->snapshot().location, save->disk(), std::move(*unanswered), document});
    }
    const bool late = !m_waitedFor.contains(save);
    if (late)
        save->deleteLater();
    switch (*save->ending()) {
    case BundleSave::Ending::written:
        // Never back to where it was, nor newer edits marked saved: only the revision written, only while the
        // document is still where it was when the save began.
        if (document && document->path() == saving.startedAt) {
            document->setPath(saving.path);
            document->setLinkTarget(saving.link);
            if (document->revision() == save->snapshot().revision)
                document->markSaved();
            document->setDiskState(*save->written());
            // The disk it was written to as the save began: a stick pulled meanwhile leaves another in its place.
            document->setFolderVolume(save->findings()->volume);
            document->setLinkFolderVolume(saving.linkVolume);
            emit landed(saving.path);
            // Once, as the last save asked lands.
            if (late && !save->isFollowed())
                emit saveNotice(document, tr("%1 is saved.").arg(noticeName(document)));
        }
        return;
    case BundleSave::Ending::failed:
        try {
            std::rethrow_exception(save->failure());
        } catch (const IconFormatError &error) {
            // Its own version, put back from where the save left it, is no change another program made.
            if (document && document->path() == saving.startedAt && saving.startedAt == saving.path &&
                error.newVersionKept())
                document->setKeptDiskState(*error.newVersionKept());
        } catch (...) {
            // Told as it is below.
        }
        emit failed(document, saving.name, save->failure());
        tellNotSavedLate(save, document, saving, late);
        return;
    case BundleSave::Ending::saveAs:
    case BundleSave::Ending::revert:
        if (late && document)
            emit endedLate(document, *save->ending());
        return;
    case BundleSave::Ending::stopped:
        tellNotSavedLate(save, document, saving, late);
        return;
    case BundleSave::Ending::leftToLater:
        return;
    }
}

void DocumentSaves::tellNotSavedLate(const BundleSave *save, IconFileDocument *document, const Saving &saving,
                                     bool late) {
    // The window said the save waited for its disk: it answered since, and the window says what came of it, unless a
    // later save, which holds the newer edits, is to say it.
    if (late && document && document->path() == saving.startedAt && !save->isFollowed())
        emit saveNotice(document, tr("%1 was not saved.").arg(noticeName(document)));
}

} // namespace vorla
