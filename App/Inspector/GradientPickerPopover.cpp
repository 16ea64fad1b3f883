#include "App/Inspector/GradientPickerPopover.h"

#include "App/Inspector/GradientStopBar.h"
#include "App/Inspector/InlineColorPicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace vorla {

GradientPickerPopover::GradientPickerPopover(Settings *settings, ScreenSampler *sampler, QObject *parent)
    : QObject(parent), m_settings(settings), m_sampler(sampler) {}

GradientPickerPopover::~GradientPickerPopover() {
    setMonitoring(false);
    // Gone with its owner: no notice for an owner that is being torn down.
    onOpenChanged = [](bool) {};
    delete m_window;
}

bool GradientPickerPopover::isOpen() const {
    return m_window && m_window->isVisible();
}

void GradientPickerPopover::make() {
    if (m_window)
        return;
    m_window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    // Its showing and hiding are what open and close it, however that comes about.
    m_window->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->setAlignment(Qt::AlignHCenter);
    m_bar = new GradientStopBar;
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
}

void GradientPickerPopover::fill() {
    if (!m_content || !m_window)
        return;
    const Content &content = *m_content;
    m_bar->select = content.select;
    m_bar->setStops(content.colors, content.selected);
    const bool valid = content.selected >= 0 && content.selected < content.colors.size();
    // A fresh picker for every selected stop, so its own hue and focus start from that stop.
    if (m_picker && (!valid || m_pickerStop != content.selected)) {
        delete m_picker;
        m_picker = nullptr;
    }
    if (valid && !m_picker) {
        m_picker = new InlineColorPicker(m_settings, m_sampler, true);
        m_pickerStop = content.selected;
        m_window->layout()->addWidget(m_picker);
        // Added to an open popover, it would show only on a later turn, after the popover took its size.
        m_picker->show();
    }
    if (m_picker) {
        m_picker->setColor(content.colors[content.selected]);
        const int stop = content.selected;
        m_picker->onChange = [set = content.set, stop](const PickerColor &color) { set(stop, color); };
    }
    m_window->adjustSize();
}

void GradientPickerPopover::update(Content content) {
    m_content = std::move(content);
    if (m_shown)
        fill();
}

void GradientPickerPopover::show(std::optional<int> index) {
    QWidget *anchor = index && anchors.contains(*index) ? anchors.value(*index).data() : nullptr;
    if (!index || !anchor || !anchor->window() || !anchor->window()->isVisible()) {
        m_shown.reset();
        closeQuietly();
        return;
    }
    if (m_shown == index && isOpen())
        return;
    const bool wasOpen = m_shown && isOpen();
    make();
    m_shown = index;
    fill();
    const QSize size = m_window->sizeHint();
    const QRect screen = anchor->screen() ? anchor->screen()->availableGeometry() : QRect();
    if (wasOpen) {
        // Moving to another stop keeps the popover where it is, so the next click lands where the user aims.
        m_window->setGeometry(placed(QRect(m_window->pos(), size), QRect(), screen));
    } else {
        const QPoint centre = anchor->mapToGlobal(QPoint(0, anchor->height() / 2));
        const QRect beside(QPoint(centre.x() - size.width() - 4, centre.y() - size.height() / 2), size);
        m_window->setGeometry(placed(beside, anchor->window()->frameGeometry(), screen));
    }
    m_window->show();
    if (!wasOpen) {
        // The keys go to the picker as they go to the colour popover's, however the popover came up.
        m_window->activateWindow();
        setMonitoring(true);
    }
}

QRect GradientPickerPopover::placed(QRect frame, const QRect &window, const QRect &screen) {
    const auto keepWithin = [&frame](const QRect &bounds) {
        if (bounds.isEmpty())
            return;
        frame.moveLeft(std::max(bounds.left(), std::min(frame.left(), bounds.right() + 1 - frame.width())));
        frame.moveTop(std::max(bounds.top(), std::min(frame.top(), bounds.bottom() + 1 - frame.height())));
    };
    // Inside the document window where it fits there, and always on the screen.
    if (frame.height() <= window.height())
        keepWithin(QRect(frame.left(), window.top(), frame.width(), window.height()));
    keepWithin(screen);
    return frame;
}

void GradientPickerPopover::closeQuietly() {
    setMonitoring(false);
    if (isOpen())
        m_window->hide();
}

void GradientPickerPopover::release() {
    m_shown.reset();
    closeQuietly();
    m_content.reset();
    onClose = [] {};
    if (m_picker) {
        delete m_picker;
        m_picker = nullptr;
    }
    if (m_bar)
        m_bar->setStops({}, 0);
}

void GradientPickerPopover::dismiss(bool focusBack) {
    const QPointer<QWidget> anchor = m_shown ? anchors.value(*m_shown) : nullptr;
    m_shown.reset();
    closeQuietly();
    const auto notify = onClose;
    notify();
    // After the close notice, which may hand the keys elsewhere: Escape leaves them where the popover came from.
    if (focusBack && anchor && anchor->isVisible()) {
        anchor->activateWindow();
        anchor->setFocus(Qt::PopupFocusReason);
    }
}

void GradientPickerPopover::setMonitoring(bool on) {
    if (on == m_monitoring)
        return;
    m_monitoring = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool GradientPickerPopover::onAnchor(QPointF global) const {
    for (const auto &anchor : anchors) {
        if (anchor && anchor->isVisible() && anchor->rect().contains(anchor->mapFromGlobal(global).toPoint()))
            return true;
    }
    return false;
}

void GradientPickerPopover::noteOpen(bool open) {
    if (open == m_notedOpen)
        return;
    m_notedOpen = open;
    const auto notify = onOpenChanged;
    notify(open);
}

bool GradientPickerPopover::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_window)
        return false;
    if (widget == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        noteOpen(event->type() == QEvent::Show);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        QWidget *top = widget->window();
        if (top == m_window)
            return false;
        // By what lies under the click in its window: a press the receiver ignores reaches its ancestors too.
        QWidget *hit = top->childAt(top->mapFromGlobal(mouse->globalPosition().toPoint()));
        if (!hit)
            hit = top;
        if (canvas && (hit == canvas || canvas->isAncestorOf(hit)))
            return false;
        if (!onAnchor(mouse->globalPosition()))
            dismiss(false);
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        widget->window() == m_window) {
        dismiss(true);
        return true;
    }
    return false;
}

} // namespace vorla
