/*
 * Makes a wrapping plain-text label whose text colour is derived from the parent's palette, and
 * derives it again after each palette or parent change.
 */
#include "App/Inspector/WrappingLabel.h"

#include "App/Inspector/InspectorStyle.h"

#include <QApplication>
#include <QEvent>

namespace vorla {

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

WrappingLabel *WrappingLabel::inspectorNote(const QString &text) {
    auto *note = new WrappingLabel(text);
    note->setFont(InspectorStyle::noteFont());
    note->applyColour();
    QSizePolicy policy = note->sizePolicy();
    // The text's own width no longer counts in the layout, so a long note wraps in the width it
    // gets instead of widening its row.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    note->setSizePolicy(policy);
    return note;
}

void WrappingLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !m_applying)
        applyColour();
}

void WrappingLabel::applyColour() {
    // The base colour comes from the parent: this label's own text colour is the faded one.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(base));
    // setPalette() sends a palette change back into changeEvent(); without the flag that would
    // call this method again.
    m_applying = true;
    setPalette(tinted);
    m_applying = false;
}

} // namespace vorla
