#pragma once

#include "Platform/Error.h"
#include "Rendering/ProcessResult.h"

#include <QString>
#include <QStringList>

#include <stop_token>

namespace vorla {

// The child could not be started at all (missing file, not executable, no permission).
class ProcessLaunchError : public Error {
public:
    ProcessLaunchError(int errorNumber, const QString &text) : Error(text), m_errorNumber(errorNumber) {}
    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

// The one way the rendering engine starts a child process, so that tests can put a fake in its place.
// Implementations must allow several runs at once from different threads.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs the executable with each argument handed over unchanged (no shell) and returns whatever status it
    // ends with; a non-zero status is not a failure. Blocks the calling thread. Throws CancellationError when
    // `stop` is requested before or during the run (the child is ended), ProcessLaunchError when it cannot
    // start.
    virtual ProcessResult run(const QString &executable, const QStringList &arguments, std::stop_token stop) = 0;

    // As run(), the child's environment holding `environment` ("NAME=value" each) over the application's own: a way
    // to tell a tool what no file it reads may say. A runner that starts no real process has no environment to give
    // and runs as run() does.
    virtual ProcessResult runWithEnvironment(const QString &executable, const QStringList &arguments,
                                             const QStringList &environment, std::stop_token stop) {
        Q_UNUSED(environment);
        return run(executable, arguments, stop);
    }
};

} // namespace vorla
