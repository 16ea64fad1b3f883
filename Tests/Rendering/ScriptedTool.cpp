/*
 * Writes small shell scripts into a temporary folder and lets a test follow the processes they
 * start. Scripts report through files, such as lists of process ids, which are polled until they
 * appear or fill up. The waits share one loop and one time limit, and answer false when it runs
 * out.
 */
#include "ScriptedTool.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>

namespace vorla::test {

namespace {

// Long enough for a loaded machine; the waits end as soon as their condition holds.
constexpr auto patience = std::chrono::seconds(10);

// Tests the condition before the deadline, so one that already holds returns without sleeping. The
// steady clock is unaffected by changes to the system time.
template <typename Condition> bool waitFor(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

ScriptedTool::ScriptedTool() {}

QString ScriptedTool::write(const QString &name, const QString &body) const {
    const QString scriptPath = path(name);
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(scriptPath));
    file.write("#!/bin/sh\n");
    file.write(body.toUtf8());
    file.write("\n");
    // Closed before anyone runs it, since Linux refuses to execute a file that is open for
    // writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return scriptPath;
}

bool ScriptedTool::isRunning(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may itself contain ")". In "12 (a) b) S 1" the
    // last one is followed by a space and then the state, "S".
    const qsizetype end = text.lastIndexOf(')');
    if (end < 0 || end + 2 >= text.size())
        return false;
    const char state = text.at(end + 2);
    return state != 'Z' && state != 'X';
}

bool ScriptedTool::waitUntilGone(const QList<pid_t> &pids) {
    return waitFor([&] { return std::none_of(pids.begin(), pids.end(), isRunning); });
}

bool ScriptedTool::waitForFile(const QString &filePath) {
    return waitFor([&] { return QFileInfo::exists(filePath); });
}

bool ScriptedTool::waitForLines(const QString &filePath, int count) {
    return waitFor([&] {
        QFile file(filePath);
        // Counts line ends, so a last line still being written is not counted.
        return file.open(QIODevice::ReadOnly) && file.readAll().count('\n') >= count;
    });
}

QList<pid_t> ScriptedTool::readPids(const QString &filePath) {
    QFile file(filePath);
    QList<pid_t> pids;
    if (!file.open(QIODevice::ReadOnly))
        return pids;
    for (const QByteArray &line : file.readAll().split('\n')) {
        bool ok = false;
        // The empty piece after the final line end fails to parse and is skipped.
        const int pid = line.trimmed().toInt(&ok);
        if (ok)
            pids.append(pid);
    }
    return pids;
}

} // namespace vorla::test
