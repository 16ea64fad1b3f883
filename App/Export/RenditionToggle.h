#pragma once

#include "Rendering/Rendition.h"

#include "App/Shell/KeyboardButton.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace vorla {

// One rendition's thumbnail in the export choices: bright with an accent ring while chosen, dimmed otherwise,
// less so with a grey ring while hovered. The whole 36-point square takes the click, on release inside; the keyboard
// reaches it.
class RenditionToggle : public KeyboardButton {
    Q_OBJECT
public:
    static constexpr double side = 36;
    static constexpr double picture = 30;

    explicit RenditionToggle(Rendition rendition, QWidget *parent = nullptr);

    Rendition rendition() const { return m_rendition; }
    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    // A null image shows the placeholder.
    void setImage(const QImage &image);

    // The picture's opacity and the ring's colour (transparent for none) as drawn now.
    double pictureOpacity() const;
    QColor ringColor() const;

    // The pointer came in or went out.
    std::function<void(bool inside)> onHover = [](bool) {};

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Rendition m_rendition;
    QImage m_image;
    bool m_on = false;
    bool m_hovered = false;
};

} // namespace vorla
