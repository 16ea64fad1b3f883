#include "Support/TestPaths.h"

#include <QFileInfo>

// The folders are compiled into this file alone: every other test file compiles the same in any clone, so the
// compiler cache reuses it from a build of the same code elsewhere.
namespace vorla::test {

QString fixturePath(const QString &relative) {
    return QStringLiteral(VORLA_TEST_FIXTURES_DIR "/") + relative;
}

QString realIconsPath(const QString &relative) {
    return QStringLiteral(VORLA_REAL_ICONS_DIR "/") + relative;
}

QString hostilePath(const QString &relative) {
    return QStringLiteral(VORLA_HOSTILE_DIR "/") + relative;
}

std::string missingSharedFixtures() {
    if (QFileInfo(realIconsPath()).isDir() && QFileInfo(hostilePath(QString())).isDir())
        return {};
    return "the shared fixtures are not at " +
           QFileInfo(QStringLiteral(VORLA_REAL_ICONS_DIR "/..")).absoluteFilePath().toStdString() +
           " (VORLA_FIXTURES names their folder)";
}

} // namespace vorla::test
