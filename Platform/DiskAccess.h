#pragma once

#include <atomic>

namespace vorla {

// Where the editor asks a disk about a path: every such entry point of Platform (a status, a listing, a walk, a read, a
// write, a move, a volume) says so here as it begins. Nothing on the window's thread may ask a disk, since any disk may
// stop answering (a share whose server went away, a dying stick) and the window with it; a test program puts a watch
// in place that fails a test for each question its window's code asks on that thread. Without a watch, saying so
// costs one load.
class DiskAccess {
public:
    // Told of each question as it begins, on the thread that asks it; `question` names the entry point.
    using Watch = void (*)(const char *question);

    static void asking(const char *question) {
        if (const Watch watch = s_watch.load(std::memory_order_relaxed))
            watch(question);
    }
    // Puts `watch` in place, process-wide, and gives the one it replaced; none watches nothing. For tests.
    static Watch replaceWatch(Watch watch) { return s_watch.exchange(watch); }

private:
    static inline std::atomic<Watch> s_watch = nullptr;
};

} // namespace vorla
