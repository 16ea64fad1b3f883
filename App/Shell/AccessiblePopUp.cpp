/*
 * Presents a combo box to assistive technology as a named control with a value, a read-only text
 * and an action that opens its list. All of it is read from the combo box at the time of the
 * query, so nothing is kept here that could fall out of step. Requests not handled here go to
 * QAccessibleWidget.
 */
#include "App/Shell/AccessiblePopUp.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace vorla {

AccessiblePopUp::AccessiblePopUp(QComboBox *popUp) : QAccessibleWidget(popUp, QAccessible::ComboBox) {}

QComboBox *AccessiblePopUp::popUp() const {
    return static_cast<QComboBox *>(widget());
}

void *AccessiblePopUp::interface_cast(QAccessible::InterfaceType type) {
    // The cast must name the text base: with two base classes it sits at another address than the
    // object, and a void pointer cannot correct that later.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The range is half-open: offsets 1 to 3 of "Mixed" give "ix".
QString AccessiblePopUp::text(int startOffset, int endOffset) const {
    return popUp()->currentText().mid(startOffset, endOffset - startOffset);
}

int AccessiblePopUp::characterCount() const {
    return int(popUp()->currentText().size());
}

QRect AccessiblePopUp::characterRect(int offset) const {
    // Where the style draws the choice: from the left of the box, a character's advance wide.
    const QString shown = popUp()->currentText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics = popUp()->fontMetrics();
    // The width of all characters before the offset is the left edge, so offset 0 starts at the
    // box's own edge.
    const int left = metrics.horizontalAdvance(shown.left(offset));
    const QRect box = popUp()->rect();
    const QRect local(box.left() + left, box.top(), metrics.horizontalAdvance(shown.at(offset)), box.height());
    return QRect(popUp()->mapToGlobal(local.topLeft()), local.size());
}

int AccessiblePopUp::offsetAtPoint(const QPoint &point) const {
    // Takes a screen point, as characterRect answers in screen coordinates; a point beside the
    // text gives -1.
    for (int offset = 0; offset < characterCount(); ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

// The text is a single run without attributes, so a valid offset gets the whole of it as its
// range.
QString AccessiblePopUp::attributes(int offset, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = offset < 0 ? 0 : characterCount();
    return {};
}

QString AccessiblePopUp::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return popUp()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessiblePopUp::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = popUp()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
}

QStringList AccessiblePopUp::actionNames() const {
    QStringList names{pressAction(), showMenuAction()};
    names.append(QAccessibleWidget::actionNames());
    return names;
}

void AccessiblePopUp::doAction(const QString &actionName) {
    if (actionName != pressAction() && actionName != showMenuAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (popUp()->isEnabled())
        popUp()->showPopup();
}

} // namespace vorla
