#include "App/Shell/GlassSurface.h"

#include <QCache>
#include <QDataStream>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace vorla {
namespace {

// Enough for every glass a window shows at once (the bar, the wallpaper control, labels, banners, the name field).
constexpr int picturesKept = 24;

void paintGlass(QPainter &painter, const QPainterPath &shape, const QColor &fill, const QColor &edge) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    // Clipped to the shape, a 2-pixel pen leaves a 1-pixel edge inside it.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, QPen(edge, 2));
}

// What a glass's picture depends on: the shape where it lies within its whole pixels, the colours and the density.
QByteArray pictureKey(const QPainterPath &shape, QPointF origin, const QColor &fill, const QColor &edge,
                      double density) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << shape.translated(-origin) << fill << edge << density;
    return key;
}

} // namespace

QPainterPath GlassSurface::capsule(const QRectF &rect) {
    QPainterPath path;
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void GlassSurface::paint(QPainter &painter, const QPainterPath &shape, const QPalette &palette) {
    QColor fill = palette.color(QPalette::Window);
    fill.setAlphaF(0.85f);
    QColor edge = palette.color(QPalette::WindowText);
    edge.setAlphaF(0.12f);
    painter.save();
    const QTransform &transform = painter.worldTransform();
    const double density = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPointF offset(transform.dx(), transform.dy());
    // Only a shape moved by whole pixels is drawn the same from its picture.
    const bool byWholePixels = transform.type() <= QTransform::TxTranslate &&
                               offset * density == QPointF(std::round(offset.x() * density),
                                                           std::round(offset.y() * density)) &&
                               !shape.isEmpty();
    if (!byWholePixels) {
        paintGlass(painter, shape, fill, edge);
        painter.restore();
        return;
    }
    static QCache<QByteArray, QImage> pictures(picturesKept);
    const QRectF bounds = shape.boundingRect();
    const QPointF origin(std::floor(bounds.left() * density) / density, std::floor(bounds.top() * density) / density);
    const QByteArray key = pictureKey(shape, origin, fill, edge, density);
    QImage *picture = pictures.object(key);
    if (!picture) {
        const QSize pixels(int(std::ceil((bounds.right() - origin.x()) * density)) + 1,
                           int(std::ceil((bounds.bottom() - origin.y()) * density)) + 1);
        picture = new QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture->setDevicePixelRatio(density);
        picture->fill(Qt::transparent);
        QPainter drawing(picture);
        drawing.translate(-origin);
        paintGlass(drawing, shape, fill, edge);
        drawing.end();
        pictures.insert(key, picture);
    }
    painter.drawImage(origin, *picture);
    painter.restore();
}

} // namespace vorla
