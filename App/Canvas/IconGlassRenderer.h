#pragma once

#include "App/Canvas/GlassRenderer.h"

#include <memory>

namespace vorla {

class IconRenderer;

// Glass images from the shared icon renderer, rendered on a pool of their own so that tool runs never queue
// behind the canvas's rasters; results come back to the GUI thread with a queued call.
class IconGlassRenderer : public GlassRenderer {
public:
    explicit IconGlassRenderer(std::shared_ptr<IconRenderer> renderer);

    void render(const GlassContent &content, int pixels, std::stop_token stop, Done done) override;

private:
    std::shared_ptr<IconRenderer> m_renderer;
};

} // namespace vorla
