#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace vorla::test {

// Runs the event loop until the future is finished, so that results queued to the GUI thread arrive.
template <typename T> QFuture<T> waitFor(QFuture<T> future) {
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!watcher.isFinished())
        loop.exec();
    return future;
}

// Runs the event loop until the object emits the signal once.
template <typename Object, typename Signal> void waitForSignal(const Object *object, Signal signal) {
    QEventLoop loop;
    QObject::connect(object, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace vorla::test
