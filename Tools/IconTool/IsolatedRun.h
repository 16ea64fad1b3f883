#pragma once

#include <chrono>
#include <functional>

namespace vorla {

// Runs the tool's work in a forked copy of the tool, so that a drawing which crashes librsvg or cairo, or passes its
// DrawingTimeLimit, still ends the run with a non-zero status and one line on standard error: never a core dump or
// librsvg's dying words. Forking costs far less than starting a helper and draws the very same pixels. The copy is
// killed with the tool; a termination signal sent to the tool alone reaches the copy first, so that it removes what
// it was writing. Call before any other thread exists.
class IsolatedRun {
public:
    // The status the tool exits with: the work's own, with its standard error passed on, or 1 when the copy died.
    static int run(const std::function<int()> &work);

    // Called by the work as a drawing starts under a DrawingTimeLimit of `limit`, so that the tool names the limit
    // that the copy passed. Does nothing outside a run's copy.
    static void tellTimeLimit(std::chrono::milliseconds limit);
};

} // namespace vorla
