#pragma once

#include "Platform/ChildProcessRegistry.h"
#include "Rendering/ProcessRunner.h"

#include <chrono>

namespace vorla {

// Runs real child processes: standard input from the null device, both outputs drained while the child runs,
// the child and everything it starts in a process group of their own. Cancelling sends SIGTERM to that group
// and SIGKILL when the child is still there `terminateGrace` later, so a tool that ignores SIGTERM cannot hold
// a render for ever; a run that makes no progress over its time limit (the child and everything it started use no
// processor time) is ended the same way and returns the status it ended with. Each child is recorded in a registry,
// which ends it when the application quits, and is killed by the kernel when the thread that runs it dies (with the
// whole process, say).
class SystemProcessRunner final : public ProcessRunner {
public:
    enum class QualityOfService {
        userInitiated,
        // Background work the user is not waiting on: the child runs under the batch scheduling policy.
        utility,
    };

    static constexpr std::chrono::milliseconds terminateGrace{2000};
    // Output beyond this many bytes per stream is read and dropped, so a flooding tool cannot exhaust memory.
    static constexpr qsizetype outputLimit = qsizetype(32) * 1024 * 1024;

    // A backstop for a tool that stops without ending, not a bound on its work: the renderer limits each drawing by
    // the processor time it uses, and a run on cores that other work keeps busy may take minutes, making progress.
    static constexpr std::chrono::milliseconds standardTimeLimit{60'000};

    explicit SystemProcessRunner(QualityOfService qualityOfService,
                                 std::chrono::milliseconds timeLimit = standardTimeLimit,
                                 ChildProcessRegistry *registry = &ChildProcessRegistry::application());

    QualityOfService qualityOfService() const { return m_qualityOfService; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    ProcessResult run(const QString &executable, const QStringList &arguments, std::stop_token stop) override;
    ProcessResult runWithEnvironment(const QString &executable, const QStringList &arguments,
                                     const QStringList &environment, std::stop_token stop) override;

private:
    QualityOfService m_qualityOfService;
    std::chrono::milliseconds m_timeLimit;
    ChildProcessRegistry *m_registry;
};

} // namespace vorla
