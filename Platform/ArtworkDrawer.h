#pragma once

#include "Platform/ArtworkDrawingProtocol.h"
#include "Platform/ChildProcessRegistry.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <sys/types.h>
#include <vector>

namespace vorla {

// Draws artwork in helper processes (the vorla-draw executable), so that artwork which crashes, aborts or stalls
// librsvg costs one image, never the calling process. Helpers are started on demand and reused; one that dies,
// fails or passes the time limit is killed, and one that has served its share of requests or grown past its memory
// share is retired, since libxml2 leaks a little memory on every parse of some artwork. Either way its successor
// is started at once, so that the next request finds it up.
//
// Thread-safe: each calling thread has a helper to itself for its request, up to `helperCount` at once; further
// callers wait for one to come free. Blocking: call from worker threads only. Requests still running when the
// drawer is destroyed are not allowed.
class ArtworkDrawer {
public:
    struct Limits {
        // The processor time a drawing may use: past it, the helper ends itself and the request gives no image.
        std::chrono::milliseconds timeLimit;
        int requestsPerHelper;
        qint64 residentBytesPerHelper;
        int helperCount;
    };

    // Real artwork draws in well under a second of processor time even at the largest export size (10240 pixels
    // square); four seconds leave room for a slow machine while a stalling artwork holds a layer's image back only
    // briefly. Processor time, so that cores busy with other work make a drawing slower, never a failure.
    static constexpr std::chrono::milliseconds standardTimeLimit{4000};
    // Only for a helper that stops without using the processor: one that has not started within this wall-clock
    // time, or has not answered a request and used no processor time over it, is taken for broken and killed.
    // Starting is loading its libraries, which only a machine under heavy load makes slow; a drawing ends by its own
    // limits long before.
    static constexpr std::chrono::milliseconds backstop{75'000};
    // As many helpers as the drawing pools have threads, at most four: each holds librsvg's fonts and caches.
    static Limits standardLimits();

    // Helpers are recorded in `registry`; once it has ended, none starts and every request gives no image.
    ArtworkDrawer(QString helperPath, Limits limits,
                  ChildProcessRegistry &registry = ChildProcessRegistry::application());
    ~ArtworkDrawer();
    ArtworkDrawer(const ArtworkDrawer &) = delete;
    ArtworkDrawer &operator=(const ArtworkDrawer &) = delete;

    // The drawn artwork; null when the helper could not draw it, crashed, was killed, passed the time limit or could
    // not be started, and when `stop` was requested.
    QImage draw(const ArtworkDrawingProtocol::Request &request, std::stop_token stop = {});

    // The artwork's own size, measured by a helper; none when it has no size or the helper failed as for draw.
    std::optional<QSizeF> measure(const QByteArray &bytes, std::stop_token stop = {});

    // Starts helpers up to the helper count and waits until they are up, so that the next requests find them
    // ready. Blocking, like draw.
    void prestart();

    // Called on the requesting thread once a request has been handed to its helper, with the helper's process id.
    void setRequestSentObserver(std::function<void(pid_t)> observer);

private:
    class Helper;

    // The helper's reply, or none when it failed, was stopped or could not be started.
    std::optional<ArtworkDrawingProtocol::Reply> exchange(const ArtworkDrawingProtocol::Request &request,
                                                          std::stop_token stop);
    std::unique_ptr<Helper> takeHelper(int stopFd);
    void giveBack(std::unique_ptr<Helper> helper);

    QString m_helperPath;
    Limits m_limits;
    ChildProcessRegistry &m_registry;
    std::function<void(pid_t)> m_requestSentObserver;
    std::mutex m_mutex;
    std::condition_variable m_helperFreed;
    std::vector<std::unique_ptr<Helper>> m_idleHelpers;
    int m_busyHelperCount = 0;
};

} // namespace vorla
