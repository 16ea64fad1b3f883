#include "App/Inspector/ColorPickerPopover.h"

#include "App/Inspector/ColorButton.h"
#include "App/Inspector/InlineColorPicker.h"
#include "App/Inspector/InspectorStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace vorla {

namespace {

// The pop-up window. A press outside closes it, as pop-ups do; a press on the button it was opened from
// closes it without reaching that button again, so the button does not reopen it.
class PopupWindow : public QWidget {
public:
    PopupWindow(std::function<bool(QPointF)> onAnchor, std::function<void()> hidden)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_onAnchor(std::move(onAnchor)),
          m_hidden(std::move(hidden)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (!rect().contains(event->position().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay, m_onAnchor(event->globalPosition()));
        QWidget::mousePressEvent(event);
    }
    void hideEvent(QHideEvent *event) override {
        QWidget::hideEvent(event);
        m_hidden();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(InspectorStyle::separator(palette()));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<bool(QPointF)> m_onAnchor;
    std::function<void()> m_hidden;
};

} // namespace

ColorPickerPopover::ColorPickerPopover(Settings *settings, ScreenSampler *sampler, QObject *parent)
    : QObject(parent), m_settings(settings), m_sampler(sampler) {}

ColorPickerPopover::~ColorPickerPopover() {
    if (m_popup) {
        // Gone with its owner: no close notice for a controller that is being torn down.
        onClose = [] {};
        delete m_popup;
    }
}

QWidget *ColorPickerPopover::popup() {
    if (!m_popup) {
        m_popup = new PopupWindow(
            [this](QPointF global) {
                return m_anchor && m_anchor->rect().contains(m_anchor->mapFromGlobal(global).toPoint());
            },
            [this] { closed(); });
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(16, 16, 16, 16);
        m_picker = new InlineColorPicker(m_settings, m_sampler, true);
        m_picker->onChange = [this](const PickerColor &color) {
            if (m_set)
                m_set(color);
        };
        layout->addWidget(m_picker);
    }
    return m_popup;
}

bool ColorPickerPopover::isShown() const { return m_popup && m_popup->isVisible(); }

void ColorPickerPopover::toggle(ColorButton *button, const PickerColor &color,
                                std::function<void(const PickerColor &)> set) {
    if (isShown() && m_anchor == button) {
        m_popup->close();
        return;
    }
    const bool opening = !isShown();
    popup();
    if (m_anchor && m_anchor != button)
        m_anchor->setPicking(false);
    m_anchor = button;
    m_focusBack = button->hasFocus();
    button->setPicking(true);
    m_picked = color;
    m_picker->setColor(color);
    QPointer<ColorPickerPopover> self(this);
    m_set = [self, set = std::move(set)](const PickerColor &picked) {
        if (!self)
            return;
        self->m_picked = picked;
        set(picked);
    };
    if (opening) {
        // A pop-up of the button's window: Wayland places a pop-up only against the window it belongs to.
        if (m_popup->parentWidget() != button->window())
            m_popup->setParent(button->window(), m_popup->windowFlags());
        const auto notify = onOpen;
        notify();
    }
    place(button);
}

void ColorPickerPopover::place(ColorButton *button) {
    m_popup->adjustSize();
    const QSize size = m_popup->size();
    const QPoint topLeft = button->mapToGlobal(QPoint(0, button->height() / 2));
    QRect frame(QPoint(topLeft.x() - size.width() - 4, topLeft.y() - size.height() / 2), size);
    if (QScreen *screen = button->screen()) {
        const QRect available = screen->availableGeometry();
        frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - size.width())));
        frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() - size.height())));
    }
    m_popup->move(frame.topLeft());
    m_popup->show();
}

void ColorPickerPopover::showColor(const PickerColor &color) {
    m_picked = color;
    if (m_picker)
        m_picker->setColor(color);
}

void ColorPickerPopover::close() {
    if (isShown())
        m_popup->close();
}

void ColorPickerPopover::closed() {
    if (m_anchor)
        m_anchor->setPicking(false);
    // Opened from the keyboard, the keys go back to the button the popover belonged to, in its window again
    // where the platform made the pop-up the active window.
    if (m_anchor && m_focusBack) {
        m_anchor->setFocus(Qt::PopupFocusReason);
        m_anchor->activateWindow();
    }
    m_anchor = nullptr;
    m_set = nullptr;
    const auto notify = onClose;
    notify();
}

} // namespace vorla
