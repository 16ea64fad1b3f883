#pragma once

#include "App/Shell/NameLabel.h"
#include "Rendering/Rendition.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <optional>

namespace vorla {

class ThumbnailButton;
class TintSlider;

// The glass bar under the canvas: one thumbnail per rendition to pick what the canvas shows, a dot under each
// rendition with values of its own, the hovered rendition's name floating above, and the tint hue slider while a
// tinted rendition is picked. It only shows what the window gives it and reports what the user picks.
//
// The name label is an overlay in the bar's parent, so that it may float above the bar without taking clicks.
//
// From the keyboard the bar is one control: it takes the focus from Tab and F6 (never from a click), Left and
// Right move a focus mark among the thumbnails, and Space or Return picks the marked rendition as a click does.
class AppearanceBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int thumbnailSpacing = 6;
    static constexpr int sliderSpacing = 10;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 8;
    // Room the window leaves between the bar and the bottom of the canvas.
    static constexpr int bottomMargin = 14;
    // How far above the bar's top edge the name label's centre floats.
    static constexpr int labelLift = 14;
    static constexpr double dotSide = 4;
    static constexpr double dotDrop = 6;

    explicit AppearanceBar(QWidget *parent = nullptr);
    ~AppearanceBar() override;

    Rendition rendition() const { return m_rendition; }
    void setRendition(Rendition rendition);
    double tintHue() const;
    void setTintHue(double hue);
    // Renditions without an image show a placeholder.
    void setThumbnails(const QHash<Rendition, QImage> &thumbnails);
    // The renditions to mark with a dot.
    void setOverridden(const QSet<Rendition> &overridden);
    const QSet<Rendition> &overridden() const { return m_overridden; }

    std::optional<Rendition> hovered() const { return m_hovered; }
    // The thumbnail the keyboard is on: the shown rendition each time the bar takes the focus.
    Rendition marked() const { return m_marked; }
    ThumbnailButton *thumbnail(Rendition rendition) const;
    TintSlider *tintSlider() const { return m_slider; }
    // The overlay naming the hovered rendition; none while the bar has no parent.
    NameLabel *nameLabel() const { return m_label; }

    QSize sizeHint() const override;

signals:
    // The user picked a rendition (also the one already shown).
    void renditionPicked(Rendition rendition);
    // The user moved the tint slider.
    void tintHueChanged(double hue);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setHovered(Rendition rendition, bool inside);
    void forgetHoverAwayFromPointer();
    void pick(Rendition rendition);
    void placeNameLabel();
    void adoptLabelParent();
    int rowWidth() const;

    std::array<ThumbnailButton *, 6> m_thumbnails{};
    TintSlider *m_slider;
    QPointer<NameLabel> m_label;
    Rendition m_rendition = Rendition::default_;
    Rendition m_marked = Rendition::default_;
    QSet<Rendition> m_overridden;
    std::optional<Rendition> m_hovered;
};

} // namespace vorla
