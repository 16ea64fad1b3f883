/*
 * Lays out a row's controls by hand and routes the pointer to one of them. Presses on the row,
 * pointer moves over it and the events filtered from its label and controls all go through
 * target(), so the highlight and the click agree on one control. setHovered() keeps that choice
 * and either tells the control or puts a pill behind it. Each layout pass ends by placing the pill
 * again, because the frames it follows may have moved. A content row leaves its geometry to a Qt
 * layout and takes no part in this.
 */
#include "App/Inspector/InspectorRow.h"

#include "App/Inspector/ColorButton.h"
#include "App/Inspector/CommitField.h"
#include "App/Inspector/GroupLink.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/NumberFieldView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/RowHoverBackground.h"
#include "App/Inspector/RowLayout.h"
#include "App/Inspector/RowTarget.h"
#include "App/Inspector/ScrubbingView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/Inspector/SymbolButton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace vorla {

namespace {

// Controls that draw no highlight of their own get the row's pill: pop-ups and plain buttons.
bool isPopUpOrButton(QWidget *widget) {
    // A RowTarget is told through setRowTarget() instead, so it must be ruled out before the wider
    // button and combo box checks.
    if (dynamic_cast<RowTarget *>(widget))
        return false;
    return qobject_cast<QComboBox *>(widget) ||
           (qobject_cast<QAbstractButton *>(widget) && !qobject_cast<SwitchControl *>(widget));
}

// Rounds the edges, not the size, so frames that share an edge still meet on the same pixel. A
// frame from 10.4 to 30.7 becomes left 10 and width 21, although its own width of 20.3 would round
// to 20.
QRect rounded(const QRectF &frame) {
    const int left = int(std::round(frame.left()));
    const int top = int(std::round(frame.top()));
    return {left, top, int(std::round(frame.right())) - left, int(std::round(frame.bottom())) - top};
}

} // namespace

InspectorRow::InspectorRow(QWidget *label, const QList<QWidget *> &controls, bool fills, QWidget *parent)
    : QWidget(parent), m_label(label), m_controls(controls), m_fills(fills) {
    // The fixed vertical policy makes the height from sizeHint() binding, so spare height in a
    // section does not stretch the row.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_label) {
        m_label->setParent(this);
        watch(m_label);
        // A click reported by a scrubbing label carries no position, so it goes to the row's main
        // control.
        if (auto *scrubbing = qobject_cast<ScrubbingView *>(m_label))
            scrubbing->onClick = [this] { activate(target(std::nullopt)); };
    }
    for (QWidget *control : m_controls) {
        control->setParent(this);
        watch(control);
    }
    // Without tracking, Qt sends moves only while a button is held, and the highlight would not
    // follow a plain hover over the row.
    setMouseTracking(true);
}

InspectorRow::InspectorRow(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    layout->addWidget(content);
}

// The pointer over a child sends its events to that child, not to the row, so the row listens
// through a filter.
void InspectorRow::watch(QWidget *child) { child->installEventFilter(this); }

QSize InspectorRow::sizeHint() const {
    if (m_content)
        return QWidget::sizeHint();
    // The heights include hidden controls, so the row keeps its height when a control is hidden or
    // the unreadable note takes over.
    QList<double> heights;
    if (m_label)
        heights.append(m_label->sizeHint().height());
    for (QWidget *control : m_controls)
        heights.append(control->sizeHint().height());
    return {0, int(RowLayout::height(heights))};
}

// The widgets that take space now, in their left to right order. isHidden() reads a control's own
// flag, so the result does not depend on whether the window is on screen.
QList<QWidget *> InspectorRow::shownControls() const {
    if (m_unreadable)
        return {m_unreadableLabel};
    QList<QWidget *> shown;
    for (QWidget *control : m_controls) {
        if (!control->isHidden())
            shown.append(control);
    }
    return shown;
}

void InspectorRow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

bool InspectorRow::event(QEvent *event) {
    // A control changed its size or visibility: lay out again.
    if (event->type() == QEvent::LayoutRequest && !m_content)
        layoutControls();
    return QWidget::event(event);
}

// Measures the shown controls, lets RowLayout compute the frames and applies them. The items are
// built in the order of the shown list, and the frames are read back by the same index, so the two
// must stay in step.
void InspectorRow::layoutControls() {
    if (m_content)
        return;
    const QList<QWidget *> shown = shownControls();
    QList<RowLayout::Item> items;
    for (QWidget *control : shown) {
        RowLayout::Item item;
        const QSize hint = control->sizeHint();
        if (qobject_cast<NumberFieldView *>(control)) {
            item.width = RowLayout::numberFieldWidth;
            item.shrink = RowLayout::Shrink::numberField;
        } else {
            // A widget without a size hint reports a width of -1, which counts here as 0.
            item.width = hint.width() > 0 ? hint.width() : 0;
            if (qobject_cast<PopUpControl *>(control) || qobject_cast<CommitField *>(control))
                item.shrink = RowLayout::Shrink::choice;
        }
        item.height = hint.height();
        items.append(item);
    }
    // The trailing value depends only on the last shown control: 7 for a right-aligned text field,
    // 5 for a pop-up, otherwise 0. It has to be worked out anew when a control is hidden, since
    // another one may then be last.
    double trailing = 0;
    if (!shown.isEmpty()) {
        QWidget *last = shown.back();
        if (auto *field = qobject_cast<CommitField *>(last); field && field->alignment().testFlag(Qt::AlignRight))
            trailing = 7;
        else if (qobject_cast<PopUpControl *>(last))
            trailing = 5;
    }
    const QSize labelSize = m_label ? m_label->sizeHint() : QSize(0, 0);
    const auto result = RowLayout::layout(size(), labelSize, items, trailing, m_fills);
    for (qsizetype index = 0; index < shown.size(); ++index)
        shown[index]->setGeometry(rounded(result.frames[index]));
    if (m_label)
        m_label->setGeometry(rounded(result.label));
    showHoverBackground();
}

// Only shown and enabled controls are candidates. One whose horizontal span holds x wins; failing
// that, the first number field, then the first candidate. The height of the pointer plays no part,
// so a point above or below a control still reaches it.
QWidget *InspectorRow::target(std::optional<double> x) const {
    if (!m_label || m_unreadable)
        return nullptr;
    QList<QWidget *> candidates;
    for (QWidget *control : m_controls) {
        if (!control->isHidden() && control->isEnabled())
            candidates.append(control);
    }
    if (x) {
        for (QWidget *candidate : candidates) {
            const QRect frame = candidate->geometry();
            // Both ends count: a control at left 200 with width 60 takes x from 200 through 260.
            // An x over the label matches none and falls through to the main control.
            if (*x >= frame.left() && *x <= frame.left() + frame.width())
                return candidate;
        }
    }
    for (QWidget *candidate : candidates) {
        if (qobject_cast<NumberFieldView *>(candidate))
            return candidate;
    }
    return candidates.isEmpty() ? nullptr : candidates.front();
}

// The order of the casts matters: the specific control types come before the general QLineEdit,
// QComboBox and QAbstractButton, which would otherwise catch their subclasses first. A null target
// does nothing.
void InspectorRow::activate(QWidget *target) {
    if (!target)
        return;
    if (auto *field = qobject_cast<NumberFieldView *>(target)) {
        // A field that is already being edited is left alone, so a press elsewhere on the row does
        // not start its focus again.
        if (field->isEnabled() && !field->isEditing())
            field->focus();
    } else if (auto *button = qobject_cast<ColorButton *>(target)) {
        button->onClick();
    } else if (auto *link = qobject_cast<GroupLink *>(target)) {
        link->onClick();
    } else if (auto *control = qobject_cast<SwitchControl *>(target)) {
        // The handler gets the state after the flip: a switch that was off reports true.
        control->setChecked(!control->isChecked());
        control->onChange(control->isChecked());
    } else if (auto *text = qobject_cast<QLineEdit *>(target)) {
        if (!text->hasFocus())
            text->setFocus(Qt::MouseFocusReason);
    } else if (auto *popUp = qobject_cast<QComboBox *>(target)) {
        popUp->showPopup();
    } else if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        button->click();
    }
}

void InspectorRow::mousePressEvent(QMouseEvent *event) {
    if (m_content) {
        // The base class ignores the press, which lets it travel on to the parent. A control row
        // keeps the press for itself.
        QWidget::mousePressEvent(event);
        return;
    }
    activate(target(event->position().x()));
}

void InspectorRow::mouseMoveEvent(QMouseEvent *event) {
    if (!m_content)
        setHovered(target(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

// Maps the child's point into row coordinates before asking for the target, which may be another
// widget than the child: over the label or a disabled control it is the main control. The event is
// only observed and still reaches the child.
bool InspectorRow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (auto *child = qobject_cast<QWidget *>(watched)) {
            const QPointF point = event->type() == QEvent::Enter ? static_cast<QEnterEvent *>(event)->position()
                                                                  : static_cast<QMouseEvent *>(event)->position();
            setHovered(target(child->mapTo(this, point).x()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InspectorRow::leaveEvent(QEvent *event) {
    setHovered(nullptr);
    QWidget::leaveEvent(event);
}

// A row hidden under the pointer drops its highlight, so it does not come back with a stale one.
void InspectorRow::hideEvent(QHideEvent *event) {
    setHovered(nullptr);
    QWidget::hideEvent(event);
}

void InspectorRow::setHovered(QWidget *hovered) {
    if (m_hovered == hovered)
        return;
    // The old target must be switched off before m_hovered is overwritten. The QPointer reads as
    // null if that control was deleted meanwhile.
    if (auto *previous = dynamic_cast<RowTarget *>(m_hovered.data()))
        previous->setRowTarget(false);
    m_hovered = hovered;
    if (auto *next = dynamic_cast<RowTarget *>(hovered))
        next->setRowTarget(true);
    showHoverBackground();
}

// Places the pill behind the hovered control, or hides it when there is none or the control draws
// its own highlight.
void InspectorRow::showHoverBackground() {
    if (!m_hovered || !isPopUpOrButton(m_hovered)) {
        if (m_hoverBackground)
            m_hoverBackground->hide();
        return;
    }
    if (!m_hoverBackground) {
        m_hoverBackground = new RowHoverBackground(this);
        // The pill reaches past its control, so it must let the pointer through or it would take
        // events meant for the row.
        m_hoverBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_hoverBackground->lower();
    const QRect r = m_hovered->geometry();
    const double pad = qobject_cast<SymbolButton *>(m_hovered) ? 0 : 5;
    // Infinity stands for no control to the right, which leaves the padded edge as the limit.
    double nextLeft = std::numeric_limits<double>::infinity();
    for (QWidget *control : shownControls()) {
        if (control->geometry().left() > r.left() + r.width())
            nextLeft = std::min(nextLeft, double(control->geometry().left()));
    }
    const double left = r.left() - pad;
    // The pill stops 2 points before the next control. For a control at left 100 with width 60 and
    // a neighbour at 163, the right edge is min(161, 165) = 161, and the pill spans 95 to 161.
    const double right = std::min(nextLeft - 2, r.left() + r.width() + pad);
    m_hoverBackground->setGeometry(int(left), int(std::round((height() - 24) / 2.0)), int(right - left), 24);
    m_hoverBackground->show();
}

// Returning to readable shows all the controls, even ones hidden singly before, so a caller that
// wants some hidden must hide them after this call. A repeated call with the same state leaves
// them untouched.
void InspectorRow::showUnreadable(bool unreadable) {
    if (m_unreadable == unreadable)
        return;
    m_unreadable = unreadable;
    if (unreadable) {
        if (!m_unreadableLabel) {
            m_unreadableLabel = new QLabel(QStringLiteral("Kept as is (unrecognized)"));
            m_unreadableLabel->setFont(InspectorStyle::noteFont());
            QPalette secondary = m_unreadableLabel->palette();
            secondary.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(palette()));
            m_unreadableLabel->setPalette(secondary);
            m_unreadableLabel->setToolTip(
                QStringLiteral("The file holds a value this app doesn't understand yet. It's saved unchanged."));
        }
        // The parent is set before show(), since a label without one would open as a window of its
        // own.
        m_unreadableLabel->setParent(this);
        m_unreadableLabel->show();
    } else if (m_unreadableLabel) {
        m_unreadableLabel->hide();
    }
    for (QWidget *control : m_controls)
        control->setHidden(unreadable);
    setHovered(nullptr);
    layoutControls();
}

} // namespace vorla
