#pragma once

#include "App/Shell/DiskWatch.h"
#include "IconFormat/IconBundle.h"
#include "Platform/Volume.h"
#include "Rendering/ExportBackdrop.h"
#include "Rendering/ExportPlan.h"
#include "Rendering/IconExporter.h"
#include "Rendering/Tint.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vorla {

// One window's export: runs the exporter in the background and turns its progress, its files or its error into
// the state the status banner shows. At most one run is current; reports, results and errors of an older run,
// or of a run whose session is gone, are dropped.
//
// GUI thread only. The exporter runs on a thread of its own that quitting never waits for (DiskWork); its reports hop
// back to the GUI thread one by one. While it runs, the destination's disk is watched (DiskWatch): the state tells
// when it is not answering.
class ExportSession : public QObject {
    Q_OBJECT
public:
    class State {
    public:
        enum class Phase { idle, running, finished, failed };

        static State idle() { return State(Phase::idle, 0, 0, {}); }
        static State running(qint64 completed, qint64 total, bool waitingForDisk = false) {
            return State(Phase::running, completed, total, {}, waitingForDisk);
        }
        static State finished(qint64 files) { return State(Phase::finished, files, 0, {}); }
        static State failed(const QString &message) { return State(Phase::failed, 0, 0, message); }

        Phase phase() const { return m_phase; }
        // Steps done while running, files written once finished.
        qint64 completed() const { return m_completed; }
        qint64 files() const { return m_completed; }
        qint64 total() const { return m_total; }
        const QString &message() const { return m_message; }
        // Running, with the destination's disk not answering.
        bool isWaitingForDisk() const { return m_waitingForDisk; }

        friend bool operator==(const State &, const State &) = default;

    private:
        State(Phase phase, qint64 completed, qint64 total, const QString &message, bool waitingForDisk = false)
            : m_phase(phase), m_completed(completed), m_total(total), m_message(message),
              m_waitingForDisk(waitingForDisk) {}

        Phase m_phase;
        qint64 m_completed;
        qint64 m_total;
        QString m_message;
        bool m_waitingForDisk;
    };

    // Exports the plan into the folder, on the disk it was chosen on where that is known, and gives the placed files;
    // reports progress from any thread; throws as IconExporter::exportIcon does (CancellationError once `stop` is
    // requested).
    using Exporter = std::function<QStringList(const IconBundle &bundle, const ExportPlan &plan, const Tint &tint,
                                               const ExportBackdrop &backdrop, const QString &destination,
                                               const IconExporter::ProgressHandler &progress, std::stop_token stop,
                                               const std::optional<Volume> &chosenOn)>;

    explicit ExportSession(QObject *parent = nullptr);
    // Cancels a run under way.
    ~ExportSession() override;

    // The exporter's own export as an Exporter.
    static Exporter exporting(std::shared_ptr<const IconExporter> exporter);

    // Cancels the current run and starts a new one at once: running with 0 of the plan's steps. `chosenOn` is the disk
    // the user chose the destination on (as the dialog listed it), which the files are written on, or none; a failure's
    // words name the folder and that disk (else the one it began on).
    void start(Exporter exporter, const IconBundle &bundle, const ExportPlan &plan, const Tint &tint,
               const ExportBackdrop &backdrop, const QString &destination,
               const std::optional<Volume> &chosenOn = std::nullopt);
    // Stops the run's exporter, forgets it and shows nothing; a run that still returns its files ends finished.
    void cancel();

    const State &state() const { return m_state; }
    // An equal state changes nothing; any other is announced.
    void setState(const State &state);
    bool isRunning() const { return m_isRunning; }
    // The files the last finished run wrote; emptied when a run starts.
    const QStringList &exported() const { return m_exported; }

signals:
    void stateChanged();
    void isRunningChanged(bool running);

private:
    struct Outcome {
        std::optional<QStringList> files;
        // None for a cancellation.
        std::optional<QString> failure;
    };

    // The words for an export into `destination` that failed with `error`: what went wrong, and where, the folder and
    // the disk it was being written on (`began`), and which disk stands there now where it is another.
    static QString failure(const std::exception &error, const QString &destination, const std::optional<Volume> &began);

    void advance(const IconExporter::Progress &progress, const QUuid &run);
    void conclude(const Outcome &outcome, const QUuid &run);

    // The destination's disk while a run goes on.
    DiskWatch m_destination{[this](bool silent) {
        if (m_state.phase() == State::Phase::running)
            setState(State::running(m_state.completed(), m_state.total(), silent));
    }};

    std::shared_ptr<std::stop_source> m_task;
    std::optional<QUuid> m_run;
    QStringList m_exported;
    State m_state = State::idle();
    bool m_isRunning = false;
};

} // namespace vorla
