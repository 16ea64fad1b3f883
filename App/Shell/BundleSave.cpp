#include "App/Shell/BundleSave.h"

#include "App/Shell/IconFileDocument.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace vorla {

BundleSave::BundleSave(Snapshot snapshot, Checks checks, Decision decision, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_checks(std::move(checks)), m_decision(std::move(decision)) {
    connect(&m_checking, &QFutureWatcherBase::finished, this, &BundleSave::checked);
    connect(&m_writing, &QFutureWatcherBase::finished, this, &BundleSave::wrote);
}

// The watchers let go of their futures; a worker still at the disk finishes into a future nobody reads.
BundleSave::~BundleSave() = default;

void BundleSave::start() {
    // No thread to be had fails the checks, nothing asked of the disk.
    m_checking.setFuture(DiskWork::run(m_checks));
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

bool BundleSave::settle() {
    if (!m_ending && m_writeStarted && m_writing.future().isFinished())
        wrote();
    return m_ending.has_value();
}

void BundleSave::checked() {
    DiskWork::Outcome<Findings> outcome = m_checking.result();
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
    m_writeStarted = true;
    m_writing.setFuture(DiskWork::run(
        [editor = m_snapshot.editor, location = m_findings->spelledOnDisk.value_or(m_snapshot.location),
         previous = m_snapshot.previous] {
            return IconFileDocument::write(editor, location, previous);
        }));
}

void BundleSave::wrote() {
    // Settled already, before its end was delivered.
    if (m_ending)
        return;
    DiskWork::Outcome<FileTreeFingerprint> outcome = m_writing.future().result();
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
