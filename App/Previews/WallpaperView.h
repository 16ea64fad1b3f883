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
// A large picture (a wallpaper is thousands of pixels a side) is scaled in the background for the part of the
// square that shows; until that comes, a frame draws it unsmoothed. Qt 6.4 splits a smooth scaling across its global
// pool and the painting thread waits for the parts, which on two busy cores froze the window.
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
    // Whether the picture scaled in the background for the part of the square that shows has come.
    bool showsScaledPicture() const;
    const std::optional<QColor> &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void placeSquare();
    // The part of the square that shows, in whole pixels of the view.
    QRect shownArea() const;
    // Asks for the picture scaled for the shown area, unless it is there or on its way.
    void scaleForView();

    QImage m_image;
    double m_side = 1.0;
    std::optional<QColor> m_color;
    std::optional<QRectF> m_iconFrame;
    QRectF m_square;
    // The picture (by its cache key) scaled for an area, as it came and as last asked for.
    struct Scaled {
        QImage image;
        QRect area;
        qint64 picture = 0;
    };
    Scaled m_scaled;
    Scaled m_asked;
    quint64 m_scalings = 0;
};

} // namespace vorla
