#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/HelpCommands.h"
#include "App/Shell/VorlaApp.h"
#include "App/Window/DocumentWindow.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "VorlaBuild.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDirIterator>
#include <QIcon>
#include <QScopeGuard>

namespace {

// "--help-all" is answered as "--help": the Qt options that work here are listed there already.
const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Displays help on the options."));
const QCommandLineOption helpAllOption = [] {
    QCommandLineOption option(QStringLiteral("help-all"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}();

void describe(QCommandLineParser &parser) {
    parser.setApplicationDescription(QStringLiteral("Vorla edits layered app icons (.icon bundles)."));
    // Qt's options are words after one dash ("-style fusion"), as QApplication reads them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(helpAllOption);
    parser.addVersionOption();
    // The options of Qt's that take effect in this editor: QApplication reads them and removes them from the
    // arguments. Others, such as a window title or icon, would be overridden by the editor's own.
    parser.addOptions({
        {QStringLiteral("platform"), QStringLiteral("The Qt platform plugin to use: xcb, wayland or offscreen."),
         QStringLiteral("name")},
        {QStringLiteral("display"), QStringLiteral("The X display to open, with the xcb platform."),
         QStringLiteral("display")},
        {QStringLiteral("style"), QStringLiteral("The widget style: Fusion or Windows."), QStringLiteral("style")},
        {QStringLiteral("stylesheet"),
         QStringLiteral("A Qt style sheet file, by its absolute path, applied to every window."),
         QStringLiteral("file")},
        {QStringLiteral("reverse"), QStringLiteral("Lays the windows out from right to left.")},
    });
    parser.addPositionalArgument(QStringLiteral("bundles"),
                                 QStringLiteral("The .icon bundles to open; without any, an untitled icon."),
                                 QStringLiteral("[bundle.icon…]"));
}

// The whole command line is checked, and help and the version answered, before the GUI starts: so that they work
// where there is no display, and an error ends the run with status 1 instead of Qt's abort for a missing display.
void answerWithoutDisplay(int &argc, char **argv) {
    const QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(application); // ends the process on an error, with the version or its help
    if (parser.isSet(helpOption) || parser.isSet(helpAllOption))
        parser.showHelp(0);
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

// The bundles named on the command line, made absolute once by their letters: the working folder (getcwd, which asks no
// disk) may be on a share that stops answering, and nothing after this looks at it.
QStringList bundlePaths(const QStringList &arguments) {
    QStringList paths;
    for (const QString &argument : arguments)
        paths.append(vorla::FileName::absolute(argument));
    return paths;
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
    vorla::HelpCommands::setBuildNumber(QStringLiteral(VORLA_BUILD_NUMBER));
    // Lets the desktop match the windows to the desktop entry (and its icon).
    QApplication::setDesktopFileName(QStringLiteral(VORLA_APP_ID));
    answerWithoutDisplay(argc, argv);

    // Made before the application, so that it acts once everything else is gone: work still waiting at a disk that
    // stopped answering keeps files open there, and closing them as the process ends would wait for that disk.
    const auto handOver = qScopeGuard(&vorla::DiskWork::handOverFilesIfBusy);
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
    app->start(bundlePaths(parser.positionalArguments()));
    return QApplication::exec();
}
