#pragma once

#include "Rendering/AppleTools.h"
#include "Rendering/ProcessRunner.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

namespace vorla::test {

// Where the fake file system has the renderer tool, when it has one.
inline const QString installedTool = QStringLiteral("/Applications/Icon Composer.app/Contents/Executables/ictool");

// A temporary folder of the test run's own for the services' scratch folders: the services clear abandoned ones from
// theirs when they start, which must never reach into the shared temporary folder.
inline QString privateTemporaryFolder() {
    static const QTemporaryDir folder;
    return folder.path();
}

// A machine with or without the renderer tool at its usual place, and nothing else.
class FakeFileSystem final : public ToolFileSystem {
public:
    explicit FakeFileSystem(bool installed) : m_installed(installed) {}
    QString homeDirectory() const override { return QStringLiteral("/home/nobody"); }
    bool isExecutableFile(const QString &path) const override { return m_installed && path == installedTool; }
    QString applicationDirectory() const override { return QStringLiteral("/nowhere/bin"); }

private:
    bool m_installed;
};

// Answers the version query and fails every other run; remembers what it ran.
class FakeRunner final : public ProcessRunner {
public:
    ProcessResult run(const QString &executable, const QStringList &arguments, std::stop_token) override {
        const QMutexLocker lock(&m_mutex);
        m_runs.append(executable + u' ' + arguments.join(u' '));
        if (arguments == QStringList{QStringLiteral("--version")})
            return {0, R"({"short-bundle-version" : "1.0", "bundle-version" : "7"})", {}};
        return {1, {}, {}};
    }
    QStringList runs() {
        const QMutexLocker lock(&m_mutex);
        return m_runs;
    }

private:
    QMutex m_mutex;
    QStringList m_runs;
};

} // namespace vorla::test
