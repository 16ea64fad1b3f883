#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/VorlaApp.h"
#include "App/Window/DocumentWindow.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("drumwettle"));
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    QApplication::setApplicationVersion(QStringLiteral(VORLA_VERSION));

    vorla::WallpaperLibrary wallpapers;
    const std::unique_ptr<vorla::VorlaApp> app =
        vorla::VorlaApp::standard([&wallpapers](vorla::IconFileDocument *document, vorla::VorlaApp &app) {
            vorla::DocumentWindow::Surroundings surroundings;
            surroundings.controller = &app.documents();
            surroundings.services = &app.services();
            surroundings.wallpapers = &wallpapers;
            auto *window = new vorla::DocumentWindow(document, std::move(surroundings));
            window->show();
            return window;
        });
    // The built-in wallpapers live beside the renderer tool: the library loads once the search has ended.
    app->services().setWallpaperLoader([&wallpapers](const std::optional<QString> &ictool) { wallpapers.load(ictool); });
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    app->start(paths);
    return QApplication::exec();
}
