/*
 * Finds a helper executable by name: beside the running program, then in the installed folder,
 * then in a build folder set beforehand.
 */
#include "Platform/HelperProgram.h"

#include <QDir>
#include <QFileInfo>

namespace vorla {
namespace {

QString &theBuildFolder() {
    static QString folder;
    return folder;
}

bool isExecutableFile(const QString &path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

} // namespace

QString HelperProgram::path(const QString &name) {
    return path(name, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString HelperProgram::path(const QString &name, const QString &executableFolder) {
    // From "/usr/bin", the helper "x" is looked for as "/usr/bin/x", then as "/usr/lib/vorla/x".
    const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../lib/vorla/") + name);
    for (const QString &candidate : {QDir::cleanPath(executableFolder + u'/' + name), installed}) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    // Not checked for existence: when nothing was found, the caller still gets a full path, whose
    // start then fails.
    return theBuildFolder().isEmpty() ? installed : QDir::cleanPath(theBuildFolder() + u'/' + name);
}

void HelperProgram::setBuildFolder(const QString &folder) {
    theBuildFolder() = folder;
}

QString HelperProgram::buildFolder() {
    return theBuildFolder();
}

} // namespace vorla
