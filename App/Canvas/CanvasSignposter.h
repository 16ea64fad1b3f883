#pragma once

#include "Platform/Signposter.h"

namespace vorla {

// The canvas's signposts ("com.drumwettle.Vorla", "Canvas"): raster, outline, reference and glass intervals,
// and the "Artwork drawn" and "Glass shown" events as intervals of no length.
class CanvasSignposter {
public:
    CanvasSignposter() = delete;

    static const Signposter &shared();
    static void event(const QString &name, const QString &message = {});
};

} // namespace vorla
