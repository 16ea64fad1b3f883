#pragma once

#include "App/Previews/CanvasColor.h"

#include "App/Previews/SelectableButton.h"

#include <QImage>

#include <optional>

namespace vorla {

// One segment of the backdrop control: a 42 × 26 capsule showing the plain colour or the wallpaper, a ring that
// shows the accent while selected (faintly while hovered), and a chevron badge while both selected and hovered.
// It takes the focus from Tab (a toolbar control) and then shows the desktop's focus ring.
class Swatch : public SelectableButton {
    Q_OBJECT
public:
    enum class Kind { color, image };

    static constexpr QSize swatchSize{42, 26};
    static constexpr int padding = 3;
    static constexpr double pressedScale = 0.94;

    Swatch(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // Without a colour the swatch shows the default backdrop grey.
    void setColor(const std::optional<CanvasColor> &color);
    // A null image shows black.
    void setImage(const QImage &image);
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    // The chevron badge: only while selected and hovered.
    bool showsBadge() const { return isChecked() && m_hovered; }

    QSize sizeHint() const override;

    // The backdrop's grey while no colour was ever chosen.
    static QColor defaultColor() { return QColor::fromRgbF(0.15f, 0.15f, 0.15f); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintContent(QPainter &painter, const QRectF &swatch) const;
    void paintBadge(QPainter &painter, const QRectF &swatch) const;

    Kind m_kind;
    std::optional<CanvasColor> m_color;
    QImage m_image;
    bool m_hovered = false;
};

} // namespace vorla
