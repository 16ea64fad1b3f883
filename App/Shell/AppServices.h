#pragma once

#include "App/Shell/ElementClipboard.h"
#include "App/Shell/Settings.h"
#include "Platform/ChildProcessRegistry.h"
#include "Rendering/AppleTools.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/ProcessRunner.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vorla {

// What every document window shares: the settings, the preview renderer, where the renderer tool is (or that it
// is missing) and the documents whose window opens ready for renaming. One per run, GUI thread only.
//
// Constructing it starts the tool search on the pool, after removing the scratch folders that killed sessions left
// in the temporary folder. When it fails: the wallpaper loader gets no tool, then
// isIctoolMissing() becomes true for the run. When it succeeds: the wallpaper loader gets the tool, then the
// renderer is made, ictool() is set and then renderer() (each signalled), then the tool's version is asked once
// on the pool to warm its cache. locatingFinished() follows in both cases.
//
// When the application is about to quit, every child process of the run's registry is ended at once and none
// starts any more, so that no tool or drawing in progress holds up the quit or outlives it.
class AppServices : public QObject {
    Q_OBJECT
public:
    // Where the search looks and what runs the tools; tests give fakes.
    struct Environment {
        std::shared_ptr<ToolFileSystem> fileSystem;
        std::shared_ptr<ProcessRunner> searchRunner;
        std::shared_ptr<ProcessRunner> rendererRunner;
        QString temporaryDirectory;
        // Where the tool runners record their children; the one ended at quit.
        ChildProcessRegistry *processes = &ChildProcessRegistry::application();
    };
    // Called with the tool's location, or none when it is missing, before anything else uses the outcome.
    using WallpaperLoader = std::function<void(const std::optional<QString> &ictool)>;

    // The machine's file system, tool runners of user-initiated priority, the user's temporary folder.
    static Environment systemEnvironment();

    AppServices(Environment environment, std::unique_ptr<Settings> settings, QObject *parent = nullptr);
    // Stops the search and the version query still under way; never waits for a tool that does not answer.
    ~AppServices() override;

    Settings *settings() const { return m_settings.get(); }
    // The application's one clipboard of copied elements.
    ElementClipboard *clipboard() const { return m_clipboard; }

    // The library of wallpapers lives above the shell: it hands its loading in. Set after the search has
    // finished, the loader is called at once with the outcome.
    void setWallpaperLoader(WallpaperLoader loader);

    const std::shared_ptr<IconRenderer> &renderer() const { return m_renderer; }
    const std::optional<QString> &ictool() const { return m_ictool; }
    bool isIctoolMissing() const { return m_isIctoolMissing; }
    // Whether the tool search is still running; locatingFinished() tells when it ends.
    bool isLocating() const { return m_isLocating; }

    // Documents made by Duplicate, whose window opens with the name ready for editing; the window takes its own
    // document out.
    QSet<const QObject *> &renamingOnOpen() { return m_renamingOnOpen; }

signals:
    void rendererChanged();
    void ictoolChanged();
    void ictoolMissingChanged();
    void locatingFinished();

private:
    void finishLocating(const std::optional<QString> &ictool);
    void endToolRuns();

    Environment m_environment;
    std::unique_ptr<Settings> m_settings;
    ElementClipboard *m_clipboard;
    WallpaperLoader m_wallpaperLoader;
    std::shared_ptr<IconRenderer> m_renderer;
    std::optional<QString> m_ictool;
    bool m_isIctoolMissing = false;
    bool m_isLocating = true;
    QSet<const QObject *> m_renamingOnOpen;
    std::stop_source m_stop;
};

} // namespace vorla
