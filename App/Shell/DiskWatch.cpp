/*
 * Polls a path's disk on a repeating timer and reports only the moments its silence begins and
 * ends.
 */
#include "App/Shell/DiskWatch.h"

namespace vorla {

DiskWatch::DiskWatch(std::function<void(bool silent)> changed, QObject *parent)
    : QObject(parent), m_changed(std::move(changed)) {}

void DiskWatch::start(const QString &path) {
    stop();
    m_path = path;
    ask();
}

void DiskWatch::stop() {
    m_timer->stop();
    // Answers still to come carry the old count, so ask() ignores them after a stop or restart.
    ++m_watching;
    m_asked.reset();
    m_silent = false;
}

void DiskWatch::ask() {
    // Started first: a listener told below may stop the watch.
    m_timer->start(DiskProbe::moment, [this] { ask(); });
    // The zero deadline checks without blocking. An unanswered question is kept, not replaced, so
    // a silent disk gathers no further ones.
    if (m_asked && m_asked->waitUntil(QDeadlineTimer(0)) == DiskProbe::Answer::noAnswer) {
        if (!m_silent) {
            m_silent = true;
            m_changed(true);
        }
        return;
    }
    m_asked = DiskProbe::ask(m_path);
    m_asked->whenAnswered(this, [this, watching = m_watching](DiskProbe::Answer) {
        if (watching != m_watching || !m_silent)
            return;
        m_silent = false;
        m_changed(false);
    });
}

} // namespace vorla
