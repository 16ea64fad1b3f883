#include "App/Inspector/InspectorField.h"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace vorla {

namespace {

void collect(QWidget *widget, QList<QWidget *> &fields) {
    if (widget->isHidden())
        return;
    if (auto *field = dynamic_cast<InspectorField *>(widget)) {
        if (field->canFocus())
            fields.append(widget);
        return;
    }
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            collect(childWidget, fields);
    }
}

QScrollArea *enclosingScrollArea(QWidget *widget) {
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}

} // namespace

void InspectorField::focusNextField(QWidget *field, bool forward) {
    QScrollArea *area = enclosingScrollArea(field);
    QWidget *root = area ? area->widget() : nullptr;
    if (!root)
        return;
    QList<QWidget *> fields;
    collect(root, fields);
    std::stable_sort(fields.begin(), fields.end(), [root](QWidget *a, QWidget *b) {
        const QPointF pa = a->mapTo(root, QPointF(0, 0));
        const QPointF pb = b->mapTo(root, QPointF(0, 0));
        if (pa.y() != pb.y())
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    const qsizetype index = fields.indexOf(field);
    if (index < 0)
        return;
    const qsizetype count = fields.size();
    const qsizetype target = forward ? (index + 1) % count : (index + count - 1) % count;
    dynamic_cast<InspectorField *>(fields[target])->focus();
}

} // namespace vorla
