#include "App/Export/ExportSession.h"

#include "App/Shell/DiskName.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/Volume.h"
#include "Rendering/CancellationError.h"
#include "Rendering/RenderingError.h"

#include <QCoreApplication>
#include <QPointer>

namespace vorla {

namespace {

// The failure's words, and, where another disk now stands at the destination's path than the one the export began on
// (a stick swapped meanwhile), which disk each is: a path the words name leads to the other disk now.
QString withDisks(QString words, const std::optional<Volume> &began, const QString &destination) {
    const std::optional<Volume> now = Volume::of(IconExporter::nearestExisting(destination));
    if (!began || !now || !now->isCertainlyAnotherDisk(*began))
        return words;
    if (!words.endsWith(u'.'))
        words += u'.';
    return words + u' ' +
           QCoreApplication::translate("ExportSession",
                                       "“%1” is now on another disk, %2; the export was writing on %3.")
               .arg(FileName::displayed(destination), DiskName::of(*now), DiskName::of(*began));
}

} // namespace

ExportSession::ExportSession(QObject *parent) : QObject(parent) {}

ExportSession::~ExportSession() {
    if (m_task)
        m_task->request_stop();
}

ExportSession::Exporter ExportSession::exporting(std::shared_ptr<const IconExporter> exporter) {
    return
        [exporter](const IconBundle &bundle, const ExportPlan &plan, const Tint &tint, const ExportBackdrop &backdrop,
                   const QString &destination, const IconExporter::ProgressHandler &progress, std::stop_token stop) {
            return exporter->exportIcon(bundle, plan, tint, backdrop, destination, progress, stop);
        };
}

void ExportSession::setState(const State &state) {
    const bool changed = state != m_state;
    const bool running = state.phase() == State::Phase::running;
    const bool runningChanged = running != m_isRunning;
    // Both are set before either is announced: a listener of one reads the other as it now is.
    m_state = state;
    m_isRunning = running;
    if (changed)
        emit stateChanged();
    // Unless a listener has already set another state and told of it.
    if (runningChanged && m_isRunning == running)
        emit isRunningChanged(running);
}

void ExportSession::start(Exporter exporter, const IconBundle &bundle, const ExportPlan &plan, const Tint &tint,
                          const ExportBackdrop &backdrop, const QString &destination) {
    if (m_task)
        m_task->request_stop();
    const QUuid run = QUuid::createUuid();
    m_run = run;
    setState(State::running(0, plan.stepCount()));
    m_exported.clear();
    m_destination.start(destination);
    m_task = std::make_shared<std::stop_source>();
    const QPointer<ExportSession> session(this);
    // Each report hops to the GUI thread on its own, so reports may arrive out of order.
    const IconExporter::ProgressHandler progress = [session, run](const IconExporter::Progress &report) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [session, run, report] {
                if (session)
                    session->advance(report, run);
            },
            Qt::QueuedConnection);
    };
    // The outcome hops back like the reports, after them: a continuation attached to a future that has already
    // finished would run inside start() itself.
    const auto outcome = [exporter = std::move(exporter), bundle, plan, tint, backdrop, destination, progress,
                          stop = m_task->get_token()]() -> Outcome {
        // The disk the export begins on: where another stands at the folder's path by the time it fails, the words
        // that name a path there say so.
        const std::optional<Volume> began = Volume::of(IconExporter::nearestExisting(destination));
        try {
            return {exporter(bundle, plan, tint, backdrop, destination, progress, stop), {}};
        } catch (const CancellationError &) {
            return {};
        } catch (const std::exception &error) {
            return {{}, withDisks(message(error), began, destination)};
        } catch (...) {
            return {{}, withDisks(message(std::exception()), began, destination)};
        }
    };
    (void)DiskWork::run(destination, [outcome, session, run] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [session, run, result = outcome()] {
                if (session)
                    session->conclude(result, run);
            },
            Qt::QueuedConnection);
        return true;
    });
}

void ExportSession::cancel() {
    if (m_task)
        m_task->request_stop();
    m_task.reset();
    m_destination.stop();
    setState(State::idle());
}

void ExportSession::advance(const IconExporter::Progress &progress, const QUuid &run) {
    if (m_run != run || m_state.phase() != State::Phase::running || progress.completed < m_state.completed())
        return;
    setState(State::running(progress.completed, progress.total, m_destination.isSilent()));
}

void ExportSession::conclude(const Outcome &outcome, const QUuid &run) {
    if (m_run != run || (!outcome.files && !outcome.failure))
        return;
    m_run.reset();
    m_destination.stop();
    if (outcome.files) {
        m_exported = *outcome.files;
        setState(State::finished(outcome.files->size()));
    } else {
        setState(State::failed(*outcome.failure));
    }
}

QString ExportSession::message(const std::exception &error) {
    const auto *rendering = dynamic_cast<const RenderingError *>(&error);
    if (!rendering)
        return QStringLiteral("The icon couldn't be exported.");
    switch (rendering->errorCase()) {
    case RenderingError::Case::toolNotFound:
        return QStringLiteral("Install Icon Composer to export.");
    case RenderingError::Case::toolFailed:
        return rendering->text().isEmpty()
                   ? QStringLiteral("Icon Composer couldn't render the icon.")
                   : QStringLiteral("Icon Composer couldn't render the icon: ") + rendering->text();
    case RenderingError::Case::fileSystem:
        return QStringLiteral("The files couldn't be written: ") + rendering->text();
    case RenderingError::Case::bundle:
        break;
    }
    return QStringLiteral("The icon couldn't be exported.");
}

} // namespace vorla
