#pragma once

#include "App/Inspector/PickerColor.h"
#include "App/Inspector/RowTarget.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace vorla {

// A colour as the inspector shows it: a rounded field with a swatch, the hex digits and the opacity, or
// "Mixed" with an empty swatch when the selected elements disagree. A press anywhere calls onClick, which
// opens the colour popover beside it; so do Space and Return once Tab has given it the keyboard focus.
class ColorButton : public QAbstractButton, public RowTarget {
    Q_OBJECT
public:
    explicit ColorButton(const QString &title, QWidget *parent = nullptr);

    std::function<void()> onClick = [] {};

    // The name of the colour ("Color", "Start", "End"); a reader hears it followed by " color".
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);

    // A colour, or the mixed state for none.
    void show(const std::optional<PickerColor> &color);
    using QAbstractButton::show;
    const std::optional<PickerColor> &color() const { return m_color; }
    const QString &hexText() const { return m_hexText; }
    const QString &opacityText() const { return m_opacityText; }

    bool isPicking() const { return m_picking; }
    void setPicking(bool picking);
    bool isRowTarget() const override { return m_rowTarget; }
    void setRowTarget(bool target) override;

    QSize sizeHint() const override { return {142, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    std::optional<PickerColor> m_color;
    QString m_hexText;
    QString m_opacityText;
    QString m_title;
    bool m_picking = false;
    bool m_rowTarget = false;
};

} // namespace vorla
