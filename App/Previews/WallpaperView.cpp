/*
 * Paints a backdrop as a square centred on the icon, or a plain colour when there is no picture.
 * The square is placed again whenever the picture, its size, the icon's frame or the view's own
 * geometry changes, and placing it may ask for a scaled copy of a large picture, made on a worker.
 * m_asked describes the latest request and m_scaled the latest copy accepted; until a matching
 * copy is there, paintEvent draws the picture itself.
 */
#include "App/Previews/WallpaperView.h"

#include "App/Shell/QueuedResult.h"
#include "Platform/ImageBands.h"
#include "Platform/WorkPool.h"

#include <QPainter>
#include <QtConcurrent>

#include <algorithm>

namespace vorla {

namespace {

// A picture larger than this each way is scaled for the view in the background: smoothing it at every frame is
// where a frame's time went.
constexpr int scaledInBackgroundAbove = 1024;

// The picture's middle square part, which fills the square.
QRectF middleSquare(const QImage &image) {
    // A picture of 1600 by 900 gives a square of 900 that starts at x = 350, y = 0.
    const double shorter = std::min(image.width(), image.height());
    return QRectF((image.width() - shorter) / 2, (image.height() - shorter) / 2, shorter, shorter);
}

} // namespace

WallpaperView::WallpaperView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void WallpaperView::showBackdrop(const QImage &image, double side, const std::optional<QColor> &color) {
    // Cache keys stand in for the pixels: copies of a QImage that share their data have the same
    // key, so comparing costs nothing however large the picture is.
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

// Does nothing until follow has given a frame. That frame is in the window's coordinates, which is
// why a move of the view alone calls for a new placement. An icon 200 wide centred at (500, 400)
// with m_side 3 gives a square of 600 that starts at (200, 100); the frame's height affects only
// the centre.
void WallpaperView::placeSquare() {
    if (!m_iconFrame)
        return;
    const QRectF icon(mapFrom(window(), m_iconFrame->topLeft()), m_iconFrame->size());
    const double width = icon.width() * m_side;
    m_square = QRectF(icon.center().x() - width / 2, icon.center().y() - width / 2, width, width);
    scaleForView();
}

bool WallpaperView::showsScaledPicture() const {
    return !m_scaled.image.isNull() && m_scaled.area == shownArea() && m_scaled.picture == m_image.cacheKey();
}

// Widened to whole pixels, then limited to the view; empty when the square lies outside it.
QRect WallpaperView::shownArea() const {
    return m_square.toAlignedRect() & rect();
}

void WallpaperView::scaleForView() {
    const QRect area = shownArea();
    if (std::max(m_image.width(), m_image.height()) <= scaledInBackgroundAbove || area.isEmpty() ||
        (area == m_asked.area && m_image.cacheKey() == m_asked.picture))
        return;
    // Written together with the new number, so the callback that finds its number still the newest
    // can take the area and picture from here.
    m_asked = {QImage(), area, m_image.cacheKey()};
    const quint64 scaling = ++m_scalings;
    // The shown area mapped into the picture's square.
    const QRectF source = middleSquare(m_image);
    // Picture pixels for each unit of the view. For a picture of 3000 by 2000, a square of 500 at
    // (-50, -50) and a view of 400 by 400, the source starts at (500, 0) and the scale is 4, so
    // the part starts at (700, 200) and is 1600 each way. At a device pixel ratio of 2 it is drawn
    // into 800 by 800 pixels.
    const double scale = source.width() / m_square.width();
    const QRectF part(source.topLeft() + (QPointF(area.topLeft()) - m_square.topLeft()) * scale,
                      QSizeF(area.size()) * scale);
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(area.size()) * ratio).toSize();
    QueuedResult::deliver(this,
                          QtConcurrent::run(&WorkPool::computing(),
                                            [image = m_image, part, pixels, ratio] {
                                                QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
                                                // Null when the memory cannot be had;
                                                // showsScaledPicture then stays false and the
                                                // picture is drawn directly.
                                                if (scaled.isNull())
                                                    return scaled;
                                                // A new QImage holds undefined pixels. Black also
                                                // matches what paintEvent lays under a picture that
                                                // is partly transparent.
                                                scaled.fill(Qt::black);
                                                QPainter painter(&scaled);
                                                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                                                ImageBands::draw(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), image,
                                                                 part);
                                                painter.end();
                                                // Set only after painting, since the painter would
                                                // otherwise count in logical units and not in the
                                                // pixels used above.
                                                scaled.setDevicePixelRatio(ratio);
                                                return scaled;
                                            }),
                          [this, scaling](const QImage &scaled) {
                              if (scaling != m_scalings)
                                  return;
                              m_scaled = {scaled, m_asked.area, m_asked.picture};
                              update();
                          });
}

void WallpaperView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_image.isNull()) {
        if (m_color)
            painter.fillRect(rect(), *m_color);
        return;
    }
    // Shows wherever the square does not reach, and over the whole view while no square is placed.
    painter.fillRect(rect(), Qt::black);
    if (m_square.isEmpty())
        return;
    // Fill the square keeping the picture's aspect: its middle square part is what shows.
    if (showsScaledPicture()) {
        // The image carries its device pixel ratio, so it covers the area's logical size without
        // being scaled again.
        painter.drawImage(m_scaled.area.topLeft(), m_scaled.image);
        return;
    }
    // A large picture shows unsmoothed until its scaled copy comes.
    if (std::max(m_image.width(), m_image.height()) <= scaledInBackgroundAbove)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_square, m_image, middleSquare(m_image));
}

} // namespace vorla
