#pragma once

#include <chrono>

namespace vorla {

// While it lives, the process ends by SIGALRM once the time limit has passed: librsvg and cairo can stall for
// minutes on hostile artwork and cannot be interrupted otherwise. IsolatedRun turns that end into one line of error.
class DrawingTimeLimit {
public:
    // As the editor's drawing helper allows: real artwork draws in well under a second at the largest size.
    static constexpr std::chrono::milliseconds standard{4000};

    explicit DrawingTimeLimit(std::chrono::milliseconds limit);
    ~DrawingTimeLimit();
    DrawingTimeLimit(const DrawingTimeLimit &) = delete;
    DrawingTimeLimit &operator=(const DrawingTimeLimit &) = delete;
};

} // namespace vorla
