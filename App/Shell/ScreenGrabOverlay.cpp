/*
 * Shows a still picture of one screen and hands the colour under a left click, or none for a
 * cancel, to the callback, which is also what has to close the overlay.
 */
#include "App/Shell/ScreenGrabOverlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace vorla {

ScreenGrabOverlay::ScreenGrabOverlay(QScreen *screen, std::function<void(std::optional<QColor>)> done)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_grab(screen->grabWindow(0).toImage()), m_done(std::move(done)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setGeometry(screen->geometry());
}

std::optional<QColor> ScreenGrabOverlay::pixelAt(QPoint point) const {
    if (m_grab.isNull() || width() <= 0 || height() <= 0)
        return std::nullopt;
    // Scales from overlay to grab coordinates, as the grab may have more pixels: with a 3840 pixel
    // grab on a 1920 wide overlay, x 100 reads pixel 200.
    const QPoint pixel(point.x() * m_grab.width() / width(), point.y() * m_grab.height() / height());
    if (!m_grab.rect().contains(pixel))
        return std::nullopt;
    return m_grab.pixelColor(pixel);
}

void ScreenGrabOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(rect(), m_grab);
}

void ScreenGrabOverlay::mousePressEvent(QMouseEvent *event) {
    m_done(event->button() == Qt::LeftButton ? pixelAt(event->position().toPoint()) : std::nullopt);
}

void ScreenGrabOverlay::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape)
        m_done(std::nullopt);
    else
        QWidget::keyPressEvent(event);
}

} // namespace vorla
