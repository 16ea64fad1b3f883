#include "App/Inspector/FieldText.h"

#include "App/Shell/TypingUndo.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <cmath>

namespace vorla {

namespace {

// Events whose edits the line edit itself marks as typed, its own undo and redo included.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

FieldText::FieldText(QWidget *parent) : QLineEdit(parent) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    TypingUndo::install(this);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        // A reader's text interface sets the text as a program would; it is typing all the same.
        if (!m_inInput)
            setModified(true);
        emit edited(text);
    });
}

void FieldText::showText(const QString &text) {
    m_showing = true;
    if (this->text() == text)
        TypingUndo::settle(this);
    else
        setText(text);
    m_showing = false;
}

void FieldText::selectAllLater() {
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void FieldText::setFittingFont(const QFont &font) {
    if (!m_fittingFont)
        connect(this, &QLineEdit::textChanged, this, &FieldText::fit);
    m_fittingFont = font;
    // Sizes step in whole pixels.
    if (font.pixelSize() <= 0)
        m_fittingFont->setPixelSize(QFontInfo(font).pixelSize());
    fit();
}

int FieldText::textRoom() const {
    // As the line edit lays its text out: its contents less the text margins and 2 pixels on each side, and
    // the cursor's pixel after the text.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    return contents.width() - 2 * 2 - 1;
}

void FieldText::fit() {
    if (!m_fittingFont)
        return;
    QFont fitted = *m_fittingFont;
    const double room = textRoom();
    for (int size = fitted.pixelSize(); size > minimumFitSize; --size) {
        if (std::ceil(QFontMetricsF(fitted).horizontalAdvance(text())) <= room)
            break;
        fitted.setPixelSize(size - 1);
    }
    if (font() != fitted)
        setFont(fitted);
}

void FieldText::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    fit();
}

bool FieldText::event(QEvent *event) {
    // Tab never reaches keyPressEvent: the widget moves the focus first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && onKey(key))
            return true;
    }
    const QScopedValueRollback input(m_inInput, m_inInput || isInput(event->type()));
    return QLineEdit::event(event);
}

void FieldText::keyPressEvent(QKeyEvent *event) {
    if (!onKey(event))
        QLineEdit::keyPressEvent(event);
}

void FieldText::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    onFocus();
}

void FieldText::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    onFocusOut();
}

} // namespace vorla
