/*
 * Edits one whole number that is held outside the widget: value() supplies it and write() receives
 * the changes. Typing, arrow keys and dragging from the label all go through set(), which does not
 * touch the text. The text is therefore brought back in line separately, by refresh(), after an
 * arrow key and when the focus leaves. A drag runs from press through move to release and lives in
 * the two optionals.
 */
#include "App/Inspector/ValueField.h"

#include "App/Inspector/FieldBackground.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorStyle.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <charconv>
#include <cmath>

namespace vorla {

ValueField::ValueField(const QString &label, qint64 minimum, qint64 maximum, const QString &unit, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_text(new FieldText(this)), m_unit(new QLabel(unit, this)),
      m_minimum(minimum), m_maximum(maximum) {
    setFixedHeight(30);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    m_label->setMinimumWidth(12);
    // Lets a press on the label reach this widget, whose mousePressEvent() tests the label's
    // rectangle to begin a drag.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette secondary = m_label->palette();
    secondary.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(palette()));
    m_label->setPalette(secondary);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_text->setPlaceholderText(label);
    m_text->setFont(InspectorStyle::digitsFont());
    m_text->onKey = [this](QKeyEvent *key) {
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        const qint64 step = key->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
        set(value() + (key->key() == Qt::Key_Up ? step : -step));
        // Shows what was really stored after clamping: with a maximum of 255, Shift and Up at 250
        // asks for 260 and writes 255.
        m_text->showText(decimal());
        return true;
    };
    m_text->onFocus = [this] {
        m_text->selectAllLater();
        update();
    };
    m_text->onFocusOut = [this] {
        m_text->showText(decimal());
        update();
    };
    m_unit->setVisible(!unit.isEmpty());
    layout->addWidget(m_label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_unit);
    setCursor(Qt::ArrowCursor);
    m_label->setCursor(Qt::SizeHorCursor);
    connect(m_text, &FieldText::edited, this, [this](const QString &text) {
        // A number outside the range is written clamped, while the text keeps what was typed for
        // now.
        if (const auto number = read(text))
            set(*number);
    });
}

// "+12" gives 12 and "007" gives 7; "-", "1.5", "+-5" and a number too large for 64 bits give
// nothing.
std::optional<qint64> ValueField::read(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text[index];
        const bool sign = index == 0 && (c == u'+' || c == u'-');
        if (!sign && !(c >= u'0' && c <= u'9'))
            return std::nullopt;
        bytes.append(char(c.unicode()));
    }
    // std::from_chars takes a leading minus but not a plus.
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    if (bytes.isEmpty() || bytes == "-")
        return std::nullopt;
    qint64 number = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), number);
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return number;
}

void ValueField::set(qint64 number) {
    const qint64 clamped = std::min(m_maximum, std::max(m_minimum, number));
    if (clamped != value())
        write(clamped);
}

QString ValueField::decimal() const {
    return QString::number(value());
}

void ValueField::refresh() {
    // Leaves a focused "007" alone while the value is 7, so that the text is not rewritten under
    // the user's typing.
    if (m_text->hasFocus() && read(m_text->text()) == value())
        return;
    m_text->showText(decimal());
}

void ValueField::mousePressEvent(QMouseEvent *event) {
    if (m_label->geometry().contains(event->position().toPoint()))
        m_pressed = event->scenePosition();
    else
        m_text->setFocus(Qt::MouseFocusReason);
}

void ValueField::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressed)
        return;
    const double dx = event->scenePosition().x() - m_pressed->x();
    // The drag begins only after the pointer has moved a full point in some direction, so a plain
    // click on the label writes nothing. From then on the number is the starting value plus the
    // whole distance from the press: from 40, 12.6 points to the right give 53, and returning to
    // the press point gives 40 again, even if the range cut it off in between.
    if (!m_scrubStart) {
        const QPointF moved = event->scenePosition() - *m_pressed;
        if (std::hypot(moved.x(), moved.y()) < 1)
            return;
        m_scrubStart = value();
    }
    set(*m_scrubStart + qint64(std::round(dx)));
}

void ValueField::mouseReleaseEvent(QMouseEvent *) {
    m_pressed.reset();
    m_scrubStart.reset();
}

void ValueField::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    FieldBackground::draw(painter, rect(), palette(), m_text->hasFocus());
}

} // namespace vorla
