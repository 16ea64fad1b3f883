#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace vorla::test {

// A throw-away folder holding small shell scripts that stand in for real tools.
class ScriptedTool {
public:
    ScriptedTool();

    QString folder() const { return m_folder.path(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Writes an executable "/bin/sh" script with the given body and returns its path.
    QString write(const QString &name, const QString &body) const;

    // Whether a process with the given id still runs (a zombie or a missing one does not).
    static bool isRunning(pid_t pid);
    // Waits until no process of the list runs, for at most a few seconds; true when none does.
    static bool waitUntilGone(const QList<pid_t> &pids);
    // Waits until the file exists, for at most a few seconds.
    static bool waitForFile(const QString &path);
    // Waits until the file has at least `count` lines, for at most a few seconds.
    static bool waitForLines(const QString &path, int count);
    static QList<pid_t> readPids(const QString &path);

private:
    QTemporaryDir m_folder;
};

} // namespace vorla::test
