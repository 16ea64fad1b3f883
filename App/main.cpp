#include "App/Shell/VorlaApp.h"
#ifdef VORLA_HOSTS_CANVAS
#include "App/Canvas/DocumentCanvas.h"
#endif

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("drumwettle"));
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    QApplication::setApplicationVersion(QStringLiteral(VORLA_VERSION));

#ifdef VORLA_HOSTS_CANVAS
    vorla::DocumentCanvas::install();
#endif
    const std::unique_ptr<vorla::VorlaApp> app = vorla::VorlaApp::standard();
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    app->start(paths);
    return QApplication::exec();
}
