#pragma once

#include "Platform/DiskWork.h"

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

#include <chrono>
#include <optional>

namespace vorla {

// How the window waits for disk work it needs an answer from before it goes on: a moment at most, keys and clicks
// waiting for the answer or for the word that there is none, drawing going on.
class BoundedWait {
public:
    BoundedWait() = delete;

    // What the work gave, waited for at most `bound`: none when it has not ended by then, or failed (the future then
    // tells which).
    template <typename T>
    static std::optional<T> of(QFuture<DiskWork::Outcome<T>> work, std::chrono::milliseconds bound) {
        QFutureWatcher<DiskWork::Outcome<T>> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(work);
        QTimer::singleShot(bound, &loop, &QEventLoop::quit);
        if (!work.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!work.isFinished())
            return std::nullopt;
        return work.result().value;
    }
};

} // namespace vorla
