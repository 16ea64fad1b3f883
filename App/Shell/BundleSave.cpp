#include "App/Shell/BundleSave.h"

#include "App/Shell/IconFileDocument.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace vorla {

BundleSave::BundleSave(Snapshot snapshot, SaveChecks::Rules checks, Decision decision, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_checks(std::move(checks)), m_decision(std::move(decision)) {
    connect(&m_writing, &QFutureWatcherBase::finished, this, &BundleSave::replied);
}

// The watcher lets go of its future; a worker still at the disk finishes into a future nobody reads.
BundleSave::~BundleSave() = default;

void BundleSave::start() {
    request();
}

void BundleSave::request() {
    m_requested = true;
    // No thread to be had fails the save, nothing asked of the disk.
    m_writing.setFuture(DiskWork::run(
        [editor = m_snapshot.editor, location = m_snapshot.location, previous = m_snapshot.previous,
         checks = m_checks] { return IconFileDocument::writeChecked(editor, location, previous, checks); }));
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
    if (!m_ending && m_requested && !m_deciding && m_writing.future().isFinished()) {
        const DiskWork::Outcome<TreeWriter::Checked> outcome = m_writing.future().result();
        if (outcome.failure || outcome.value->written)
            replied();
    }
    return m_ending.has_value();
}

void BundleSave::replied() {
    // Settled already, before its end was delivered.
    if (m_ending)
        return;
    DiskWork::Outcome<TreeWriter::Checked> outcome = m_writing.future().result();
    if (outcome.failure) {
        m_failure = outcome.failure;
        end(Ending::failed);
        return;
    }
    m_findings = std::move(outcome.value->findings);
    if (outcome.value->written) {
        m_written = std::move(outcome.value->written);
        end(Ending::written);
        return;
    }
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
    if (!m_findings->changedOutside) {
        end(Ending::stopped);
        return;
    }
    // Asked again as a whole, the place too: the disk there may have changed while the user answered.
    m_checks.known.reset();
    m_checks.kept.reset();
    emit diskWorkStarted();
    request();
}

void BundleSave::end(Ending ending) {
    m_ending = ending;
    emit ended();
}

} // namespace vorla
