/*
 * Carries an export from the menu or button to a running session through a chain of callbacks.
 * What is to be exported is captured by value before the folder panel opens and handed from step
 * to step: the panel's answer, a look for files already in the folder, perhaps a question that
 * renumbers the plan, and a backdrop if some file needs one. Since time passes between the steps,
 * a running export is checked for again before the session starts. When the session ends, its
 * state change decides whether the folder is remembered.
 */
#include "App/Window/WindowExport.h"

#include "App/Export/ExportChoices.h"
#include "App/Export/ExportFolders.h"
#include "App/Export/ExportWords.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/QueuedResult.h"
#include "App/Window/WindowState.h"
#include "Platform/DiskProbe.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Rendering/IconExporter.h"
#include "Rendering/SystemProcessRunner.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace vorla {

WindowExport::WindowExport(Surroundings surroundings, QObject *parent)
    : QObject(parent), m_state(surroundings.state), m_session(surroundings.session),
      m_dialogs(std::move(surroundings.dialogs)), m_shownWallpaper(std::move(surroundings.shownWallpaper)),
      m_exporter(std::move(surroundings.exporter)) {
    if (m_session)
        connect(m_session, &ExportSession::stateChanged, this, &WindowExport::sessionChanged);
}

WindowExport::~WindowExport() = default;

ExportSession::Exporter WindowExport::toolExporter(const QString &ictool) {
    return ExportSession::exporting(std::make_shared<IconExporter>(
        ictool, std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::utility)));
}

ExportBackdrop WindowExport::pictureBackdrop(const QImage &image, const Wallpaper &wallpaper) {
    return {image, ExportBackdrop::black().color, wallpaper.isCustom() ? customWallpaperSide : builtInWallpaperSide};
}

// The given colour's own alpha is replaced by 1, so the backdrop is opaque.
ExportBackdrop WindowExport::plainBackdrop(const std::optional<QColor> &color) {
    // The desktop has no under-page colour to fall back on: grey 0.15 stands in for it.
    const PlatformColor plain =
        color ? *PlatformColor::make(PlatformColor::Space::sRGB, {color->redF(), color->greenF(), color->blueF(), 1})
              : *PlatformColor::make(PlatformColor::Space::extendedGray, {0.15, 1});
    return {QImage(), plain, 1.0};
}

// Read afresh from the settings at each call; without services, or when the stored value cannot be
// parsed, the default choices apply.
ExportPlan WindowExport::plan() const {
    AppServices *services = m_state->services();
    const ExportChoices choices =
        services ? ExportChoices::fromRawValue(services->settings()->exportChoices()).value_or(ExportChoices())
                 : ExportChoices();
    return ExportPlan(m_state->iconName(), choices.renditions, choices.sizes);
}

void WindowExport::exportFromMenu() {
    m_state->setSelection(Selection());
    m_state->setInspectorShown(true);
    const ExportPlan planned = plan();
    if (planned.isEmpty()) {
        // Appearances are looked at first: when both appearances and sizes are missing, the
        // message asks for an appearance.
        m_state->post(planned.renditions().isEmpty() ? QStringLiteral("Choose an appearance to export.")
                                                     : QStringLiteral("Add a size to export."));
        return;
    }
    if (m_session && m_session->isRunning()) {
        m_state->post(QStringLiteral("An export is already running."));
        return;
    }
    exportNow();
}

void WindowExport::exportNow() {
    AppServices *services = m_state->services();
    const ExportPlan planned = plan();
    // The lines below dereference the services and the tool path, so both must be known to exist
    // from here on.
    if (planned.isEmpty() || !m_session || m_session->isRunning() || !services || !services->ictool())
        return;
    const std::optional<QString> icon = m_state->document() ? m_state->document()->path() : std::nullopt;
    // The folder last exported to, else the document's own; a document never saved starts where documents were last
    // opened or saved, never in the folder the editor happened to be started from.
    std::optional<QString> start =
        icon ? ExportFolders::fromRawValue(services->settings()->exportFolders()).folder(*icon) : std::nullopt;
    // Adding "/.." names the folder that holds the document: for /a/b.icon that is /a.
    if (!start && icon)
        start = FileName::absolute(*icon + QStringLiteral("/.."));
    else if (!start && !services->settings()->lastBundleFolder().isEmpty())
        start = services->settings()->lastBundleFolder();
    // Taken before the panel opens, so edits made while it is up do not reach the export. The last
    // field, the disk, stays empty until the panel answers.
    Capture capture{planned, m_state->editor().bundle(), m_state->tint(), *services->ictool(), std::nullopt};
    m_dialogs->chooseFolder(ExportWords::summary(planned), start,
                            [self = QPointer(this), capture = std::move(capture)](
                                const std::optional<QString> &folder, const std::optional<Volume> &chosenOn) {
                                if (!self || !folder)
                                    return;
                                // A lambda's captures are const here, so the disk is filled in on
                                // a copy.
                                Capture chosen = capture;
                                chosen.chosenOn = chosenOn;
                                self->exportInto(chosen, *folder);
                            });
}

void WindowExport::exportInto(const Capture &capture, const QString &folder) {
    // The look runs on another thread, so it works on its own copies of the plan and the folder
    // and touches no member.
    lookInto(
        folder, [plan = capture.plan, folder] { return IconExporter::existingFiles(plan, folder); },
        [this, capture, folder](const QStringList &existing) {
            if (existing.isEmpty()) {
                goAhead(capture, folder);
                return;
            }
            m_dialogs->askReplacing(
                existing, folder, [self = QPointer(this), capture, folder](ExportDialogs::Answer answer) {
                    if (!self)
                        return;
                    switch (answer) {
                    case ExportDialogs::Answer::replace:
                        self->goAhead(capture, folder);
                        break;
                    case ExportDialogs::Answer::keepBoth:
                        // Free names need a second look at the folder, after which the export goes
                        // ahead without asking again. The raw pointer is enough inside, because
                        // lookInto drops its answer when this object is gone.
                        self->lookInto(
                            folder, [plan = capture.plan, folder] { return IconExporter::keepingBoth(plan, folder); },
                            [self = self.data(), capture, folder](const ExportPlan &numbered) {
                                Capture renumbered = capture;
                                renumbered.plan = numbered;
                                self->goAhead(std::move(renumbered), folder);
                            });
                        break;
                    case ExportDialogs::Answer::cancel:
                        break;
                    }
                });
        });
}

template <typename Look, typename Then> void WindowExport::lookInto(const QString &folder, Look look, Then then) {
    // Each look takes the next number, and only the latest may stop the timer and clear the
    // banner. If look 1 answers after look 2 has begun, looking is 1 and m_looks is 2, so the
    // notice for look 2 stays; the answer to look 1 is still handed to its own `then`.
    const quint64 looking = ++m_looks;
    m_lookNotice = tr("Looking into “%1”… its disk is not answering.").arg(QFileInfo(folder).fileName());
    // An answer that comes within the moment stops this timer, so a quick disk never shows the
    // notice.
    m_lookWait->start(DiskProbe::moment, [this] { m_state->post(m_lookNotice); });
    QueuedResult::deliver(this, DiskWork::run(folder, std::move(look)),
                          [this, looking, then = std::move(then)](auto looked) {
                              if (looking == m_looks) {
                                  m_lookWait->stop();
                                  // Another message may have taken the banner meanwhile; comparing
                                  // the text keeps that one in place.
                                  if (m_state->message() && m_state->message()->text == m_lookNotice)
                                      m_state->clearMessage(*m_state->message());
                              }
                              // No value means the look itself failed, and the export ends here
                              // with a message. An empty list of existing files is still a value
                              // and goes on.
                              if (looked.value)
                                  then(*looked.value);
                              else
                                  m_state->post(QStringLiteral("The icon couldn't be exported."));
                          });
}

void WindowExport::goAhead(Capture capture, const QString &folder) {
    // A folder whose disk answered late: another export may have started meanwhile, which this one would cancel.
    if (m_session && m_session->isRunning()) {
        m_state->post(QStringLiteral("An export is already running."));
        return;
    }
    const QList<ExportFile> files = capture.plan.files();
    // Only files with a frame are drawn on a backdrop; without any, black is passed along and no
    // picture is decoded.
    const bool hasWallpaper =
        std::any_of(files.begin(), files.end(), [](const ExportFile &file) { return file.frame.has_value(); });
    if (!hasWallpaper) {
        start(capture, folder, ExportBackdrop::black());
        return;
    }
    backdrop([self = QPointer(this), capture = std::move(capture), folder](const ExportBackdrop &backdrop) {
        if (self)
            self->start(capture, folder, backdrop);
    });
}

void WindowExport::start(const Capture &capture, const QString &folder, const ExportBackdrop &backdrop) {
    if (!m_session)
        return;
    // Set before the session starts, so that a state change sent from within start() already finds
    // the folder.
    m_exportingInto = folder;
    m_session->start(m_exporter(capture.ictool), capture.bundle, capture.plan, capture.tint, backdrop, folder,
                     capture.chosenOn);
}

void WindowExport::sessionChanged() {
    const ExportSession::State::Phase phase = m_session->state().phase();
    // Passes over reports of progress, and over exports that this object did not start, for which
    // no folder is set.
    if (phase == ExportSession::State::Phase::running || !m_exportingInto)
        return;
    // Emptied however the export ended, so that a later export's end cannot store this folder by
    // mistake.
    const QString folder = *std::exchange(m_exportingInto, std::nullopt);
    AppServices *services = m_state->services();
    // The document may have been renamed or moved meanwhile.
    const std::optional<QString> icon = m_state->document() ? m_state->document()->path() : std::nullopt;
    if (phase != ExportSession::State::Phase::finished || !services || !icon)
        return;
    // The stored value is read again and extended, which keeps the folders of other documents.
    ExportFolders folders = ExportFolders::fromRawValue(services->settings()->exportFolders());
    folders.folders.insert(*icon, folder);
    services->settings()->setExportFolders(folders.rawValue());
}

// Calls `give` before returning when a plain colour will do or there is no library, and later when
// a picture must be decoded first, so a caller has to cope with both.
void WindowExport::backdrop(std::function<void(const ExportBackdrop &)> give) {
    if (!m_state->showsWallpaper()) {
        give(plainBackdrop(m_state->backdropColor()));
        return;
    }
    // Kept by value: if another wallpaper is chosen during the decode, the decoded picture still
    // gets the side that belongs to its own kind.
    const Wallpaper wallpaper = m_state->wallpaper();
    // The export's own decode is larger; the picture behind the canvas will do when there is none.
    auto fallBack = [this, wallpaper, give](const QImage &decoded) {
        const QImage image = decoded.isNull() ? m_shownWallpaper() : decoded;
        // With no picture from either source the plain colour is used, so `give` still receives a
        // backdrop.
        give(image.isNull() ? plainBackdrop(m_state->backdropColor()) : pictureBackdrop(image, wallpaper));
    };
    WallpaperLibrary *library = m_state->wallpapers();
    if (!library) {
        fallBack(QImage());
        return;
    }
    QueuedResult::deliver(this, library->exportImage(wallpaper), std::move(fallBack));
}

} // namespace vorla
