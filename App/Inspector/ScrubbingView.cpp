/*
 * Follows a left press to its release and tells a click from a scrub by whether m_start was set on
 * the way. Each move computes the value from the press point and the starting value, not from the
 * previous move, so clamping and rounding do not build up.
 */
#include "App/Inspector/ScrubbingView.h"

#include <QMouseEvent>

namespace vorla {

ScrubbingView::ScrubbingView(QWidget *parent) : QWidget(parent) {}

void ScrubbingView::setScrub(std::optional<Scrub> scrub) {
    m_scrub = std::move(scrub);
    refreshCursor();
}

void ScrubbingView::setCanScrub(bool enabled) {
    if (m_canScrub == enabled)
        return;
    m_canScrub = enabled;
    refreshCursor();
    enabledChanged();
}

void ScrubbingView::refreshCursor() {
    if (m_scrub && m_canScrub)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void ScrubbingView::mousePressEvent(QMouseEvent *event) {
    if (!m_scrub || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Scene positions keep the displacement right even if the view itself moves during the drag.
    m_pressed = event->scenePosition();
    m_start.reset();
    event->accept();
}

void ScrubbingView::mouseMoveEvent(QMouseEvent *event) {
    // While scrubbing is off, m_start stays empty, so the release still counts as a click.
    if (!m_pressed || !m_scrub || !m_canScrub)
        return;
    const QPointF now = event->scenePosition();
    if (!m_start) {
        if (!Scrub::starts(*m_pressed, now))
            return;
        m_start = m_scrub->value();
    }
    const bool fine = event->modifiers().testFlag(Qt::AltModifier);
    // A copy: the setter may hand this view a new scrub while it runs.
    const Scrub scrub = *m_scrub;
    scrub.set(scrub.valueAt(*m_start, now.x() - m_pressed->x(), fine), true);
}

void ScrubbingView::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const bool scrubbed = m_start.has_value();
    // Cleared before the callbacks run, so they find no press in progress.
    m_pressed.reset();
    m_start.reset();
    if (!scrubbed) {
        if (onClick) {
            // Copied because the callback may replace onClick while it runs.
            const auto click = onClick;
            click();
        }
    } else if (m_scrub) {
        const auto finish = m_scrub->finish;
        finish();
    }
}

} // namespace vorla
