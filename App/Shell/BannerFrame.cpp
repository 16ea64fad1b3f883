/*
 * Draws a glass banner and fades it in and out through an opacity effect. m_shown records what is
 * wanted, while the widget itself stays visible until a fade-out has ended. setShown decides
 * between showing, fading and hiding at once, and showEvent starts the fade-in, so a plain show()
 * fades too.
 */
#include "App/Shell/BannerFrame.h"

#include "App/Shell/GlassSurface.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

namespace vorla {
namespace {

// A banner of several lines keeps rounded ends instead of turning into a tall pill.
constexpr double largestRadius = 18;

} // namespace

BannerFrame::BannerFrame(const QMargins &padding, QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this)) {
    QFont callout = font();
    callout.setPixelSize(12);
    setFont(callout);
    // A banner is as large as its content, never stretched by the layout that holds it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_row->setContentsMargins(padding);
    m_row->setAlignment(Qt::AlignVCenter);
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(250);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QAbstractAnimation::finished, this, [this] {
        // Runs after either fade, so the flag tells whether this one was a fade-out. Stopping a
        // fade early does not emit finished, so a reversed fade-out does not hide the banner.
        if (!m_shown)
            QWidget::hide();
    });
}

QAbstractAnimation *BannerFrame::fade() const { return m_fade; }

void BannerFrame::fadeTo(double opacity) {
    m_fade->stop();
    // Starts from the present opacity, so turning round halfway causes no jump.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void BannerFrame::setShown(bool shown) {
    // The old value keeps a repeated call from restarting a fade already under way.
    const bool wasShown = std::exchange(m_shown, shown);
    if (shown) {
        if (isHidden())
            show();
        else if (!wasShown)
            fadeTo(1);
    } else if (!isVisible()) {
        m_fade->stop();
        QWidget::hide();
    } else if (wasShown) {
        fadeTo(0);
    }
}

void BannerFrame::showEvent(QShowEvent *event) {
    m_shown = true;
    // Made transparent before the first paint, or the banner would flash at its former opacity.
    m_opacity->setOpacity(0);
    fadeTo(1);
    QWidget::showEvent(event);
}

void BannerFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRectF bounds(rect());
    // A banner 30 high gets radius 15, a full capsule; one 60 high gets 18 instead of 30.
    const double radius = std::min(bounds.height() / 2, largestRadius);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    GlassSurface::paint(painter, shape, palette());
}

} // namespace vorla
