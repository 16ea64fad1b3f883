#pragma once

#include "App/Shell/BundleSave.h"
#include "App/Shell/IconFileDocument.h"
#include "Platform/SaveChecks.h"
#include "Platform/Volume.h"
#include "Platform/WriteTurn.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <vector>

namespace vorla {

// The saves of the documents under way (BundleSave), in the order they were asked at each place: the last one asked
// at a place, which a later save there follows; the turns' ends of those whose writing helper ended without a reply,
// which the next save there follows; and what each that ends tells its document and its window, at once or late. The
// questions and alerts are the controller's (DocumentController), asked through the decision each save is given and
// told through the signals below.
class DocumentSaves : public QObject {
    Q_OBJECT
public:
    // A save under way: the document it saves, where that document was when it began (none while untitled), where
    // the document lives once it is written (a symbolic link at `path` leading to `link`), and the name a failure
    // names.
    struct Saving {
        QPointer<IconFileDocument> document;
        std::optional<QString> startedAt;
        QString path;
        std::optional<QString> link;
        QString name;
        // The volume of the folder holding that link, as it was chosen.
        std::optional<Volume> linkVolume;
    };

    explicit DocumentSaves(QObject *parent = nullptr);

    // Runs a save of `snapshot` and waits for it a moment (`wait` of the disk's time at each visit): its ending where
    // it ended by then. None, with a notice in the window, while it goes on; at once where it follows `earlier`, the
    // last save to the same place, which has not ended. `decision` is asked only while the document is still where it
    // was as the save began.
    std::optional<BundleSave::Ending> run(BundleSave::Snapshot snapshot, SaveChecks::Rules checks,
                                          BundleSave::Decision decision, Saving saving, BundleSave *earlier,
                                          std::chrono::milliseconds wait);
    // The save writing at `location` that has not ended, if any: the last asked there, on `disk` where it is given
    // (the disk the document knows its bundle's folder on, found through that folder's descriptor), else on any disk.
    BundleSave *saveAt(const QString &location, const std::optional<Volume> &disk = std::nullopt);
    // Whether a save of the document where it is now has not ended yet: one it began where the document was before
    // Save As… took it elsewhere is no longer its own.
    bool isSaving(const IconFileDocument *document) const;
    bool isEmpty() const { return m_saves.isEmpty(); }
    // The document's window has closed: what its saves kept for a later save (the request of one whose writing helper
    // was killed, the whole tree) goes with it, and so does what its saves under way would keep.
    void forget(const IconFileDocument *document);
    // Whether a save of the document where it is now waits for another program of the user saving the same bundle
    // (another editor), rather than for its disk.
    bool waitsForAnotherProgram(const IconFileDocument *document) const;

signals:
    // A note for the document's window about its save: it goes on while its disk does not answer, or it ended late.
    void saveNotice(vorla::IconFileDocument *document, const QString &text);
    // The document was written at `path`.
    void landed(const QString &path);
    // The save of the document (none once it has gone) failed, as `failure` says; `name` is how the alert names it.
    void failed(vorla::IconFileDocument *document, const QString &name, std::exception_ptr failure);
    // A save that ended late asks for Save As… or Revert, as its document's user answered its question.
    void endedLate(vorla::IconFileDocument *document, vorla::BundleSave::Ending ending);
    // A save of the document has ended, waited for or late.
    void saveEnded(vorla::IconFileDocument *document);

private:
    // A save has ended, waited for or late: the document notes what was written, the user hears of a failure.
    void ended(BundleSave *save);
    // A save that ended `late` without writing is said not to have saved the document, while it is still where the
    // save began and no later save follows it.
    void tellNotSavedLate(const BundleSave *save, IconFileDocument *document, const Saving &saving, bool late);
    // The end of the last save to `location` on `disk` whose write ended without a reply, taken; none where there is
    // none.
    std::optional<WriteTurn::End> takeUnanswered(const QString &location, const std::optional<Volume> &disk);
    // Whether a save to the place of `save`, it or one it follows, waits for another program saving the bundle.
    bool waitsForAnotherProgram(const BundleSave *save) const;
    // Tells the window what the save, which goes on alone, waits for, where that is not what it was told last; and
    // looks again a moment later while any save goes on so.
    void tellWhatItWaitsFor(BundleSave *save);
    void watchTheWaits();

    // The saves under way; each deletes itself once it has ended and nobody waits for it.
    QHash<BundleSave *, Saving> m_saves;
    // The turns' ends of saves whose writes ended without a reply, by the place they wrote, which the next save there
    // follows (BundleSave::takeUnansweredTurnEnd).
    struct Unanswered {
        QString location;
        std::optional<Volume> disk;
        WriteTurn::End end;
        // The document whose save it was.
        const IconFileDocument *document;
    };
    std::vector<Unanswered> m_unanswered;
    // The saves under way whose window has closed.
    QSet<const BundleSave *> m_windowClosed;
    // The saves run() is waiting for.
    QSet<const BundleSave *> m_waitedFor;
    // What the window was last told each save that goes on alone waits for, and when to look again.
    QHash<const BundleSave *, QString> m_notices;
    QTimer m_watch;
};

} // namespace vorla
