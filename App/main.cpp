#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/VorlaApp.h"
#include "App/Window/DocumentWindow.h"
#include "Platform/FileName.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDirIterator>
#include <QIcon>

namespace {

void describe(QCommandLineParser &parser) {
    parser.setApplicationDescription(QStringLiteral("Vorla edits layered app icons (.icon bundles)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("bundles"),
                                 QStringLiteral("The .icon bundles to open; without any, an untitled icon."),
                                 QStringLiteral("[bundle.icon…]"));
}

// "--help", "--version" and their short forms are answered before the GUI starts, so that they work where there is
// no display. Anything else, Qt's own options among them, is left to the GUI application.
void answerWithoutDisplay(int &argc, char **argv) {
    const QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    if (parser.parse(QCoreApplication::arguments()))
        parser.process(application); // ends the process when it asked for help or the version
}

// The arguments as the system gave them, which QApplication has stripped of its own options. Not
// QCoreApplication::arguments(): it turns bytes that are not UTF-8 into U+FFFD, and a bundle so named could not be
// found.
QStringList commandLine(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(vorla::FileName::decode(argv[i]));
    return arguments;
}

// Every size drawn of Vorla's own icon, from the resources.
QIcon applicationIcon() {
    QIcon icon;
    QDirIterator drawings(QStringLiteral(":/icon"), QDir::Files, QDirIterator::Subdirectories);
    while (drawings.hasNext())
        icon.addFile(drawings.next());
    return icon;
}

} // namespace

int main(int argc, char **argv) {
    QApplication::setOrganizationName(QStringLiteral("drumwettle"));
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    QApplication::setApplicationVersion(QStringLiteral(VORLA_VERSION));
    // Lets the desktop match the windows to the desktop entry (and its icon).
    QApplication::setDesktopFileName(QStringLiteral(VORLA_APP_ID));
    answerWithoutDisplay(argc, argv);

    QApplication application(argc, argv);
    QApplication::setWindowIcon(applicationIcon());
    QCommandLineParser parser;
    describe(parser);
    parser.process(commandLine(argc, argv));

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
    app->start(parser.positionalArguments());
    return QApplication::exec();
}
