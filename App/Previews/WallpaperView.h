#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace vorla {

// The backdrop behind the canvas: the wallpaper as a square centred on the icon, `side` times the icon's
// on-screen width and filled with the picture (cropped to keep its aspect), on black; or else the plain
// colour; or else nothing. It never takes the mouse. Equal input to either setter changes nothing.
class WallpaperView : public QWidget {
    Q_OBJECT
public:
    explicit WallpaperView(QWidget *parent = nullptr);

    // A null image shows the colour, or nothing without one. The same picture (an image sharing its data),
    // side and colour as shown change nothing.
    void showBackdrop(const QImage &image, double side, const std::optional<QColor> &color);
    // Where the icon's canvas square is, in the window's coordinates. Until the first call the picture is not
    // placed, so it does not show.
    void follow(const QRectF &iconFrame);

    // The picture's square in the view's coordinates; empty until the icon's place is known.
    QRectF pictureSquare() const { return m_square; }
    const QImage &image() const { return m_image; }
    double side() const { return m_side; }
    const std::optional<QColor> &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void placeSquare();

    QImage m_image;
    double m_side = 1.0;
    std::optional<QColor> m_color;
    std::optional<QRectF> m_iconFrame;
    QRectF m_square;
};

} // namespace vorla
