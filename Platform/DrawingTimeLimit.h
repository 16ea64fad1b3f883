#pragma once

#include <chrono>
#include <optional>

namespace vorla {

// While it lives, the process ends by SIGPROF once the drawing has used the time limit of processor time, counted
// over all of the process's threads: librsvg and cairo can stall for minutes on hostile artwork and cannot be
// interrupted otherwise. Processor time, not the wall clock, so that a machine whose cores are busy with other work
// makes a drawing slower, never a failure. A drawing that stops without using the processor (it waits for something
// that never comes) ends by SIGALRM at the backstop: a period of the wall clock, far longer, over which it made no
// progress. For the processes that draw artwork and nothing else (the renderer tool's drawing copy, the editor's
// drawing helper): it takes the process's SIGPROF and SIGALRM while it lives, and their parents tell each end by its
// signal. Work bounded by its size, such as decoding and scaling a picture, takes no limit of processor time, since a
// large picture is only slow, and keeps the backstop alone.
class DrawingTimeLimit {
public:
    // Real artwork draws in well under a second of processor time at the largest size.
    static constexpr std::chrono::milliseconds standard{4000};
    // The wall-clock period over which a drawing that makes no progress at all is taken for stopped.
    static constexpr std::chrono::milliseconds backstop{60'000};

    // None: the backstop alone.
    explicit DrawingTimeLimit(std::optional<std::chrono::milliseconds> limit);
    ~DrawingTimeLimit();
    DrawingTimeLimit(const DrawingTimeLimit &) = delete;
    DrawingTimeLimit &operator=(const DrawingTimeLimit &) = delete;
};

} // namespace vorla
