#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace vorla {

// Hands a background result to an object on its own thread. Unlike QFuture::then with a context, the result
// always arrives from the event loop (never inside the call that asked for it, even when the work is already
// done) and never after the receiver is gone: the watcher dies with it.
class QueuedResult {
public:
    template <typename T, typename Apply>
    static void deliver(QObject *receiver, const QFuture<T> &future, Apply apply) {
        auto *watcher = new QFutureWatcher<T>(receiver);
        QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                         [watcher, apply = std::move(apply)]() mutable {
                             watcher->deleteLater();
                             if (watcher->future().resultCount() > 0)
                                 apply(watcher->future().result());
                         });
        watcher->setFuture(future);
    }
};

} // namespace vorla
