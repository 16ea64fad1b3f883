#include "App/Export/ExportSession.h"

#include "App/Export/ExportWords.h"
#include "App/Shell/DiskName.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/Volume.h"
#include "Rendering/CancellationError.h"
#include "Rendering/DestinationMovedError.h"
#include "Rendering/RenderingError.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <new>
#include <typeinfo>

namespace vorla {

namespace {

QString translated(const char *words) {
    return QCoreApplication::translate("ExportSession", words);
}

// The words as a sentence of their own, whatever white space a tool's output ended with.
QString sentence(const QString &words) {
    const QString trimmed = words.trimmed();
    return trimmed.endsWith(u'.') ? trimmed : trimmed + u'.';
}

// The paths of the export's own working folders ("Vorla-…" in the temporary folder, ".Vorla-…" hidden in the user's)
// and of what is in them, which a tool or the system may name: the user never chose them. `bases` are folders they
// may be in, whose names may hold spaces.
QString withoutWorkingFolders(QString words, const QStringList &bases) {
    for (const QString &base : bases)
        for (const QString &prefix : {QStringLiteral("/.Vorla-"), QStringLiteral("/Vorla-")})
            words.replace(QDir::cleanPath(base) + prefix, prefix);
    static const QRegularExpression working(QStringLiteral(
        R"((?:/[^\s/“”"']*)*/\.?Vorla-[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})"
        R"((?:/[^\s/:;,“”"']*)*)"));
    return words.replace(working, translated("the export's working copy"));
}

// What went wrong, in the error's own words where it has them.
QString wordsOf(const std::exception &error) {
    const auto *rendering = dynamic_cast<const RenderingError *>(&error);
    if (!rendering) {
        // Ours carry their words, the standard library's only the name of their kind.
        const auto *ours = dynamic_cast<const Error *>(&error);
        const QString why = ours                                           ? ours->text()
                            : dynamic_cast<const std::bad_alloc *>(&error) ? translated("There is not enough memory.")
                            : typeid(error) == typeid(std::exception)      ? QString()
                                                                           : QString::fromUtf8(error.what());
        return why.isEmpty() ? QStringLiteral("The icon couldn't be exported.")
                             : QStringLiteral("The icon couldn't be exported: ") + why;
    }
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
    return rendering->text().isEmpty() ? QStringLiteral("The icon couldn't be exported.")
                                       : QStringLiteral("The icon couldn't be exported: ") + rendering->text();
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
                   const QString &destination, const IconExporter::ProgressHandler &progress, std::stop_token stop,
                   const std::optional<Volume> &chosenOn) {
            return exporter->exportIcon(bundle, plan, tint, backdrop, destination, progress, stop, chosenOn);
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
                          const ExportBackdrop &backdrop, const QString &destination,
                          const std::optional<Volume> &chosenOn) {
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
                          stop = m_task->get_token(), chosenOn]() -> Outcome {
        // The disk the export writes on: the one chosen, else the one it begins on. Where another stands at the
        // folder's path by the time it fails, the words that name a path there say so.
        const std::optional<Volume> began =
            chosenOn ? chosenOn : Volume::of(IconExporter::nearestExisting(destination));
        try {
            return {exporter(bundle, plan, tint, backdrop, destination, progress, stop, chosenOn), {}};
        } catch (const CancellationError &) {
            return {};
        } catch (const std::exception &error) {
            return {{}, failure(error, destination, began)};
        } catch (...) {
            return {{}, failure(std::exception(), destination, began)};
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

QString ExportSession::failure(const std::exception &error, const QString &destination,
                               const std::optional<Volume> &began) {
    if (const auto *moved = dynamic_cast<const DestinationMovedError *>(&error))
        return ExportWords::notWhereChosen(destination, began, moved->there());
    const QString nearest = IconExporter::nearestExisting(destination);
    const QString words = sentence(withoutWorkingFolders(
        wordsOf(error), {nearest, QStandardPaths::writableLocation(QStandardPaths::TempLocation)}));
    const QString folder = FileName::displayed(destination);
    // Another disk at the folder's path by now: the path the words name leads there.
    const std::optional<Volume> now = Volume::of(nearest);
    if (began && now && !now->isSameDiskInPlace(*began))
        return words + u' ' +
               translated("“%1” is now on another disk, %2; the export was writing on %3.")
                   .arg(folder, DiskName::of(*now), DiskName::of(*began));
    if (began)
        return words + u' ' + translated("The export was writing into “%1”, on %2.").arg(folder, DiskName::of(*began));
    return words + u' ' + translated("The export was writing into “%1”.").arg(folder);
}

} // namespace vorla
