#pragma once

#include "Editor/ElementID.h"
#include "Editor/GradientEditing.h"

namespace vorla {

// Which paint of a layer an on-canvas gradient edit changes.
enum class GradientTarget { layerFill, shapeFill, shapeStroke };

// The gradient end the canvas has focused: the inspector highlights the matching end of that paint's rows.
struct GradientEndFocus {
    LayerID layer;
    GradientEnd end = GradientEnd::start;
    GradientTarget target = GradientTarget::layerFill;

    friend bool operator==(const GradientEndFocus &, const GradientEndFocus &) = default;
};

} // namespace vorla
