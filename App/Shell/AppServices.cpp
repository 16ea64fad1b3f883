/*
 * Starts the tool search on a pool thread and, once it ends, publishes the outcome on the thread
 * that owns the object. The pool jobs hold copies of shared pointers and a stop token instead of
 * the object itself, so they may outlive it. A QFutureWatcher brings the result back to
 * finishLocating, which informs the wallpaper loader first and then the listeners. Destruction
 * requests a stop, while quitting also ends the child processes.
 */
#include "App/Shell/AppServices.h"

#include "Platform/WorkPool.h"
#include "Rendering/ScratchDirectory.h"
#include "Rendering/SystemProcessRunner.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtConcurrent>

namespace vorla {

AppServices::Environment AppServices::systemEnvironment() {
    using QualityOfService = SystemProcessRunner::QualityOfService;
    return {std::make_shared<SystemToolFileSystem>(),
            std::make_shared<SystemProcessRunner>(QualityOfService::userInitiated),
            std::make_shared<SystemProcessRunner>(QualityOfService::userInitiated),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation), &ChildProcessRegistry::application()};
}

AppServices::AppServices(Environment environment, std::unique_ptr<Settings> settings, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_settings(std::move(settings)),
      m_clipboard(new ElementClipboard(QGuiApplication::clipboard(), this)) {
    // The pools wait for their work when the application object goes, and that work may be waiting for a tool.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &AppServices::endToolRuns);
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    // Connected before the future is set, so that a search which ends quickly is not missed.
    connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, this, [this, watcher] {
        // Deferred, as the watcher is still emitting this signal and is read on the next line.
        watcher->deleteLater();
        finishLocating(watcher->future().result());
    });
    watcher->setFuture(QtConcurrent::run(&WorkPool::tools(),
                                         [fileSystem = m_environment.fileSystem, runner = m_environment.searchRunner,
                                          temporary = m_environment.temporaryDirectory,
                                          stop = m_stop.get_token()]() -> std::optional<QString> {
                                             // Sessions killed outright left their bundle copies behind.
                                             ScratchDirectory::removeAbandoned(temporary);
                                             // An exception left in the future would be thrown
                                             // again by result() on the receiving side, and
                                             // finishLocating would not run.
                                             try {
                                                 return AppleTools::locateIctool(*fileSystem, *runner, stop);
                                             } catch (...) {
                                                 // Whatever went wrong, the outcome is the same: no tool for this run.
                                                 return std::nullopt;
                                             }
                                         }));
}

AppServices::~AppServices() {
    m_stop.request_stop();
}

void AppServices::endToolRuns() {
    // The token reaches the jobs on the pool; endAll reaches the processes they may be waiting
    // for.
    m_stop.request_stop();
    m_environment.processes->endAll();
}

void AppServices::setWallpaperLoader(WallpaperLoader loader) {
    m_wallpaperLoader = std::move(loader);
    // While the search runs the loader is only stored, and finishLocating calls it. Afterwards
    // m_ictool holds the outcome, empty if no tool was found.
    if (!m_isLocating && m_wallpaperLoader)
        m_wallpaperLoader(m_ictool);
}

void AppServices::finishLocating(const std::optional<QString> &ictool) {
    if (m_wallpaperLoader)
        m_wallpaperLoader(ictool);
    if (!ictool) {
        m_isIctoolMissing = true;
        emit ictoolMissingChanged();
    } else {
        auto renderer =
            std::make_shared<IconRenderer>(*ictool, m_environment.rendererRunner, m_environment.temporaryDirectory,
                                           IconRenderer::standardCacheCapacity, IconRenderer::standardCacheByteLimit);
        // Listeners to ictoolChanged can read the location, but renderer() is still null until the
        // second signal.
        m_ictool = ictool;
        emit ictoolChanged();
        m_renderer = renderer;
        emit rendererChanged();
        // The answer is cached for every render's key; a failure is asked again by the first render.
        (void)QtConcurrent::run(&WorkPool::tools(), [renderer, stop = m_stop.get_token()] {
            // The job shares ownership of the renderer, so the query may go on after this object
            // is gone. Its failure is dropped here because nobody reads the future.
            try {
                renderer->version(stop);
            } catch (...) {
            }
        });
    }
    // Cleared before the signal, so that a listener asking isLocating() already gets false.
    m_isLocating = false;
    emit locatingFinished();
}

} // namespace vorla
