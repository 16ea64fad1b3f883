/*
 * Shows one model number as editable text and turns typing, arrow keys and scrubbing into calls of
 * `set`. Typed text and steps go through ask(), which notes the sent value in m_asked, shows it
 * and starts the snap-back timer; a scrub calls `set` directly. The model answers through show(),
 * which clears m_asked and redraws the text unless typing is pending. m_value and m_asked stay in
 * model units, while the text is in shown units, model value × scale. m_editing follows the text
 * field's focus and decides whether the mouse reaches it.
 */
#include "App/Inspector/NumberFieldView.h"

#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/ScrubbingView.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/Symbols.h"
#include "App/Shell/TypingUndo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace vorla {

NumberFieldView::NumberFieldView(const Format &format, const QString &symbol, const QString &letter,
                                 const QString &title, QWidget *parent)
    : QWidget(parent), m_format(format), m_accessory(new ScrubbingView(this)), m_accessoryContent(new QLabel),
      m_textField(new FieldText(this)), m_unitLabel(new QLabel(this)), m_snapBack(SingleShotTimer::make()) {
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(palette()));
    if (!symbol.isEmpty()) {
        const int side = fontMetrics().height();
        m_accessoryContent->setPixmap(Symbols::icon(symbol, secondary).pixmap(QSize(side, side), devicePixelRatioF()));
    } else {
        m_accessoryContent->setText(letter);
        m_accessoryContent->setFont(InspectorStyle::font());
        m_accessoryContent->setPalette(secondary);
    }
    m_accessoryContent->setParent(m_accessory);
    // The label lets the mouse through, so a press on the symbol or letter reaches the scrubbing
    // view that holds it.
    m_accessoryContent->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_accessory->setVisible(!symbol.isEmpty() || !letter.isEmpty());
    m_accessory->onClick = [this] {
        if (isEnabled() && !m_editing)
            focus();
    };
    // The scrub callbacks hold the field weakly: one that runs after the field is gone reads 0 or
    // does nothing instead of touching a dead object.
    QPointer<NumberFieldView> self(this);
    Scrub scrub;
    scrub.value = [self] { return self ? self->m_value : 0.0; };
    scrub.set = [self](double value, bool live) {
        if (self)
            self->set(value, live);
    };
    scrub.finish = [self] {
        if (self)
            self->finish();
    };
    m_accessory->setScrub(scrub);

    m_textField->setFittingFont(InspectorStyle::digitsFont());
    m_textField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textField->setAccessibleName(!title.isEmpty() ? title : letter);
    // Until the field is editing, clicks land on the field itself, which focuses it with the text selected.
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textField->onFocus = [this] {
        setEditing(true);
        m_textField->selectAllLater();
    };
    // Any way of leaving the field commits here. commit() returns at once when nothing is typed,
    // which is how Escape and discardTyping() leave without sending: they settle the text before
    // the focus goes.
    m_textField->onFocusOut = [this] {
        setEditing(false);
        commit();
    };
    m_textField->onKey = [this](QKeyEvent *event) { return handleKey(event); };
    m_unitLabel->setFont(InspectorStyle::digitsFont());
    setFocusProxy(m_textField);
    setFocusPolicy(Qt::ClickFocus);
    showValue();
}

// Typing has no flag of its own in this class. The text field's modified state stands for it, and
// show(), setFormat(), commit() and the snap-back consult it before they replace the text.
bool NumberFieldView::isTyped() const {
    return m_textField->isModified();
}

void NumberFieldView::setFormat(const Format &format) {
    m_format = format;
    if (!isTyped())
        showValue();
}

// Overwrites whatever the text field holds, so callers that must spare typing check isTyped()
// first.
void NumberFieldView::showValue() {
    if (auto scrub = m_accessory->scrub()) {
        // One shown unit expressed in model units: at a scale of 100 the step is 0.01, which moves
        // the shown number by 1.
        scrub->step = 1 / m_format.scale;
        scrub->minimum = m_format.minimum;
        scrub->maximum = m_format.maximum;
        m_accessory->setScrub(scrub);
    }
    const QString unit = m_mixed ? QString() : m_format.unit;
    if (m_unitLabel->text() != unit)
        m_unitLabel->setText(unit);
    const bool unitShown = !m_mixed && !m_format.unit.isEmpty();
    // isVisibleTo() reports whether the label itself is hidden even before the window is on
    // screen, where isVisible() would be false and force a new layout each time.
    if (m_unitLabel->isVisibleTo(this) != unitShown) {
        m_unitLabel->setVisible(unitShown);
        layoutParts();
    }
    const QString text = m_mixed ? QString() : NumberFormat::text(m_value * m_format.scale, m_format.digits);
    m_textField->setPlaceholderText(m_mixed ? QStringLiteral("Mixed") : QString());
    m_textField->showText(text);
}

// An unchanged value returns before m_asked is cleared. If 0.8 was sent and the model repeats its
// old 0.5, nothing happens here, and the snap-back timer brings the text back to 0.5.
void NumberFieldView::show(double value, bool mixed) {
    if (value == m_value && mixed == m_mixed)
        return;
    m_asked.reset();
    m_value = value;
    m_mixed = mixed;
    if (!isTyped())
        showValue();
    update();
}

void NumberFieldView::discardTyping() {
    if (!isTyped() && !m_editing)
        return;
    // Settled first: leaving the field commits what it still holds as typed.
    showSettledValue();
    if (m_editing) {
        setEditing(false);
        m_textField->clearFocus();
    }
}

void NumberFieldView::showSettledValue() {
    showValue();
    TypingUndo::settle(m_textField);
}

void NumberFieldView::focus() {
    if (isEnabled() && !m_editing)
        m_textField->setFocus(Qt::MouseFocusReason);
}

void NumberFieldView::setRowTarget(bool target) {
    if (m_rowTarget == target)
        return;
    m_rowTarget = target;
    update();
}

// While not editing, the mouse passes through the text field to this widget, whose
// mousePressEvent() calls focus(). While editing, the text field takes the mouse itself.
void NumberFieldView::setEditing(bool editing) {
    if (m_editing == editing)
        return;
    m_editing = editing;
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents, !editing);
    update();
}

// Turns typed text into one final edit. With a scale of 100 and a maximum of 1, "150" parses to
// 150, becomes 1.5 in model units, is clamped to 1 and shows as "100". A disabled field or
// unreadable text goes back to the model's value and sends nothing.
void NumberFieldView::commit() {
    if (!isTyped())
        return;
    const auto parsed = NumberFormat::parse(m_textField->text());
    if (!isEnabled() || !parsed) {
        showSettledValue();
        return;
    }
    const double value = m_format.clamped(*parsed / m_format.scale);
    // A mixed field sends even a value equal to m_value, because m_value does not speak for a
    // single shared value then.
    if (value == m_value && !m_mixed) {
        showSettledValue();
        return;
    }
    ask(value, false);
}

// m_asked and the text are set before `set` runs, since the callback may answer at once through
// show(). In the other order that answer would be overwritten by the sent value, and m_asked would
// stay filled after it.
void NumberFieldView::ask(double value, bool live) {
    m_asked = value;
    // The sent value is the field's text from now on, with no typing behind it to undo.
    m_textField->showText(NumberFormat::text(value * m_format.scale, m_format.digits));
    set(value, live);
    m_snapBack->start(std::chrono::milliseconds(150), [this, value] {
        // Also true when show() has emptied m_asked or a later step has sent a different value, so
        // a timer for an answered or outdated value changes nothing.
        if (m_asked != value)
            return;
        m_asked.reset();
        if (!isTyped())
            showValue();
    });
}

void NumberFieldView::step(double delta) {
    if (!isEnabled())
        return;
    // Starting from the unanswered value keeps quick steps adding up: from 0.50 at a scale of 100,
    // two presses of Up before the model replies send 0.51 and then 0.52, not 0.51 twice.
    const double base = m_asked.value_or(m_value);
    ask(m_format.clamped(base + delta / m_format.scale), true);
}

// Returns true for the keys it has dealt with. Tab and Backtab send nothing themselves; typed text
// is committed by onFocusOut once the focus moves on.
bool NumberFieldView::handleKey(QKeyEvent *event) {
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        m_textField->selectAll();
        return true;
    case Qt::Key_Escape: {
        // Putting the model's value back comes before clearFocus(), because losing the focus
        // commits whatever still counts as typed.
        showSettledValue();
        setEditing(false);
        m_textField->clearFocus();
        // Runs from a copy, so the callback may assign a new onEscape without destroying the
        // function being executed.
        const auto escape = onEscape;
        escape();
        return true;
    }
    case Qt::Key_Tab:
        InspectorField::focusNextField(this, true);
        return true;
    case Qt::Key_Backtab:
        InspectorField::focusNextField(this, false);
        return true;
    case Qt::Key_Up:
        step(shift ? 10 : 1);
        m_textField->selectAll();
        return true;
    case Qt::Key_Down:
        step(shift ? -10 : -1);
        m_textField->selectAll();
        return true;
    default:
        return false;
    }
}

void NumberFieldView::mousePressEvent(QMouseEvent *) {
    focus();
}

void NumberFieldView::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void NumberFieldView::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

void NumberFieldView::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_accessory->setCanScrub(isEnabled());
        update();
    }
}

void NumberFieldView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

// Places the parts from both ends and gives the text what is left. In a width of 72 with a symbol
// 10 wide and a unit 8 wide, the text starts at 7 + 10 + 4 = 21 and ends at 72 - 7 - 8 - 1 = 56,
// so it is 35 wide.
void NumberFieldView::layoutParts() {
    const int w = width();
    const int h = height();
    int x = 7;
    if (m_accessory->isVisibleTo(this)) {
        const QSize content = m_accessoryContent->sizeHint();
        m_accessory->setGeometry(7, 0, content.width(), h);
        m_accessoryContent->setGeometry(0, int(std::round((h - content.height()) / 2.0)), content.width(),
                                        content.height());
        // QRect::right() is the last pixel inside the rectangle, hence the 1 before the gap of 4.
        x = m_accessory->geometry().right() + 1 + 4;
    }
    int right = w - 7;
    if (m_unitLabel->isVisibleTo(this)) {
        const QSize unit = m_unitLabel->sizeHint();
        right -= unit.width();
        m_unitLabel->setGeometry(right, int(std::round((h - unit.height()) / 2.0)), unit.width(), unit.height());
        right -= 1;
    }
    const int textHeight = m_textField->sizeHint().height();
    // A field too narrow for its parts gets a text width of 0 rather than a negative one.
    m_textField->setGeometry(x, int(std::round((h - textHeight) / 2.0)), std::max(0, right - x), textHeight);
}

void NumberFieldView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lit = (m_hovered || m_rowTarget) && isEnabled() && !m_editing;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? InspectorStyle::fieldHover(palette()) : InspectorStyle::fieldFill(palette()));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    if (m_editing)
        FocusRing::draw(painter, QRectF(rect()), 6, palette());
}

} // namespace vorla
