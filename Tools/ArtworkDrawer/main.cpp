// The artwork drawing helper: says it is up with one byte, then draws the SVG artwork of each request on its
// standard input and writes the reply to its standard output, until the input ends. It runs as a process of its
// own because librsvg and cairo can abort or crash on hostile artwork, which would otherwise end the editor with
// its unsaved edits.

#include "Platform/ArtworkDrawingProtocol.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace vorla;

namespace {

bool readExactly(char *buffer, qsizetype count) {
    while (count > 0) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size_t(count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        count -= got;
    }
    return true;
}

bool writeAll(const char *bytes, qsizetype count) {
    while (count > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

qint64 residentBytes() {
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lld %lld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

// Usage: vorla-draw [--time-limit SECONDS]. Past the limit a drawing ends the helper by itself, so that a helper
// whose client has gone away does not keep drawing.
unsigned timeLimitSeconds(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--time-limit")
        return QByteArray(argv[2]).toUInt();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const unsigned limit = timeLimitSeconds(argc, argv);
    if (!writeAll(&ArtworkDrawingProtocol::readyMark, 1))
        return 1;
    while (const auto request = ArtworkDrawingProtocol::readRequest(readExactly)) {
        ::alarm(limit);
        const QImage image = ArtworkDrawingProtocol::drawn(*request);
        ::alarm(0);
        const QByteArray header = ArtworkDrawingProtocol::replyHeader(image, residentBytes());
        if (!writeAll(header.constData(), header.size()) ||
            (!image.isNull() && !writeAll(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())))
            return 1;
    }
    return 0;
}
