#pragma once

#include "Editor/EditorDocument.h"
#include "Platform/DiskWork.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/SaveChecks.h"
#include "Platform/TreeWriter.h"
#include "Platform/WriteTurn.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace vorla {

// One save of a document's bundle, away from the GUI thread: a copy of the document as it was when the save began is
// handed at once, with the checks of the place it goes (SaveChecks), to the process that writes it (TreeWriter), which
// checks and writes whenever the disk answers, even once the editor has ended. Checks that find what the user is to be
// asked about leave everything unwritten; what follows is decided on the GUI thread, where questions may be asked, and
// a write over another program's change that the user confirms goes as a new request, without that check. The worker
// is a thread of its own that nothing ever waits for without a bound: a disk that stops answering holds that thread
// and the helper, never the window. The save ends (ended()) when the write is done, failed or was not wanted, at once
// or long after; it may never end.
//
// A save asked while an earlier one to the same bundle, on the same disk, has not ended follows it (follow()): its
// write waits for the earlier write in the helper, in the write's turn (WriteTurn), whatever becomes of the editor, and
// checks with what the earlier one left; its end comes after the earlier's. An earlier save whose checks find what the
// user is to be asked about leaves the question to the later one, which meets the same checks with newer edits.
class BundleSave : public QObject {
    Q_OBJECT
public:
    // What follows checks that found what the user is asked about (SaveChecks::needsTheUser), decided on the GUI
    // thread. Only a change another program made is written over at the user's word: to anything else, write stops.
    enum class Next { write, stop, saveAs, revert };
    using Decision = std::function<Next(const SaveChecks::Findings &findings)>;

    // How the save ended; `leftToLater`: its checks found what the user is asked about, which a later save to the place
    // that follows it asks.
    enum class Ending { written, failed, stopped, saveAs, revert, leftToLater };

    // The copy of the document to write (its revision, IconFileDocument::revision), where, and what becomes of the
    // bundle it replaces.
    struct Snapshot {
        EditorDocument editor;
        quint64 revision = 0;
        QString location;
        FileWrapper::Previous previous = FileWrapper::Previous::remove;
    };

    BundleSave(Snapshot snapshot, SaveChecks::Rules checks, Decision decision, QObject *parent = nullptr);
    ~BundleSave() override;

    // Makes this save follow `earlier`, a save to the same place that has not ended; before start().
    void follow(BundleSave &earlier);
    // Makes this save follow the write of a save to the same place that ended without its reply
    // (takeUnansweredTurnEnd): what that write was asked to write, if it is what the place holds, is the document's own
    // tree, not another program's change. Before start().
    void follow(WriteTurn::End unanswered) { m_unanswered = std::move(unanswered); }
    // Once the save has failed as its write ended without a reply (its helper killed as it landed the tree), that
    // write's turn's end, for the next save to the place to follow; none otherwise, or once taken.
    std::optional<WriteTurn::End> takeUnansweredTurnEnd() { return std::exchange(m_unansweredTurnEnd, std::nullopt); }
    // Whether a later save to the place follows this one, and has not ended.
    bool isFollowed() const { return m_follower && !m_follower->hasEnded(); }
    // Hands the save to the process that writes it, from the worker.
    void start();
    // Waits until the save ends, handling no user input meanwhile, for at most `bound` of the disk's time each time
    // the worker goes to the disk; the time a question waits for the user does not count. Whether it ended.
    bool wait(std::chrono::milliseconds bound);
    bool hasEnded() const { return m_ending.has_value(); }
    // Whether its write waits for another program of the user writing the same bundle (another editor), not for its
    // disk.
    bool waitsForAnotherWriter() const { return !m_ending && WriteTurn::waitsForAnotherWriter(m_waitingNote.get()); }
    // Ends a save whose write has finished or failed on the worker but whose end the GUI thread has not yet heard of
    // (it waits in the event queue behind what is handled now), after the save it follows; a question the checks
    // raise waits for its turn. Whether the save has ended.
    bool settle();

    const Snapshot &snapshot() const { return m_snapshot; }
    // The disk its checks know the place on; none where they know none.
    const std::optional<Volume> &disk() const { return m_checks.was; }
    // Once ended: how, what the checks found last (none when they failed), what was written, and why it failed.
    std::optional<Ending> ending() const { return m_ending; }
    const std::optional<SaveChecks::Findings> &findings() const { return m_findings; }
    const std::optional<FileTreeFingerprint> &written() const { return m_written; }
    std::exception_ptr failure() const { return m_failure; }

signals:
    // The worker went to the disk again (a write the user confirmed); a wait starts its bound again.
    void diskWorkStarted();
    void ended();

private:
    void request();
    void replied();
    void end(Ending ending);

    Snapshot m_snapshot;
    SaveChecks::Rules m_checks;
    Decision m_decision;
    // The save this one follows, and the one that follows it.
    QPointer<BundleSave> m_earlier;
    QPointer<BundleSave> m_follower;
    // The end of the turn of this save's write, kept for a later save until this one ends or that one takes it.
    std::optional<WriteTurn::End> m_turnEnd;
    // The end of the turn of an ended save's write that gave no reply, which this one follows; this one's, where it
    // gave none.
    std::optional<WriteTurn::End> m_unanswered;
    std::optional<WriteTurn::End> m_unansweredTurnEnd;
    // Where its write's turn tells whether it waits for another writer (WriteTurn::waitingNote).
    Descriptor m_waitingNote;
    bool m_deciding = false;
    bool m_requested = false;
    QFutureWatcher<DiskWork::Outcome<TreeWriter::Checked>> m_writing;
    std::optional<Ending> m_ending;
    std::optional<SaveChecks::Findings> m_findings;
    std::optional<FileTreeFingerprint> m_written;
    std::exception_ptr m_failure;
};

} // namespace vorla
