#pragma once

#include "Editor/EditorDocument.h"

namespace vorla {

// The blur radius a newly added layer blur starts with, and the blur and intensity of a glow.
inline constexpr double defaultLayerBlur = 4;
inline constexpr double glowBlur = 64;
inline constexpr double glowIntensity = 4;

struct NewGlows {
    EditorCommand command;
    // One glow layer per layer that got one, in the order of the layers.
    QList<LayerID> glows;
};

// Adds (a value) or removes (none) the layer blur of each listed shape layer; adding one where there was
// none also turns the layer's glass off. A value that is not finite is refused.
std::optional<EditorCommand> setLayerBlurCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                                 std::optional<double> blur);
// Change the spread (0 or less stores none) or the intensity of the shapes that have a layer blur.
std::optional<EditorCommand> setBlurSpreadCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                                  double spread);
std::optional<EditorCommand> setBlurIntensityCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                                     double intensity);
// The colour a glow of the layer takes: its fill's (first) colour, else its stroke's.
std::optional<IconColor> glowColor(const EditorDocument &document, const LayerID &layer);
// Puts behind each listed shape layer a blurred copy painted in its glow colour, in " Glow" assets.
std::optional<NewGlows> addGlowCommand(const EditorDocument &document, const QList<LayerID> &layers);

} // namespace vorla
