#include "App/Inspector/GradientPickerPopover.h"

#include "App/Inspector/GradientStopBar.h"
#include "App/Inspector/InlineColorPicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace vorla {

namespace {

// The popover's pop-up window. It holds the mouse while open, as pop-ups do: a press outside closes it (and goes
// on to what lies under it), except a press that `passesOn` names a widget for, which goes to that widget with
// the drag that follows, while the popover stays open.
class StopPopup : public QWidget {
public:
    StopPopup(std::function<QWidget *(QPointF)> passesOn, std::function<void()> hidden)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_passesOn(std::move(passesOn)),
          m_hidden(std::move(hidden)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (!rect().contains(event->position().toPoint()))
            m_passing = m_passesOn(event->globalPosition());
        if (m_passing) {
            passOn(event);
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (m_passing)
            passOn(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (m_passing)
            passOn(event);
        if (event->buttons() == Qt::NoButton)
            m_passing = nullptr;
    }
    void hideEvent(QHideEvent *event) override {
        QWidget::hideEvent(event);
        m_passing = nullptr;
        m_hidden();
    }

private:
    void passOn(QMouseEvent *event) {
        const QPointF global = event->globalPosition();
        QMouseEvent passed(event->type(), m_passing->mapFromGlobal(global), m_passing->window()->mapFromGlobal(global),
                           global, event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        QCoreApplication::sendEvent(m_passing, &passed);
        event->accept();
    }

    std::function<QWidget *(QPointF)> m_passesOn;
    std::function<void()> m_hidden;
    QPointer<QWidget> m_passing;
};

} // namespace

GradientPickerPopover::GradientPickerPopover(Settings *settings, ScreenSampler *sampler, QObject *parent)
    : QObject(parent), m_settings(settings), m_sampler(sampler) {}

GradientPickerPopover::~GradientPickerPopover() {
    setMonitoring(false);
    if (m_window) {
        // Gone with its owner: no notice for an owner that is being torn down.
        m_shown.reset();
        onOpenChanged = [](bool) {};
        delete m_window;
    }
}

bool GradientPickerPopover::isOpen() const { return m_window && m_window->isVisible(); }

void GradientPickerPopover::make() {
    if (m_window)
        return;
    m_window = new StopPopup([this](QPointF global) { return passesOn(global); }, [this] { hidden(); });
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
    // Moving to another stop keeps the popover where it is, so the next click lands where the user aims.
    if (wasOpen)
        return;
    // A pop-up of the anchor's window: Wayland places a pop-up only against the window it belongs to.
    if (m_window->parentWidget() != anchor->window())
        m_window->setParent(anchor->window(), m_window->windowFlags());
    const QSize size = m_window->sizeHint();
    const QRect screen = anchor->screen() ? anchor->screen()->availableGeometry() : QRect();
    const QPoint centre = anchor->mapToGlobal(QPoint(0, anchor->height() / 2));
    const QRect beside(QPoint(centre.x() - size.width() - 4, centre.y() - size.height() / 2), size);
    m_window->setGeometry(placed(beside, anchor->window()->frameGeometry(), screen));
    m_window->show();
    setMonitoring(true);
    noteOpen(true);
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
    if (isOpen())
        m_window->hide();
    setMonitoring(false);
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
    if (isOpen())
        m_window->close();
    // After the close notice, which may hand the keys elsewhere: Escape leaves them where the popover came from.
    if (focusBack && anchor && anchor->isVisible()) {
        anchor->activateWindow();
        anchor->setFocus(Qt::PopupFocusReason);
    }
}

void GradientPickerPopover::hidden() {
    setMonitoring(false);
    noteOpen(false);
    // Closes the owner asked for forgot the stop first; any other close is the user's.
    if (!m_shown)
        return;
    m_shown.reset();
    const auto notify = onClose;
    notify();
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

QWidget *GradientPickerPopover::passesOn(QPointF global) const {
    for (const auto &anchor : anchors) {
        if (anchor && anchor->isVisible() && anchor->rect().contains(anchor->mapFromGlobal(global).toPoint()))
            return anchor;
    }
    if (!canvas || !canvas->isVisible())
        return nullptr;
    // By what lies under the press in the canvas's window: something floating over the canvas is not the canvas.
    QWidget *top = canvas->window();
    QWidget *hit = top->childAt(top->mapFromGlobal(global).toPoint());
    return hit && (hit == canvas || canvas->isAncestorOf(hit)) ? canvas.data() : nullptr;
}

void GradientPickerPopover::noteOpen(bool open) {
    if (open == m_notedOpen)
        return;
    m_notedOpen = open;
    const auto notify = onOpenChanged;
    notify(open);
}

bool GradientPickerPopover::eventFilter(QObject *watched, QEvent *event) {
    // Escape anywhere in the popover closes it, also from a field that would keep it for itself.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && m_window && widget->window() == m_window && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        dismiss(true);
        return true;
    }
    return false;
}

} // namespace vorla
