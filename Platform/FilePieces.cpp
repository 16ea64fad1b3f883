/*
 * Caps each kernel copy at one piece: read makes a single call and leaves looping to its caller,
 * while writeAll loops until every byte is taken.
 */
#include "Platform/FilePieces.h"

#include "Platform/DiskProgress.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace vorla {

ssize_t FilePieces::read(int descriptor, char *into, size_t count) {
    const ssize_t read = ::read(descriptor, into, std::min(count, pieceBytes));
    DiskProgress::step();
    return read;
}

int FilePieces::writeAll(int descriptor, const QByteArray &bytes) {
    const char *data = bytes.constData();
    size_t remaining = size_t(bytes.size());
    while (remaining > 0) {
        const ssize_t count = ::write(descriptor, data, std::min(remaining, pieceBytes));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        // A count of zero moves neither data nor remaining, so going on could loop for ever.
        if (count == 0)
            return EIO;
        data += count;
        remaining -= size_t(count);
    }
    return 0;
}

} // namespace vorla
