/*
 * Moves the keyboard focus between panes and remembers where it was in each. Every focus change in
 * the application passes through remember(), which stores the control under its pane's area; a key
 * press goes through move(), which picks the next visible pane and asks entry() for the control to
 * focus.
 */
#include "App/Window/PaneCycle.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace vorla {

namespace {

// A null widget is in no area, so callers can pass the focus widget unchecked.
bool isInside(const QWidget *widget, const QWidget *area) {
    return widget && (widget == area || area->isAncestorOf(widget));
}

// A widget with a focus proxy is left out, since its focus would go to the proxy.
bool takesKeyboardFocus(const QWidget *widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           !widget->focusProxy();
}

} // namespace

PaneCycle::PaneCycle(QWidget *window, QList<Pane> panes)
    : QObject(window), m_window(window), m_panes(std::move(panes)) {
    new QShortcut(QKeySequence(Qt::Key_F6), window, [this] { focusNext(); });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window, [this] { focusPrevious(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { remember(now); });
}

void PaneCycle::focusNext() {
    move(1);
}

void PaneCycle::focusPrevious() {
    move(-1);
}

std::optional<qsizetype> PaneCycle::paneOf(const QWidget *widget) const {
    for (qsizetype i = 0; i < m_panes.size(); ++i)
        if (isInside(widget, m_panes[i].area))
            return i;
    return std::nullopt;
}

QList<QWidget *> PaneCycle::controls(QWidget *within) {
    QList<QWidget *> found;
    QWidget *widget = within;
    // The focus chain is a ring through the whole window, so the walk ends on returning to
    // `within`, and widgets outside it are passed over.
    do {
        if (isInside(widget, within) && takesKeyboardFocus(widget))
            found.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget && widget != within);
    return found;
}

void PaneCycle::move(int step) {
    const qsizetype count = m_panes.size();
    QWidget *focused = m_window ? m_window->focusWidget() : nullptr;
    const std::optional<qsizetype> from = paneOf(focused);
    // Outside every pane, F6 starts at the first pane and Shift+F6 at the last.
    const qsizetype start = from ? *from : (step > 0 ? -1 : count);
    for (qsizetype i = 1; i <= count; ++i) {
        // The double remainder keeps the index in range when stepping back: of 3 panes, from 0 by
        // -1 gives -1, then 2. The last round comes back to the starting pane.
        const Pane &pane = m_panes[((start + step * i) % count + count) % count];
        if (!pane.area->isVisible())
            continue;
        if (QWidget *target = entry(pane)) {
            // A focus moved by a key: the focused control shows the desktop's focus ring.
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void PaneCycle::remember(QWidget *focused) {
    if (const std::optional<qsizetype> pane = paneOf(focused))
        m_last[m_panes[*pane].area] = focused;
}

QWidget *PaneCycle::entry(const Pane &pane) const {
    // A remembered control may since have been deleted, moved, hidden or disabled. One that takes
    // focus only by click still qualifies here, unlike in controls().
    if (QWidget *last = m_last.value(pane.area); last && isInside(last, pane.area) && last->isVisible() &&
                                                 last->isEnabled() && last->focusPolicy() != Qt::NoFocus)
        return last;
    for (QWidget *within : {pane.controls, pane.area})
        if (within)
            if (const QList<QWidget *> found = controls(within); !found.isEmpty())
                return found.first();
    return nullptr;
}

} // namespace vorla
