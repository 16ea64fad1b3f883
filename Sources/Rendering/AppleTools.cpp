/*
 * Finds the renderer and the asset compiler by building candidate paths and testing each for an
 * executable file. Fixed application folders come first, then the selected developer folder, then
 * a folder relative to the running program. Disk access and process runs go through the passed
 * interfaces, so the search order itself does not depend on the real system.
 */
#include "Rendering/AppleTools.h"

#include "Rendering/RenderingError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <unistd.h>

namespace vorla {

namespace {

const QString composerApplication = QStringLiteral("Icon Composer.app");
const QString ictoolInApplication = QStringLiteral("Contents/Executables/ictool");

// Avoids a double slash when the folder is "/" or already ends in one.
QString joined(const QString &folder, const QString &relative) {
    return folder.endsWith(QLatin1Char('/')) ? folder + relative : folder + QLatin1Char('/') + relative;
}

// Works on the text alone: "/A/Developer/" gives "/A", and "/Developer" gives "/", as does a path
// without any slash.
QString parentOf(const QString &path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash);
}

} // namespace

QString SystemToolFileSystem::homeDirectory() const {
    return QDir::homePath();
}

bool SystemToolFileSystem::isExecutableFile(const QString &path) const {
    // The isFile test is needed because access with X_OK also succeeds for a folder that may be
    // searched.
    return QFileInfo(path).isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

QString SystemToolFileSystem::applicationDirectory() const {
    return QCoreApplication::applicationDirPath();
}

QString AppleTools::locateIctool(const ToolFileSystem &fileSystem, ProcessRunner &runner, std::stop_token stop) {
    for (const QString &application :
         {joined(QStringLiteral("/Applications"), composerApplication),
          joined(joined(fileSystem.homeDirectory(), QStringLiteral("Applications")), composerApplication)}) {
        const QString candidate = joined(application, ictoolInApplication);
        if (fileSystem.isExecutableFile(candidate))
            return candidate;
    }
    // With the developer folder "/Applications/Xcode.app/Contents/Developer", this looks in
    // "/Applications/Xcode.app/Contents/Applications".
    const QString insideXcode = joined(
        joined(joined(parentOf(developerDirectory(runner, stop)), QStringLiteral("Applications")), composerApplication),
        ictoolInApplication);
    if (fileSystem.isExecutableFile(insideXcode))
        return insideXcode;
    // cleanPath resolves the ".." textually: a program in "/opt/bin" gives "/opt/lib/vorla".
    const QString ours = joined(QDir::cleanPath(joined(fileSystem.applicationDirectory(),
                                                       QStringLiteral("../lib/vorla/") + composerApplication)),
                                ictoolInApplication);
    if (fileSystem.isExecutableFile(ours))
        return ours;
    throw RenderingError::toolNotFound(RenderingError::Tool::ictool);
}

AppleTools AppleTools::locate(const ToolFileSystem &fileSystem, ProcessRunner &runner, std::stop_token stop) {
    // A missing renderer throws here, before the asset compiler is looked for; a missing compiler
    // only leaves actool empty.
    const QString ictool = locateIctool(fileSystem, runner, stop);
    const QString actool = joined(developerDirectory(runner, stop), QStringLiteral("usr/bin/actool"));
    return AppleTools{ictool, fileSystem.isExecutableFile(actool) ? std::optional(actool) : std::nullopt};
}

QString AppleTools::developerDirectory(ProcessRunner &runner, std::stop_token stop) {
    return selectedDeveloperDirectory(runner, stop)
        .value_or(QStringLiteral("/Applications/Xcode.app/Contents/Developer"));
}

std::optional<QString> AppleTools::selectedDeveloperDirectory(ProcessRunner &runner, std::stop_token stop) {
    ProcessResult result;
    try {
        result = runner.run(QStringLiteral("/usr/bin/xcode-select"), {QStringLiteral("-p")}, stop);
    } catch (const std::exception &) {
        // Any failure to ask only means there is no selected folder.
        return std::nullopt;
    }
    if (result.status != 0)
        return std::nullopt;
    // Decoded as written: QString::fromUtf8 would drop a U+FEFF that starts the folder's name.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // Trimming removes the newline after the printed path. Whether the folder exists is not
    // checked here; callers test the files they expect inside it.
    const QString folder = QString(utf8.decode(result.output)).trimmed();
    return folder.isEmpty() ? std::nullopt : std::optional(folder);
}

} // namespace vorla
