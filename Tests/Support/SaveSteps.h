#pragma once

#include "Platform/FileWrapper.h"
#include "Platform/StagingCopies.h"
#include "Support/WritesInThisProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace vorla::test {

// Puts other steps in place of the ones every save takes while it lives; starts from the current ones, so that a
// test replaces only the steps it names. Once they are in place, saves are written in this process, where they reach
// them.
class SaveSteps {
public:
    SaveSteps() : m_steps(StagingCopies::steps()) {}
    ~SaveSteps() {
        if (m_previous)
            StagingCopies::replaceSteps(std::move(*m_previous));
    }
    SaveSteps(const SaveSteps &) = delete;
    SaveSteps &operator=(const SaveSteps &) = delete;

    StagingCopies::Steps &steps() { return m_steps; }
    // From now on, every save takes steps().
    void apply() {
        StagingCopies::Steps previous = StagingCopies::replaceSteps(m_steps);
        if (!m_previous)
            m_previous = std::move(previous);
        if (!m_writesHere)
            m_writesHere.emplace();
    }

private:
    StagingCopies::Steps m_steps;
    std::optional<StagingCopies::Steps> m_previous;
    std::optional<WritesInThisProcess> m_writesHere;
};

// Runs `save` in a child process, and expects the child to end by `signal` partway through.
inline void interrupted(const std::function<void()> &save, int signal) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            save();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the save was not interrupted";
}

// Saves `tree` at `destination` in a child process, after `prepare` ran there, and expects the child to end by
// `signal` partway through.
inline void interruptedSave(const FileWrapper &tree, const QString &destination, const std::function<void()> &prepare,
                            int signal) {
    interrupted(
        [&] {
            prepare();
            tree.write(destination);
        },
        signal);
}

// Where a save on a file system without an exchange is killed.
enum class SaveKill { atTheExchange, betweenTheRenames, onceInPlace };

// Saves `tree` at `destination` in a child process as on a file system without an atomic exchange (it fails with
// EINVAL, as on FAT or an SMB share), killed with SIGKILL at `kill`.
inline void killedSaveWithoutExchange(const FileWrapper &tree, const QString &destination, SaveKill kill) {
    interruptedSave(
        tree, destination,
        [kill] {
            // Lives until the child ends.
            static SaveSteps steps;
            const StagingCopies::Steps original = steps.steps();
            steps.steps().exchange = [kill](int, const QByteArray &, const QByteArray &) {
                if (kill == SaveKill::atTheExchange)
                    ::raise(SIGKILL);
                return EINVAL;
            };
            steps.steps().rename = [kill, original, renames = 0](int folder, const QByteArray &from,
                                                                 const QByteArray &to) mutable {
                if (kill == SaveKill::betweenTheRenames && ++renames == 2)
                    ::raise(SIGKILL);
                return original.rename(folder, from, to);
            };
            steps.steps().placed = [kill] {
                if (kill == SaveKill::onceInPlace)
                    ::raise(SIGKILL);
            };
            steps.apply();
        },
        SIGKILL);
}

} // namespace vorla::test
