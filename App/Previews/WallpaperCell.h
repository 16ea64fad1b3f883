#pragma once

#include "App/Previews/Wallpaper.h"

#include "App/Previews/SelectableButton.h"

#include <QImage>

namespace vorla {

// One wallpaper in the picker's grid: its thumbnail in a 72-point rounded square, ringed with the accent while it
// is the wallpaper shown.
class WallpaperCell : public SelectableButton {
    Q_OBJECT
public:
    static constexpr int side = 78;
    static constexpr int padding = 3;

    WallpaperCell(const Wallpaper &wallpaper, const QImage &thumbnail, QWidget *parent = nullptr);

    const Wallpaper &wallpaper() const { return m_wallpaper; }
    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Wallpaper m_wallpaper;
    QImage m_thumbnail;
};

} // namespace vorla
