#pragma once

#include "Platform/StagingCopies.h"

#include <utility>

namespace vorla::test {

// Puts other steps in place of the ones every save takes while it lives; starts from the current ones, so that a
// test replaces only the steps it names.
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
    }

private:
    StagingCopies::Steps m_steps;
    std::optional<StagingCopies::Steps> m_previous;
};

} // namespace vorla::test
