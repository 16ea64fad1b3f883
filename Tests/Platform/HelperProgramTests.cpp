#include "Platform/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vorla;

// The editor runs from the build (helper beside it) or installed as bin/vorla with its helper in lib/vorla; programs
// of the build tree fall back on the helpers the build made, and a program with no build folder looks in lib/vorla.
TEST(HelperProgram, IsFoundBesideTheExecutableOrInTheInstalledPrivateFolder) {
    // The build folder that this program was given, set again at the end.
    const QString buildFolder = HelperProgram::buildFolder();
    enum class Kind { executable, plainFile, folder };
    const struct {
        const char *name;
        std::vector<std::pair<QString, Kind>> entries; // relative to the prefix, whose executables are in bin/
        const char *expected;                          // relative to the prefix; null for the fallback
    } cases[] = {
        {"beside", {{"bin/vorla-draw", Kind::executable}}, "bin/vorla-draw"},
        {"installed", {{"lib/vorla/vorla-draw", Kind::executable}}, "lib/vorla/vorla-draw"},
        {"beside wins",
         {{"bin/vorla-draw", Kind::executable}, {"lib/vorla/vorla-draw", Kind::executable}},
         "bin/vorla-draw"},
        {"not executable", {{"lib/vorla/vorla-draw", Kind::plainFile}}, nullptr},
        {"a folder", {{"lib/vorla/vorla-draw", Kind::folder}}, nullptr},
        {"none", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        for (const auto &[relative, kind] : c.entries) {
            const QString path = prefix.filePath(relative);
            ASSERT_TRUE(QDir().mkpath(kind == Kind::folder ? path : QFileInfo(path).path()));
            if (kind == Kind::folder)
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner;
            ASSERT_TRUE(file.setPermissions(kind == Kind::executable ? readable | QFile::ExeOwner : readable));
        }
        const QString installed = prefix.filePath(QStringLiteral("lib/vorla/vorla-draw"));
        for (const QString &build : {QStringLiteral("/build/App"), QString()}) {
            SCOPED_TRACE(build.isEmpty() ? "no build folder" : "a build folder");
            HelperProgram::setBuildFolder(build);
            const QString found =
                HelperProgram::path(QStringLiteral("vorla-draw"), prefix.filePath(QStringLiteral("bin")));
            const QString expected = c.expected         ? prefix.filePath(QLatin1String(c.expected))
                                     : !build.isEmpty() ? QStringLiteral("/build/App/vorla-draw")
                                                        : installed;
            EXPECT_EQ(found.toStdString(), expected.toStdString());
        }
    }
    HelperProgram::setBuildFolder(buildFolder);
}
