#include "App/Shell/BundleSave.h"

#include "App/Shell/IconFileDocument.h"

#include <QEventLoop>
#include <QPromise>
#include <QTimer>

#include <system_error>
#include <thread>
#include <utility>

namespace vorla {

// A thread of its own for each piece of work, never joined: a disk that never answers keeps that thread, and the process
// can still end. Not the global pool, which the application waits for as it quits. A thread made here acts with the
// file rights of the thread that made it.
template <typename T>
QFuture<BundleSave::Outcome<T>> BundleSave::onWorker(std::function<T()> work) {
    QPromise<Outcome<T>> promise;
    QFuture<Outcome<T>> future = promise.future();
    promise.start();
    std::thread([promise = std::move(promise), work = std::move(work)]() mutable {
        Outcome<T> outcome;
        try {
            outcome.value = work();
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        promise.addResult(std::move(outcome));
        promise.finish();
    }).detach();
    return future;
}

BundleSave::BundleSave(Snapshot snapshot, Checks checks, Decision decision, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_checks(std::move(checks)), m_decision(std::move(decision)) {
    connect(&m_checking, &QFutureWatcherBase::finished, this, &BundleSave::checked);
    connect(&m_writing, &QFutureWatcherBase::finished, this, &BundleSave::wrote);
}

// The watchers let go of their futures; a worker still at the disk finishes into a future nobody reads.
BundleSave::~BundleSave() = default;

void BundleSave::start() {
    try {
        m_checking.setFuture(onWorker<Findings>(m_checks));
    } catch (const std::system_error &) {
        // No thread to be had: nothing was asked of the disk.
        m_failure = std::current_exception();
        end(Ending::failed);
    }
}

bool BundleSave::wait(std::chrono::milliseconds bound) {
    if (m_ending)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(this, &BundleSave::ended, &loop, &QEventLoop::quit);
    connect(this, &BundleSave::diskWorkStarted, &timer, [&timer, bound] { timer.start(bound); });
    connect(&timer, &QTimer::timeout, &loop, [&] {
        // The user takes the time they need to answer.
        if (m_deciding)
            timer.start(bound);
        else
            loop.quit();
    });
    timer.start(bound);
    // Keys and clicks wait for the answer, or for the notice that there is none yet; drawing goes on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_ending.has_value();
}

void BundleSave::checked() {
    Outcome<Findings> outcome = m_checking.result();
    if (outcome.failure) {
        m_failure = outcome.failure;
        end(Ending::failed);
        return;
    }
    m_findings = std::move(outcome.value);
    m_deciding = true;
    const Next next = m_decision(*m_findings);
    m_deciding = false;
    switch (next) {
    case Next::stop:
        end(Ending::stopped);
        return;
    case Next::saveAs:
        end(Ending::saveAs);
        return;
    case Next::revert:
        end(Ending::revert);
        return;
    case Next::write:
        break;
    }
    emit diskWorkStarted();
    try {
        m_writing.setFuture(onWorker<FileTreeFingerprint>(
            [editor = m_snapshot.editor, location = m_snapshot.location, previous = m_snapshot.previous] {
                return IconFileDocument::write(editor, location, previous);
            }));
    } catch (const std::system_error &) {
        m_failure = std::current_exception();
        end(Ending::failed);
    }
}

void BundleSave::wrote() {
    Outcome<FileTreeFingerprint> outcome = m_writing.result();
    if (outcome.failure) {
        m_failure = outcome.failure;
        end(Ending::failed);
        return;
    }
    m_written = std::move(outcome.value);
    end(Ending::written);
}

void BundleSave::end(Ending ending) {
    m_ending = ending;
    emit ended();
}

} // namespace vorla
