#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/VorlaApp.h"
#include "App/Window/DocumentWindow.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("drumwettle"));
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    QApplication::setApplicationVersion(QStringLiteral(VORLA_VERSION));

    const std::unique_ptr<vorla::VorlaApp> app =
        vorla::VorlaApp::standard([](vorla::IconFileDocument *document, vorla::VorlaApp &app) {
            vorla::DocumentWindow::Surroundings surroundings;
            surroundings.controller = &app.documents();
            surroundings.services = &app.services();
            surroundings.wallpapers = vorla::WallpaperLibrary::shared(app.services());
            auto *window = new vorla::DocumentWindow(document, std::move(surroundings));
            window->show();
            return window;
        });
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    app->start(paths);
    return QApplication::exec();
}
