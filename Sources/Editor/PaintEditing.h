#pragma once

#include "IconFormat/Fill.h"
#include "IconFormat/IconColor.h"
#include "Shapes/ParametricShape.h"

#include <QSizeF>

#include <optional>

namespace vorla {

// The paints `own` with only what the user changed, from `changedFrom` to `edited` on the shape the inspector
// shows, applied: so one edit reaches every selected shape without overwriting what differs between them.
// `ownSize` is the size of the shape owning `own`, `editedSize` that of the shape edited; a gradient turned to
// a free angle takes the same visual angle in each shape's own box.
ParametricShape::Paints taking(const ParametricShape::Paints &own, const ParametricShape::Paints &edited,
                               const ParametricShape::Paints &changedFrom, QSizeF ownSize, QSizeF editedSize);

// The fill after picking a colour with the eyedropper: an automatic gradient keeps its kind and orientation,
// anything else becomes a solid fill.
Fill picking(const std::optional<Fill> &fill, const IconColor &color);

} // namespace vorla
