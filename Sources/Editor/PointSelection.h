#pragma once

#include "Editor/ElementID.h"

#include <QSet>

namespace vorla {

// The pen points of one layer that the canvas has selected while it edits that layer's points. The indices
// may run past the layer's current point count until the canvas refreshes them, so readers check them.
struct PointSelection {
    LayerID layer;
    QSet<int> indices;

    friend bool operator==(const PointSelection &, const PointSelection &) = default;
};

} // namespace vorla
