#pragma once

#include "Editor/EditorDocument.h"

namespace vorla {

// Writes new SVG bytes for the asset the layer shows: in place when no other layer uses the asset, else to a
// fresh asset, pointing `layer` at it (the caller then writes the layer back).
EditorCommand ownArtworkCommand(const EditorDocument &document, const QByteArray &bytes, const AssetName &replacing,
                                IconLayer &layer);

} // namespace vorla
