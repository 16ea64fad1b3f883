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
    auto *opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(1);
    setGraphicsEffect(opacity);
    m_fade = new QPropertyAnimation(opacity, "opacity", this);
    m_fade->setDuration(250);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
}

void BannerFrame::showEvent(QShowEvent *event) {
    m_fade->stop();
    m_fade->start();
    QWidget::showEvent(event);
}

void BannerFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRectF bounds(rect());
    const double radius = std::min(bounds.height() / 2, largestRadius);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    GlassSurface::paint(painter, shape, palette());
}

} // namespace vorla
