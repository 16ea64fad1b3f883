/*
 * Turns a double-click into a timed slide of splitter sizes. The event filter passes the click to
 * resetDivider, which measures the dividers once and stores those that must move. From then on
 * advance places them and arms the one-shot timer for its next call, working from the stored start
 * positions and not from the current ones. The canvas fit is held from the reset until one
 * interval after the last step.
 */
#include "App/Window/DividerReset.h"

#include "App/Canvas/CanvasWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>

#include <algorithm>
#include <cmath>

namespace vorla {

DividerReset::DividerReset(QWidget *window, CanvasWidget *canvas, std::unique_ptr<SingleShotTimer> step,
                           QObject *parent)
    : QObject(parent), m_window(window), m_canvas(canvas), m_step(std::move(step)) {
    // Installed on the application, the filter sees a double-click before the widget under the
    // pointer does, be it a splitter handle or a child of a pane.
    qApp->installEventFilter(this);
}

QList<QSplitter *> DividerReset::splitViews(QWidget *view) {
    QList<QSplitter *> splits;
    if (!view)
        return splits;
    if (auto *split = qobject_cast<QSplitter *>(view))
        splits.append(split);
    // The children can include layouts and other objects that are not widgets; the cast skips
    // them.
    for (QObject *child : view->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            splits.append(splitViews(widget));
    return splits;
}

// In a splitter 1000 wide, a left pane of 200 at x 0 gives position 200 and target 270. A narrower
// right pane starting at x 700 gives position 700 and target 1000 − 270 = 730.
QList<DividerReset::Divider> DividerReset::dividers(QWidget *view) {
    QList<Divider> found;
    for (QSplitter *split : splitViews(view)) {
        if (split->orientation() != Qt::Horizontal || split->count() != 2 || split->widget(0)->isHidden() ||
            split->widget(1)->isHidden())
            continue;
        const QRect left = split->widget(0)->geometry();
        const QRect right = split->widget(1)->geometry();
        // The narrower pane is the side panel; a tie goes to the left.
        if (left.width() <= right.width())
            found.append({split, double(left.x() + left.width()), double(left.x() + standardWidth), true,
                          double(split->width())});
        else
            found.append({split, double(right.x()), double(split->width() - standardWidth), false,
                          double(split->width())});
    }
    return found;
}

// The slide starts fast and ends slowly: step 1 gives about 0.10, step 15 gives 0.875, and step 30
// gives exactly 1, so the last step lands on the target.
double DividerReset::fraction(int step) { return 1 - std::pow(1 - double(step) / steps, 3); }

bool DividerReset::resetDivider(QPoint global) {
    if (!m_window)
        return false;
    const QList<Divider> all = dividers(m_window);
    // A divider at x 270 is hit from 265 to 275. One hit is enough to reset all the dividers, not
    // just the one clicked.
    const bool hit = std::any_of(all.begin(), all.end(), [&](const Divider &divider) {
        const QPoint point = divider.split->mapFromGlobal(global);
        return std::abs(point.x() - divider.position) <= reach && point.y() >= 0 &&
               point.y() <= divider.split->height();
    });
    if (!hit)
        return false;
    QList<Divider> moving;
    for (const Divider &divider : all)
        if (std::abs(divider.target - divider.position) >= 1)
            moving.append(divider);
    // The click did hit a divider, so it still counts as handled though nothing has to move.
    if (moving.isEmpty())
        return true;
    // The canvas keeps its zoom and the icon's place while the panes change size; a second reset during the
    // slide keeps the fit held since the first.
    if (m_canvas)
        m_canvas->holdFit();
    // A reset during a slide starts again from step 0 with the positions measured just now. The
    // first step is taken at once, without waiting for the timer.
    m_sliding = moving;
    m_stepsDone = 0;
    advance();
    return true;
}

void DividerReset::advance() {
    ++m_stepsDone;
    const double along = fraction(m_stepsDone);
    // A splitter may be destroyed between two steps; its QPointer is then null and it is skipped.
    for (const Divider &divider : m_sliding)
        if (divider.split)
            place(divider, divider.position + (divider.target - divider.position) * along);
    if (m_stepsDone < steps) {
        m_step->start(stepInterval, [this] { advance(); });
        return;
    }
    m_step->start(stepInterval, [this] {
        m_sliding.clear();
        if (!m_canvas)
            return;
        m_canvas->releaseFit();
        // The panes have their last size already: a canvas that fitted before fits the icon now, not on some
        // later resize.
        if (m_canvas->fitsView())
            m_canvas->zoomToFit();
    });
}

// The sum of both sizes stays the same, so only the split between them changes. With a total of
// 995 and the left pane at x 0, position 270 gives sizes 270 and 725.
void DividerReset::place(const Divider &divider, double position) {
    QSplitter *split = divider.split;
    const QList<int> sizes = split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (divider.panelFirst) {
        const int first = int(std::lround(position - split->widget(0)->x()));
        split->setSizes({first, total - first});
    } else {
        const int second = int(std::lround(divider.width - position));
        split->setSizes({total - second, second});
    }
}

// Clicks in other windows, such as dialogs, and clicks that miss every divider go on to their
// widget as usual.
bool DividerReset::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick && m_window) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (widget && widget->window() == m_window && mouse->button() == Qt::LeftButton &&
            resetDivider(mouse->globalPosition().toPoint()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorla
