#pragma once

class QThreadPool;

namespace vorla {

// The editor's own threads for work in the background. Qt 6.4 splits a smooth, clipped or translucent fill across
// Qt's global pool and the painting thread waits for the parts: that pool is Qt's, and work that takes seconds or
// waits for a tool never runs there, or a frame would wait for it. Each pool is made on first use and ends with the
// application object, which waits for the work under way (tool runs are ended as the application quits). Work that
// asks a disk runs on DiskWork instead, whose threads nothing waits for.
class WorkPool {
public:
    WorkPool() = delete;

    // Work that keeps a core busy while it runs (decoding, encoding, rasterizing, measuring): a thread a core, since
    // more would only slow each one down.
    static QThreadPool &computing();
    // Work that waits for a tool's process (renders, the tool's search): its threads mostly sleep, and there are
    // enough of them for every render the editor keeps in flight at once, so that thumbnails never hold up the
    // canvas's glass.
    static QThreadPool &tools();
};

} // namespace vorla
