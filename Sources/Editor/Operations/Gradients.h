#pragma once

#include "Editor/EditorDocument.h"

#include <functional>

namespace vorla {

// A setLayer per listed layer whose fill for the appearance is a linear gradient (readable), with the fill
// `change` makes of its colours and orientation (the standard one when it has none).
std::optional<EditorCommand> changingGradients(
    const EditorDocument &document, const QList<LayerID> &layers, const Appearance &appearance,
    const std::function<Fill(const LayerID &, const QList<IconColor> &, const GradientOrientation &)> &change);

} // namespace vorla
