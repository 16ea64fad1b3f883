#include "App/Shell/VorlaApp.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("drumwettle"));
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    QApplication::setApplicationVersion(QStringLiteral(VORLA_VERSION));

    const std::unique_ptr<vorla::VorlaApp> app = vorla::VorlaApp::standard();
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    app->start(paths);
    return QApplication::exec();
}
