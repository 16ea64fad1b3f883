#include "App/Shell/BundleSave.h"

#include "App/Shell/IconFileDocument.h"

#include <QEventLoop>
#include <QTimer>

#include <system_error>
#include <utility>

namespace vorla {

BundleSave::BundleSave(Snapshot snapshot, SaveChecks::Rules checks, Decision decision, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_checks(std::move(checks)), m_decision(std::move(decision)) {
    connect(&m_writing, &QFutureWatcherBase::finished, this, &BundleSave::replied);
}

// The watcher lets go of its future; a worker still at the disk finishes into a future nobody reads.
BundleSave::~BundleSave() = default;

void BundleSave::follow(BundleSave &earlier) {
    m_earlier = &earlier;
    earlier.m_follower = this;
}

void BundleSave::start() {
    request();
}

void BundleSave::request() {
    m_requested = true;
    std::optional<std::pair<WriteTurn, WriteTurn::End>> turn;
    try {
        turn = WriteTurn::make();
    } catch (const std::system_error &) {
        // Without its turn the write could land before the one asked before it.
        m_failure = std::current_exception();
        end(Ending::failed);
        return;
    }
    // After the earlier save's write, which may not even have begun: its turn ends only as its helper (or its worker)
    // does. One that has ended has no turn left to follow.
    if (m_earlier && m_earlier->m_turnEnd) {
        turn->first.follow(std::move(*m_earlier->m_turnEnd));
        m_earlier->m_turnEnd.reset();
    } else if (m_unanswered) {
        turn->first.follow(std::move(*m_unanswered));
        m_unanswered.reset();
    }
    m_turnEnd = std::move(turn->second);
    m_waitingNote = turn->first.waitingNote();
    // No thread to be had fails the save, nothing asked of the disk.
    m_writing.setFuture(
        DiskWork::run([editor = m_snapshot.editor, location = m_snapshot.location, previous = m_snapshot.previous,
                       checks = m_checks, write = std::move(turn->first)]() mutable {
            return IconFileDocument::writeChecked(editor, location, previous, checks, std::move(write));
        }));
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
    if (m_earlier)
        m_earlier->settle();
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
    // Heard in the order the saves were asked, so that the document notes what each wrote in turn, and the user is
    // asked one question at a time.
    if (m_earlier && !m_earlier->hasEnded()) {
        connect(m_earlier, &BundleSave::ended, this, &BundleSave::replied, Qt::UniqueConnection);
        return;
    }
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
    // The later save holds newer edits and meets the same checks: the user is asked about that one.
    if (isFollowed()) {
        end(Ending::leftToLater);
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
    // Asked while the user answered, a later save holds newer edits: it meets the same change, and is the one asked
    // about.
    if (isFollowed()) {
        end(Ending::leftToLater);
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
    // A save asked from now on follows none: what this one wrote is known, unless its write ended without saying.
    if (ending == Ending::failed && m_turnEnd && m_turnEnd->isUnanswered())
        m_unansweredTurnEnd = std::move(m_turnEnd);
    m_turnEnd.reset();
    emit ended();
}

} // namespace vorla
