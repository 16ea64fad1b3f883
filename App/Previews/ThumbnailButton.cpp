/*
 * Paints a rendition's image, or a faint placeholder until one is set, and an accent ring over it
 * while checked. The accessible name comes from the rendition's title, and the size is fixed at
 * construction.
 */
#include "App/Previews/ThumbnailButton.h"

#include "App/Shell/IconShape.h"
#include "App/Shell/Theme.h"

#include <QPainter>

namespace vorla {

ThumbnailButton::ThumbnailButton(Rendition rendition, QWidget *parent)
    : SelectableButton(parent), m_rendition(rendition) {
    setAccessibleName(rendition.title());
    setFixedSize(sizeHint());
}

void ThumbnailButton::setImage(const QImage &image) {
    // Compares the identity of the pixel data, not the pixels, so handing over the same image
    // again costs no repaint.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    update();
}

QSize ThumbnailButton::sizeHint() const {
    // The padding on both sides makes room for the ring: 28 + 2 × 3 gives a 34-point square.
    const int total = int(side + 2 * padding);
    return QSize(total, total);
}

void ThumbnailButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF thumbnail(padding, padding, side, side);
    // The renderer's image already has the icon's rounded shape: it is drawn unclipped.
    if (!m_image.isNull()) {
        painter.drawImage(thumbnail, m_image);
    } else {
        QColor placeholder = palette().color(QPalette::WindowText);
        placeholder.setAlphaF(0.1f);
        painter.fillPath(IconShape::square(thumbnail), placeholder);
    }
    if (isChecked()) {
        // A 2-point line inside the ring's edge: its path runs 1 point in.
        const QRectF outer(rect());
        // The radius shrinks by the same 1 point as the path, which keeps the ring's corners
        // concentric with the widget's outer shape.
        const QPainterPath ring =
            IconShape::roundedRect(outer.adjusted(1, 1, -1, -1), IconShape::cornerRadius(outer.width()) - 1);
        painter.strokePath(ring, QPen(Theme::accent(palette()), 2));
    }
}

} // namespace vorla
