/*
 * Paints a wallpaper's thumbnail, cropped to its middle square and clipped to rounded corners,
 * with an accent ring around it while checked.
 */
#include "App/Previews/WallpaperCell.h"

#include "App/Shell/IconShape.h"
#include "App/Shell/Theme.h"

#include <QPainter>

namespace vorla {
namespace {

constexpr double thumbnailRadius = 10;
// The ring's outer radius less its width equals the thumbnail's radius (13 - 3 = 10), so the two
// curves meet without a gap; change the three values together.
constexpr double ringRadius = 13;
constexpr double ringWidth = 3;

} // namespace

WallpaperCell::WallpaperCell(const Wallpaper &wallpaper, const QImage &thumbnail, QWidget *parent)
    : SelectableButton(parent), m_wallpaper(wallpaper), m_thumbnail(thumbnail) {
    setAccessibleName(wallpaper.name());
    setFixedSize(sizeHint());
}

void WallpaperCell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(padding, padding, side - 2 * padding, side - 2 * padding);
    painter.save();
    painter.setClipPath(IconShape::roundedRect(square, thumbnailRadius));
    // Scaled to fill the square: the thumbnail's middle square part.
    const double shorter = std::min(m_thumbnail.width(), m_thumbnail.height());
    painter.drawImage(square, m_thumbnail,
                      QRectF((m_thumbnail.width() - shorter) / 2, (m_thumbnail.height() - shorter) / 2, shorter,
                             shorter));
    painter.restore();
    if (isChecked()) {
        // The line is centred on its path, so moving in by half its width, 1.5, keeps it within
        // the widget. It then fills just the 3 points of padding.
        const double inset = ringWidth / 2;
        painter.strokePath(
            IconShape::roundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ringRadius - inset),
            QPen(Theme::accent(palette()), ringWidth));
    }
}

} // namespace vorla
