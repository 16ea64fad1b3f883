/*
 * Settles scale and origin whenever the view lays out, trying in order the fit remembered from
 * before preview, a fresh fit, and a shift that makes up for a moved left edge. Zooms asked for by
 * the user go through setUserViewport(), which forgets both remembered fits. Moves of an ancestor
 * reach layout() by way of the event filter and the host's layoutCanvas().
 */
#include "App/Canvas/CanvasViewport.h"

#include <QEvent>
#include <QWidget>

namespace vorla {

using namespace std::chrono_literals;

CanvasViewport::CanvasViewport(QWidget &view, Host &host, std::unique_ptr<SingleShotTimer> refitTask)
    : m_view(view), m_host(host), m_refitTask(std::move(refitTask)) {}

CanvasViewport::~CanvasViewport() {
    m_refitTask->stop();
}

void CanvasViewport::zoomToFit() {
    setUserViewport(Viewport::fitting(QSizeF(m_view.size()), 0), true);
}

void CanvasViewport::zoomToScale(double scale) {
    setUserViewport(Viewport::centered(QSizeF(m_view.size()), 0, scale), false);
}

void CanvasViewport::zoomBy(double factor) {
    Viewport zoomed = m_viewport;
    zoomed.zoomBy(factor, QPointF(m_view.width() / 2.0, m_view.height() / 2.0));
    setUserViewport(zoomed, false);
}

void CanvasViewport::setUserViewport(const Viewport &viewport, bool fits) {
    m_viewport = viewport;
    m_fitsView = fits;
    m_refitAt.reset();
    m_heldFit.reset();
    m_host.viewportChanged();
}

void CanvasViewport::holdFit() {
    // A second hold would store the false set by the first and lose the fit.
    if (m_heldFit)
        return;
    m_heldFit = m_fitsView;
    m_fitsView = false;
}

void CanvasViewport::releaseFit() {
    if (!m_heldFit)
        return;
    m_fitsView = *m_heldFit;
    m_heldFit.reset();
}

void CanvasViewport::previewStarts() {
    if (!m_fitsView)
        return;
    m_fitsView = false;
    m_refitAt = RefitAt{m_view.size(), m_viewport};
}

void CanvasViewport::previewEnded() {
    if (!m_refitAt)
        return;
    m_refitTask->start(600ms, [this] {
        // Checked when the timer fires: preview may have started again, or layout() or a user's
        // zoom may already have cleared the remembered fit.
        if (!m_host.isPreviewing() && m_refitAt) {
            m_refitAt.reset();
            m_fitsView = true;
            m_host.layoutCanvas();
        }
    });
}

double CanvasViewport::leftEdge() const {
    const QWidget *top = m_view.window();
    return top == &m_view ? 0.0 : double(m_view.mapTo(top, QPoint(0, 0)).x());
}

void CanvasViewport::layout() {
    const double left = leftEdge();
    const QSize size = m_view.size();
    if (!m_host.isPreviewing() && m_refitAt && m_refitAt->size == size) {
        m_fitsView = true;
        m_viewport = m_refitAt->viewport;
        m_refitAt.reset();
    } else if (m_fitsView) {
        m_viewport = Viewport::fitting(QSizeF(size), 0);
    } else if (m_laidOutLeft && *m_laidOutLeft != left) {
        // When the edge goes from 200 to 250 the origin loses 50, so the artwork stays where it
        // was in the window.
        m_viewport.origin.rx() += *m_laidOutLeft - left;
    }
    // An empty view records no edge, so the next comparison is with the last layout that had an
    // area.
    if (size.width() > 0 && size.height() > 0)
        m_laidOutLeft = left;
}

// The left edge in the window also moves when an ancestor moves (a splitter pane beside the canvas grows),
// which sends the view itself no event.
void CanvasViewport::watchAncestors() {
    // The filters go first, so that former parents of a reparented view no longer trigger layouts.
    for (const QPointer<QWidget> &ancestor : std::as_const(m_watchedAncestors))
        if (ancestor)
            ancestor->removeEventFilter(this);
    m_watchedAncestors.clear();
    for (QWidget *ancestor = m_view.parentWidget(); ancestor && !ancestor->isWindow();
         ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watchedAncestors.append(ancestor);
    }
}

bool CanvasViewport::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Move)
        m_host.layoutCanvas();
    return QObject::eventFilter(watched, event);
}

} // namespace vorla
