#pragma once

#include <QByteArray>

#include <cstddef>
#include <sys/types.h>

namespace vorla {

// A file's bytes read and written a piece a call. A kernel built without preemption copies all of one call's bytes
// before another thread may run on that core: a tool at the lowest priority reading a 47 MB picture in one call held
// a core of a two-core machine for a fifth of a second, and the window's thread, woken meanwhile, waited for it.
class FilePieces {
public:
    FilePieces() = delete;

    // The most bytes one call asks the kernel to copy: a few milliseconds of copying on a slow machine.
    static constexpr size_t pieceBytes = size_t(1) << 20;

    // One read(2) of at most a piece, with read(2)'s result and errno.
    static ssize_t read(int descriptor, char *into, size_t count);

    // Writes all the bytes, a piece a call, going on after EINTR: 0, or the errno of the write that failed (EIO for
    // one that took no byte).
    static int writeAll(int descriptor, const QByteArray &bytes);
};

} // namespace vorla
