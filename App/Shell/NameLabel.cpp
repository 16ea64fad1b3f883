/*
 * Paints a text on a glass capsule sized from the font's metrics plus padding. The label starts
 * hidden and is placed by showCentredAt(); a new text alone does not move or resize it outside a
 * layout, so call that again after setText().
 */
#include "App/Shell/NameLabel.h"

#include "App/Shell/GlassSurface.h"
#include "App/Shell/Theme.h"

#include <QPainter>

#include <cmath>

namespace vorla {
namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 4;

} // namespace

NameLabel::NameLabel(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The callout size.
    QFont callout = font();
    callout.setPixelSize(12);
    setFont(callout);
    hide();
}

void NameLabel::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void NameLabel::showCentredAt(QPointF centre) {
    const QSize size = sizeHint();
    // Rounded to whole pixels: a text 41 wide makes the label 61 wide, and a centre at x 100 puts
    // its left edge at 69.5, so 70.
    setGeometry(int(std::lround(centre.x() - size.width() / 2.0)), int(std::lround(centre.y() - size.height() / 2.0)),
                size.width(), size.height());
    raise();
    show();
}

QSize NameLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding);
}

void NameLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    GlassSurface::paint(painter, GlassSurface::capsule(QRectF(rect())), palette());
    painter.setPen(Theme::secondaryText(palette()));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace vorla
