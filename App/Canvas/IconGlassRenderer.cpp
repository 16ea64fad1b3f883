/*
 * Turns each request into a pool job that renders the image, lets go of the document's bundle and
 * then posts the result to the application object's thread.
 */
#include "App/Canvas/IconGlassRenderer.h"

#include "Platform/WorkPool.h"
#include "Rendering/IconRenderer.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace vorla {

IconGlassRenderer::IconGlassRenderer(std::shared_ptr<IconRenderer> renderer) : m_renderer(std::move(renderer)) {}

void IconGlassRenderer::render(const GlassContent &content, int pixels, std::stop_token stop, Done done) {
    const RenderRequest request(content.rendition, pixels, 1, content.tint);
    // The job owns copies of all it uses, the shared renderer included, so it can outlive both
    // this object and the caller's content.
    WorkPool::tools().start(
        [renderer = m_renderer, bundle = std::optional(content.bundle), request, stop, done]() mutable {
            std::optional<QImage> image = renderImage(*bundle, request, *renderer, stop);
            // A render that outlives its window keeps none of the closed document's pictures.
            bundle.reset();
            renderer->forgetUnheld();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done, image] { done(image); }, Qt::QueuedConnection);
        });
}

} // namespace vorla
