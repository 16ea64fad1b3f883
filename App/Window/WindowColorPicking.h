#pragma once

#include "IconFormat/IconColor.h"
#include "Shapes/ParametricShape.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace vorla {

class ScreenSampler;
class WindowState;

// "Pick Color": a colour picked anywhere on the screen becomes one undo entry on what is selected in the shown
// appearance: the paints of the selected shapes, the fill of the other selected layers, or the icon's background
// when no element is selected. Groups and references take no colour.
class WindowColorPicking {
public:
    // Without a sampler, or with one that cannot pick on this display, nothing can be picked.
    WindowColorPicking(WindowState &state, ScreenSampler *sampler);

    bool isAvailable() const;
    // Opens the sampler, except in Preview; the colour is applied when the user picks one.
    void pickColor();
    void applyPickedColor(const IconColor &color);

    // A shape's paints after picking: the fill takes the colour, else the stroke, an automatic gradient keeping
    // its orientation; a shape with neither gets a fill when it has an interior, else a stroke.
    static ParametricShape::Paints picked(ParametricShape::Paints paints, const ParametricShape &shape,
                                          const IconColor &color);

private:
    WindowState &m_state;
    QPointer<ScreenSampler> m_sampler;
    // The sampler's answer arrives only while this lives.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace vorla
