#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QList>
#include <QString>

#include <functional>

namespace vorla::test {

// Walks the accessible tree under `root` as a reader does (children in order, depth first) and collects the
// elements that match.
inline QList<QAccessibleInterface *> accessibleElements(QAccessibleInterface *root,
                                                        const std::function<bool(QAccessibleInterface *)> &matches) {
    QList<QAccessibleInterface *> found;
    if (!root)
        return found;
    QList<QAccessibleInterface *> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface *element = pending.takeFirst();
        if (matches(element))
            found.append(element);
        QList<QAccessibleInterface *> children;
        for (int index = 0; index < element->childCount(); ++index) {
            if (QAccessibleInterface *child = element->child(index))
                children.append(child);
        }
        pending = children + pending;
    }
    return found;
}

// The first element with that role and name under the object's element, or none.
inline QAccessibleInterface *accessibleElement(QObject *root, QAccessible::Role role, const QString &name) {
    const QList<QAccessibleInterface *> found =
        accessibleElements(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface *element) {
            return element->role() == role && element->text(QAccessible::Name) == name;
        });
    return found.isEmpty() ? nullptr : found.first();
}

// Runs the action a reader would, when the element offers it; false when it does not.
inline bool doAccessibleAction(QAccessibleInterface *element, const QString &action) {
    QAccessibleActionInterface *actions = element ? element->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

} // namespace vorla::test
