#pragma once

#include "Editor/ElementID.h"

namespace vorla {

// The stop of a stroke's width profile that the canvas has selected while it edits that layer's widths.
struct WidthPointSelection {
    LayerID layer;
    int index = 0;

    friend bool operator==(const WidthPointSelection &, const WidthPointSelection &) = default;
};

} // namespace vorla
