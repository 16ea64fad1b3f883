/*
 * Keeps a name label above an anchor widget by placing it in the anchor's window and following
 * events. A new title or a change of the anchor leads to one update, which finds the current
 * window and scroll area, makes the label there if needed and positions it. Scrolling, or the
 * window being blocked or deactivated, hides the label but leaves the title, so a later update can
 * show it again. The label belongs to the window rather than to this object, hence the guarded
 * pointers and the explicit deletion.
 */
#include "App/Export/FloatingNameLabel.h"

#include "App/Shell/NameLabel.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace vorla {
namespace {

constexpr int gap = 4;

} // namespace

FloatingNameLabel::FloatingNameLabel(QWidget *anchor) : QObject(anchor), m_anchor(anchor) {
    anchor->installEventFilter(this);
}

FloatingNameLabel::~FloatingNameLabel() {
    // The label is a child of the window, which can outlive the anchor, so it has to be deleted
    // here. If the window has already deleted it, the QPointer is null and this does nothing.
    delete m_label;
    disconnect(m_scroll);
}

void FloatingNameLabel::setTitle(const std::optional<QString> &title) {
    if (title == m_title)
        return;
    m_title = title;
    update();
}

NameLabel *FloatingNameLabel::shownLabel() const { return m_label && m_label->isVisible() ? m_label : nullptr; }

void FloatingNameLabel::update() {
    QWidget *window = m_anchor->window();
    // An anchor that is its own window has no surrounding widget to carry the overlay, so it gets
    // no label.
    if (!m_title || window == m_anchor || !m_anchor->isVisible()) {
        hide();
        return;
    }
    // The section may have been moved into another scroll area or window since the last time.
    watchWindow();
    // A label can't stay with a window the anchor has left, so it is made anew in the current one.
    if (!m_label || m_label->parentWidget() != window) {
        delete m_label;
        m_label = new NameLabel(window);
    }
    m_label->setText(*m_title);
    const QRect anchor(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    const double height = m_label->sizeHint().height();
    // The point passed is the label's centre. With an anchor at (100, 200), 36 wide, and a label
    // 20 high, it is (118, 186), which puts the label's bottom at 196, 4 above the anchor.
    m_label->showCentredAt(QPointF(anchor.x() + anchor.width() / 2.0, anchor.top() - gap - height / 2.0));
}

void FloatingNameLabel::hide() {
    if (m_label)
        m_label->hide();
}

void FloatingNameLabel::watchWindow() {
    // The old filter and connection go first, since this runs on every update and would otherwise
    // pile up scroll connections or leave a former window watched.
    if (m_window)
        m_window->removeEventFilter(this);
    disconnect(m_scroll);
    QWidget *window = m_anchor->window();
    m_window = window == m_anchor ? nullptr : window;
    if (m_window)
        m_window->installEventFilter(this);
    // Stops at the nearest enclosing scroll area and follows its vertical bar; outer areas and
    // horizontal scrolling aren't watched.
    for (QWidget *parent = m_anchor->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent)) {
            m_scroll = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hide(); });
            break;
        }
    }
}

bool FloatingNameLabel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_anchor) {
        switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (m_title)
                update();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    } else if (watched == m_window) {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate)
            hide();
    }
    // The base class returns false, so the watched widgets still receive their events.
    return QObject::eventFilter(watched, event);
}

} // namespace vorla
