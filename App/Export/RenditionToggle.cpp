/*
 * Draws a rendition's thumbnail with a ring and opacity that follow two flags, chosen and hovered.
 * The flags and the image are set from outside, and each setter repaints only on a change. Pointer
 * events don't touch the hovered flag: they are reported through onHover, and the owner answers
 * with setHovered, which leads to the new look.
 */
#include "App/Export/RenditionToggle.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/IconShape.h"

#include <QPainter>

namespace vorla {

RenditionToggle::RenditionToggle(Rendition rendition, QWidget *parent)
    : KeyboardButton(parent), m_rendition(rendition) {
    setFixedSize(sizeHint());
    setAccessibleName(rendition.title());
}

QSize RenditionToggle::sizeHint() const { return QSize(int(side), int(side)); }

void RenditionToggle::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    // The chosen state is otherwise visible only in the drawing, so it is also given as text for
    // screen readers.
    setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    update();
}

void RenditionToggle::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void RenditionToggle::setImage(const QImage &image) {
    // Compares the images' identity, not their pixels: a shared copy counts as the same, while an
    // equal picture built separately causes a repaint.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    update();
}

// Being chosen wins over hovering, here as in the ring's colour.
double RenditionToggle::pictureOpacity() const { return m_on ? 1.0 : m_hovered ? 0.7 : 0.35; }

QColor RenditionToggle::ringColor() const {
    if (m_on)
        return InspectorStyle::accent(palette());
    if (!m_hovered)
        return Qt::transparent;
    QColor grey = InspectorStyle::secondaryLabel(palette());
    // Halves the alpha the label colour already has instead of setting a fixed one, so a
    // translucent colour stays in proportion.
    grey.setAlphaF(grey.alphaF() * 0.5);
    return grey;
}

void RenditionToggle::enterEvent(QEnterEvent *event) {
    // Just reports the pointer; the look changes once the owner calls setHovered.
    onHover(true);
    KeyboardButton::enterEvent(event);
}

void RenditionToggle::leaveEvent(QEvent *event) {
    onHover(false);
    KeyboardButton::leaveEvent(event);
}

void RenditionToggle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // (36 − 30) / 2 leaves 3 points on each side, room for the ring.
    const double inset = (side - picture) / 2;
    const QRectF square(inset, inset, picture, picture);
    painter.setOpacity(pictureOpacity());
    if (!m_image.isNull()) {
        painter.drawImage(square, m_image);
    } else {
        QColor placeholder = InspectorStyle::label(palette());
        placeholder.setAlphaF(0.1);
        painter.fillPath(IconShape::square(square), placeholder);
    }
    // The opacity would otherwise carry over and dim the focus ring and the coloured ring along
    // with the picture.
    painter.setOpacity(1);
    // The accent ring means "chosen": the keyboard's mark is the desktop's focus ring around the square.
    FocusRing::paint(painter, *this, rect());
    const QColor ring = ringColor();
    if (ring.alpha() == 0)
        return;
    // A 2-point line inside the square's edge: its path runs 1 point in.
    const QRectF outer(0, 0, side, side);
    // The 2-point pen covers the band from 0 to 2 points inside the edge. The radius is reduced by
    // the same 1 point as the rectangle, which keeps the ring's outer curve on the square's own
    // corner.
    painter.strokePath(IconShape::roundedRect(outer.adjusted(1, 1, -1, -1), IconShape::cornerRadius(side) - 1),
                       QPen(ring, 2));
}

} // namespace vorla
