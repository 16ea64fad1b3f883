#include "App/Previews/WallpaperView.h"

#include <QPainter>

#include <algorithm>

namespace vorla {

WallpaperView::WallpaperView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void WallpaperView::showBackdrop(const QImage &image, double side, const std::optional<QColor> &color) {
    if (image.cacheKey() == m_image.cacheKey() && side == m_side && color == m_color)
        return;
    m_image = image;
    m_side = side;
    m_color = color;
    placeSquare();
    update();
}

void WallpaperView::follow(const QRectF &iconFrame) {
    if (m_iconFrame == iconFrame)
        return;
    m_iconFrame = iconFrame;
    placeSquare();
    update();
}

void WallpaperView::resizeEvent(QResizeEvent *) {
    placeSquare();
}

void WallpaperView::moveEvent(QMoveEvent *) {
    placeSquare();
}

void WallpaperView::placeSquare() {
    if (!m_iconFrame)
        return;
    const QRectF icon(mapFrom(window(), m_iconFrame->topLeft()), m_iconFrame->size());
    const double width = icon.width() * m_side;
    m_square = QRectF(icon.center().x() - width / 2, icon.center().y() - width / 2, width, width);
}

void WallpaperView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_image.isNull()) {
        if (m_color)
            painter.fillRect(rect(), *m_color);
        return;
    }
    painter.fillRect(rect(), Qt::black);
    if (m_square.isEmpty())
        return;
    // Fill the square keeping the picture's aspect: its middle square part is what shows.
    const double shorter = std::min(m_image.width(), m_image.height());
    const QRectF source((m_image.width() - shorter) / 2, (m_image.height() - shorter) / 2, shorter, shorter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_square, m_image, source);
}

} // namespace vorla
