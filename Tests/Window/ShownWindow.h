#pragma once

#include "App/Previews/WallpaperLibrary.h"
#include "App/Window/DocumentWindow.h"
#include "WindowFixtures.h"

#include <QApplication>
#include <QTemporaryDir>

namespace vorla::test {

// A shown, active window over the three-group fixture, with the renderer tool found (so the appearance bar
// shows), a wallpaper library (so the toolbar has its backdrop control), timers that run only when the test
// elapses them, and panels that slide at once.
struct ShownWindow {
    std::unique_ptr<AppServices> services = servicesWithTool();
    QTemporaryDir wallpaperFolder;
    WallpaperLibrary wallpapers{wallpaperFolder.path()};
    IconFileDocument document{threeGroups(), QStringLiteral("/icons/Weather.icon")};
    QList<std::shared_ptr<FakeTimer::State>> timers;
    std::unique_ptr<DocumentWindow> window;

    ShownWindow() {
        DocumentWindow::Surroundings surroundings;
        surroundings.services = services.get();
        surroundings.wallpapers = &wallpapers;
        surroundings.timers = [this] {
            auto timer = std::make_unique<FakeTimer>();
            timers.append(timer->state());
            return timer;
        };
        surroundings.slideDuration = std::chrono::milliseconds(0);
        window = std::make_unique<DocumentWindow>(&document, std::move(surroundings));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
    }
};

} // namespace vorla::test
