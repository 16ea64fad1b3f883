/*
 * Paints one capsule segment from four inputs: its kind, its colour or image, the checked state
 * and a hover flag. The setters store a value and ask for a repaint only when it differs. The
 * hover flag is set by the owner through setHovered, not by the button's own enter and leave
 * events. Painting goes from back to front: ring, content, badge, focus ring.
 */
#include "App/Previews/Swatch.h"

#include "App/Shell/FocusRing.h"
#include "App/Shell/GlassSurface.h"
#include "App/Shell/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vorla {
namespace {

constexpr double badgeSide = 16;
constexpr int chevronSide = 9;

} // namespace

Swatch::Swatch(Kind kind, QWidget *parent) : SelectableButton(parent), m_kind(kind) {
    // A toolbar control: reached with Tab, never focused by a click.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

void Swatch::setColor(const std::optional<CanvasColor> &color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Swatch::setImage(const QImage &image) {
    // The cache key identifies the pixel data without comparing pixels: copies that share data
    // match, as do two null images, while an equal picture loaded separately repaints.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    update();
}

void Swatch::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

QSize Swatch::sizeHint() const {
    // The padding leaves room for the ring on each side: 42 + 6 by 26 + 6 gives 48 × 32.
    return swatchSize + QSize(2 * padding, 2 * padding);
}

void Swatch::paintContent(QPainter &painter, const QRectF &swatch) const {
    const QPainterPath shape = GlassSurface::capsule(swatch);
    painter.save();
    painter.setClipPath(shape);
    if (m_kind == Kind::color) {
        painter.fillRect(swatch, m_color ? m_color->shownColor() : defaultColor());
    } else if (m_image.isNull()) {
        painter.fillRect(swatch, Qt::black);
    } else {
        // Scaled to fill: the picture's middle part with the swatch's aspect.
        const QSizeF source = swatch.size().scaled(QSizeF(m_image.size()), Qt::KeepAspectRatio);
        // The source size is the largest area of the swatch's aspect that fits in the image,
        // centred. A 420 × 420 image gives a part of 420 × 260 starting at (0, 80).
        const QRectF part((m_image.width() - source.width()) / 2, (m_image.height() - source.height()) / 2,
                          source.width(), source.height());
        painter.drawImage(swatch, m_image, part);
    }
    painter.restore();
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.14f);
    // A 1-point line is centred on its path, so the half-point inset keeps the whole edge inside
    // the swatch.
    painter.strokePath(GlassSurface::capsule(swatch.adjusted(0.5, 0.5, -0.5, -0.5)), QPen(edge, 1));
}

void Swatch::paintBadge(QPainter &painter, const QRectF &swatch) const {
    const QRectF badge(swatch.center().x() - badgeSide / 2, swatch.center().y() - badgeSide / 2, badgeSide,
                       badgeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.35 * 255)));
    painter.drawEllipse(badge);
    // The chevron, drawn as the bold glyph would be: a wide "v" in white.
    const QPointF centre = badge.center() + QPointF(0, 0.75);
    // With half at 4.5, the arms start 3.375 to either side and 1.575 above the centre and meet
    // 1.8 below it.
    const double half = chevronSide / 2.0;
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-half * 0.75, -half * 0.35));
    chevron.lineTo(centre + QPointF(0, half * 0.4));
    chevron.lineTo(centre + QPointF(half * 0.75, -half * 0.35));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

void Swatch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre, scaling and moving back shrinks towards the middle instead
    // of the top left corner. It applies to all that is painted after it, the rings included.
    if (isDown()) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(pressedScale, pressedScale);
        painter.translate(-centre);
    }
    // The ring lies 1 point outside the swatch: a 2-point line on a path inset by 1 from the padded edge.
    QColor ring = Qt::transparent;
    // Selection wins over hover; with neither, the ring stays transparent and is not stroked.
    if (isChecked()) {
        ring = Theme::accent(palette());
    } else if (m_hovered) {
        ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(0.18f);
    }
    if (ring.alpha() > 0)
        painter.strokePath(GlassSurface::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)), QPen(ring, 2));
    const QRectF swatch(padding, padding, swatchSize.width(), swatchSize.height());
    paintContent(painter, swatch);
    if (showsBadge())
        paintBadge(painter, swatch);
    FocusRing::paint(painter, *this, rect());
}

} // namespace vorla
