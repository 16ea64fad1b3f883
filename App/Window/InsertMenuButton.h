#pragma once

#include "Shapes/ParametricShape.h"

#include <QToolButton>

#include <functional>

namespace vorla {

// The toolbar's Insert menu: the shape presets in their fixed order, a divider before the line, another before
// the pen. It only arms the canvas's tools; the shape is drawn by the gesture that follows.
class InsertMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit InsertMenuButton(QWidget *parent = nullptr);

    std::function<void(ParametricShape::Preset)> insert = [](ParametricShape::Preset) {};
    std::function<void()> pen = [] {};

private:
    void retint();
};

} // namespace vorla
