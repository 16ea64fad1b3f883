#pragma once

#include "Editor/EditorDocument.h"
#include "Platform/DiskWork.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/Volume.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace vorla {

// One save of a document's bundle, away from the GUI thread: the checks before the write, then the write of a copy of
// the document as it was when the save began. What the checks find is decided on the GUI thread, where questions may
// be asked, between the two. The worker is a thread of its own that nothing ever waits for without a bound: a disk
// that stops answering holds that thread, never the window. The save ends (ended()) when the write is done, failed or
// was not wanted, at once or long after; it may never end.
class BundleSave : public QObject {
    Q_OBJECT
public:
    // What the checks found about the place the bundle goes, before anything is written there.
    enum class Whereabouts {
        here,        // where the document read or last wrote it
        missing,     // its disk unplugged (its mount point left empty), or nothing at its name
        anotherDisk, // another disk mounted where its disk was
        // a disk mounted again where its disk was, known only by its device's name: it may be another
        perhapsAnotherDisk,
    };
    struct Findings {
        // Whether the bundle is still where the document read or last wrote it.
        Whereabouts whereabouts = Whereabouts::here;
        // Another program changed the bundle since the document read or last wrote it.
        bool changedOutside = false;
        // Why the user may not write there, in the system's words.
        std::optional<QString> denial;
        // The disk the bundle's folder lies on as the save starts; none where it could not be told.
        std::optional<Volume> volume;
        // Where the bundle is written, where its disk spells its name otherwise than the snapshot's location does
        // (a disk that ignores case).
        std::optional<QString> spelledOnDisk;
    };
    // The checks, run on the worker: they ask the disk only, never the user.
    using Checks = std::function<Findings()>;
    // What follows the checks, decided on the GUI thread.
    enum class Next { write, stop, saveAs, revert };
    using Decision = std::function<Next(const Findings &findings)>;

    // How the save ended.
    enum class Ending { written, failed, stopped, saveAs, revert };

    // The copy of the document to write (its revision, IconFileDocument::revision), where, and what becomes of the
    // bundle it replaces.
    struct Snapshot {
        EditorDocument editor;
        quint64 revision = 0;
        QString location;
        FileWrapper::Previous previous = FileWrapper::Previous::remove;
    };

    BundleSave(Snapshot snapshot, Checks checks, Decision decision, QObject *parent = nullptr);
    ~BundleSave() override;

    // Starts the checks on the worker.
    void start();
    // Waits until the save ends, handling no user input meanwhile, for at most `bound` of the disk's time each time
    // the worker goes to the disk; the time a question waits for the user does not count. Whether it ended.
    bool wait(std::chrono::milliseconds bound);
    bool hasEnded() const { return m_ending.has_value(); }
    // Ends a save whose write has finished on the worker but whose end the GUI thread has not yet heard of (it waits
    // in the event queue behind what is handled now). Whether the save has ended.
    bool settle();

    const Snapshot &snapshot() const { return m_snapshot; }
    // Once ended: how, what the checks found (none when they failed), what was written, and why it failed.
    std::optional<Ending> ending() const { return m_ending; }
    const std::optional<Findings> &findings() const { return m_findings; }
    const std::optional<FileTreeFingerprint> &written() const { return m_written; }
    std::exception_ptr failure() const { return m_failure; }

signals:
    // The worker went to the disk again (the write begins); a wait starts its bound again.
    void diskWorkStarted();
    void ended();

private:
    void checked();
    void wrote();
    void end(Ending ending);

    Snapshot m_snapshot;
    Checks m_checks;
    Decision m_decision;
    bool m_deciding = false;
    bool m_writeStarted = false;
    QFutureWatcher<DiskWork::Outcome<Findings>> m_checking;
    QFutureWatcher<DiskWork::Outcome<FileTreeFingerprint>> m_writing;
    std::optional<Ending> m_ending;
    std::optional<Findings> m_findings;
    std::optional<FileTreeFingerprint> m_written;
    std::exception_ptr m_failure;
};

} // namespace vorla
