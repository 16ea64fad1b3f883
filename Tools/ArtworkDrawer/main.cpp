// The artwork drawing helper: says it is up with one byte, then draws the SVG artwork of each request on its
// standard input (or measures it) and writes the reply to its standard output, until the input ends. It runs as a
// process of its own because librsvg and cairo can abort or crash on hostile artwork, which would otherwise end the
// editor with its unsaved edits.

#include "Platform/ArtworkDrawingProtocol.h"
#include "Platform/DrawingTimeLimit.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <thread>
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

// Usage: vorla-draw [--time-limit MILLISECONDS]. A drawing that uses more processor time than that ends the helper
// (DrawingTimeLimit), and its client, seeing it gone, gives no image; without the option drawings are not limited.
std::optional<std::chrono::milliseconds> timeLimit(int argc, char **argv) {
    bool valid = false;
    const qint64 milliseconds =
        argc == 3 && QByteArray(argv[1]) == "--time-limit" ? QByteArray(argv[2]).toLongLong(&valid) : 0;
    if (!valid || milliseconds <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

// librsvg, cairo and the font machinery set themselves up on their first drawing. Done before the helper says it is
// up, that is not counted against the time limit of a request, and the first request costs about what later ones do.
void warmUp() {
    const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
<linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
<path fill-rule="evenodd" clip-rule="evenodd" fill="url(#g)" d="M0 0H64V64H0ZM8 8C20 40 40 20 56 56H8Z"/>
<text y="40" font-size="32">A</text></svg>)svg";
    ArtworkDrawingProtocol::drawn({ArtworkDrawingProtocol::Kind::stretched, QSize(256, 256), {}, svg});
}

// The client closing its end of the socket means it is gone, killed perhaps: whatever is being drawn is no longer
// wanted. A drawing can stall for seconds, so a thread of its own watches for that while the main one draws.
void endWithTheClient() {
    std::thread([] {
        pollfd socket{STDIN_FILENO, POLLRDHUP, 0};
        while (::poll(&socket, 1, -1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }).detach();
}

// Runs `work` under the time limit, if any.
template <typename Work> auto limited(const std::optional<std::chrono::milliseconds> &limit, Work work) {
    std::optional<DrawingTimeLimit> running;
    if (limit)
        running.emplace(*limit);
    return work();
}

} // namespace

int main(int argc, char **argv) {
    const std::optional<std::chrono::milliseconds> limit = timeLimit(argc, argv);
    endWithTheClient();
    warmUp();
    if (!writeAll(&ArtworkDrawingProtocol::readyMark, 1))
        return 1;
    while (const auto request = ArtworkDrawingProtocol::readRequest(readExactly)) {
        if (request->kind == ArtworkDrawingProtocol::Kind::measure) {
            const auto size = limited(limit, [&] { return ArtworkDrawingProtocol::measured(*request); });
            const QByteArray header = ArtworkDrawingProtocol::measureReplyHeader(size, residentBytes());
            if (!writeAll(header.constData(), header.size()))
                return 1;
            continue;
        }
        const QImage image = limited(limit, [&] { return ArtworkDrawingProtocol::drawn(*request); });
        const QByteArray header = ArtworkDrawingProtocol::replyHeader(image, residentBytes());
        if (!writeAll(header.constData(), header.size()) ||
            (!image.isNull() && !writeAll(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())))
            return 1;
    }
    return 0;
}
