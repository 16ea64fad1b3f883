#pragma once

#include "Rendering/Rendition.h"

#include <QList>

#include <chrono>
#include <optional>

namespace vorla {

// Instants of the canvas's life, for instrumentation and for two decisions: no glass before the first layout,
// and glass asked for at every layout until an image has been shown. The canvas, its rasters and its glass each
// note their own instants here.
struct CanvasTimeline {
    using TimePoint = std::chrono::steady_clock::time_point;
    struct GlassShown {
        TimePoint at;
        int pixels = 0;
        bool isCurrent = false;
        Rendition rendition = Rendition::default_;
    };
    TimePoint created;
    std::optional<TimePoint> firstLayout;
    std::optional<TimePoint> rendererReady;
    std::optional<TimePoint> artworkDrawn;
    QList<GlassShown> glassShown;
    std::optional<TimePoint> appearanceChanged;
    std::optional<TimePoint> lastLayout;
    // How often the layout was rebuilt, glass was asked of the pipeline and a layer's rasterization started.
    int layouts = 0;
    int glassRequests = 0;
    int rasterizations = 0;
};

} // namespace vorla
