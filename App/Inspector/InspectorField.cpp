/*
 * Works out the Tab cycle afresh on each move from the widgets inside the enclosing scroll area.
 * focusNextField() collects the stops below the area's document widget, sorts them by line and
 * then by left edge, and steps on from the stop that holds the focus. Nothing is kept between
 * moves, so controls shown, hidden or disabled since the last one are taken into account.
 */
#include "App/Inspector/InspectorField.h"

#include "App/Inspector/InspectorRow.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace vorla {

namespace {

bool takesTab(QWidget *widget) {
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// Each branch ends at its first field or Tab-taking control, so the widgets inside one are not
// stops of their own. A field that can't take the focus drops out with everything inside it.
void collect(QWidget *widget, QList<QWidget *> &stops) {
    if (widget->isHidden())
        return;
    if (auto *field = dynamic_cast<InspectorField *>(widget)) {
        if (field->canFocus())
            stops.append(widget);
        return;
    }
    if (takesTab(widget)) {
        stops.append(widget);
        return;
    }
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            collect(childWidget, stops);
    }
}

QScrollArea *enclosingScrollArea(QWidget *widget) {
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}

// The top of the line a stop reads on: its row's for a control of a control row or of a widget that lays its
// controls out side by side, which centres controls of different heights, else its own.
double lineTop(QWidget *stop, QWidget *root) {
    QWidget *parent = stop->parentWidget();
    auto *row = qobject_cast<InspectorRow *>(parent);
    auto *across = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    const bool sideBySide =
        across && (across->direction() == QBoxLayout::LeftToRight || across->direction() == QBoxLayout::RightToLeft) &&
        across->indexOf(stop) >= 0;
    // A control 20 high centred beside one 26 high starts 3 lower; measuring both from their
    // parent's top puts them on one line, so their left edges decide the order.
    QWidget *line = (row && !row->content()) || sideBySide ? parent : stop;
    return line->mapTo(root, QPointF(0, 0)).y();
}

} // namespace

bool InspectorField::focusNextField(QWidget *from, bool forward) {
    QScrollArea *area = enclosingScrollArea(from);
    QWidget *root = area ? area->widget() : nullptr;
    if (!root)
        return false;
    QList<QWidget *> stops;
    collect(root, stops);
    std::stable_sort(stops.begin(), stops.end(), [root](QWidget *a, QWidget *b) {
        const double lineA = lineTop(a, root);
        const double lineB = lineTop(b, root);
        if (lineA != lineB)
            return lineA < lineB;
        return a->mapTo(root, QPointF(0, 0)).x() < b->mapTo(root, QPointF(0, 0)).x();
    });
    // The focus may be on a widget inside a stop, so a stop that is its ancestor matches too.
    const auto found = std::find_if(stops.cbegin(), stops.cend(),
                                    [from](QWidget *stop) { return stop == from || stop->isAncestorOf(from); });
    if (found == stops.cend())
        return false;
    const qsizetype index = found - stops.cbegin();
    const qsizetype count = stops.size();
    // Adding count keeps the step back from going negative: with 5 stops, back from 0 gives (0 + 5
    // - 1) % 5 = 4.
    QWidget *target = stops[forward ? (index + 1) % count : (index + count - 1) % count];
    if (auto *field = dynamic_cast<InspectorField *>(target))
        field->focus();
    else
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    area->ensureWidgetVisible(target, 0, 10);
    return true;
}

} // namespace vorla
