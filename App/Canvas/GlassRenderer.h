#pragma once

#include "App/Canvas/GlassContent.h"

#include <QImage>

#include <functional>
#include <optional>
#include <stop_token>

namespace vorla {

// Renders glass images for the glass pipeline. `render` returns at once; the work runs elsewhere and `done`
// is called later on the GUI thread with the image, or none on any failure (cancellation included). A
// requested stop asks the work to end early; `done` may still be called, and its caller checks.
class GlassRenderer {
public:
    using Done = std::function<void(std::optional<QImage>)>;

    virtual ~GlassRenderer() = default;
    virtual void render(const GlassContent &content, int pixels, std::stop_token stop, Done done) = 0;
};

} // namespace vorla
