#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorla {

// One screen's picture under a crosshair, covering that screen while the user picks a colour on X11: a left
// click picks the pixel under the pointer, Escape or a right click cancels.
class ScreenGrabOverlay : public QWidget {
    Q_OBJECT
public:
    // `done` gets the picked pixel in sRGB, or none for a cancel.
    ScreenGrabOverlay(QScreen *screen, std::function<void(std::optional<QColor>)> done);

    // The pixel of the grab under a point of the overlay; none outside the grab.
    std::optional<QColor> pixelAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_grab;
    std::function<void(std::optional<QColor>)> m_done;
};

} // namespace vorla
