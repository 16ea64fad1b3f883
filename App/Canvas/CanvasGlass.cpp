/*
 * Decides when the glass image is requested and whether it or the flat artwork shows. Requests go
 * to the pipeline, which hands images back to showGlass(), where they are stored, marked current
 * and revealed. Three timers pace this: one for the sharp pass after zooming, one for the delayed
 * request after edits, and one that merely marks an edit as recent. The host supplies the content
 * and the state that hides the glass, and hears of changes through glassChanged().
 */
#include "App/Canvas/CanvasGlass.h"

namespace vorla {

using namespace std::chrono_literals;

CanvasGlass::CanvasGlass(Host &host, CanvasTimeline &timeline, const SingleShotTimer::Factory &timers)
    : m_host(host), m_timeline(timeline), m_settleTask(timers()), m_editGlassTask(timers()), m_editPacing(timers()) {}

CanvasGlass::~CanvasGlass() {
    // The waits end before the pipeline is shut down, since their calls would ask it for new work.
    m_settleTask->stop();
    m_editGlassTask->stop();
    if (m_pipeline) {
        m_pipeline->cancel();
        m_pipeline->endLive();
    }
}

bool CanvasGlass::setRenderer(const std::shared_ptr<GlassRenderer> &renderer) {
    if (m_pipeline || !renderer)
        return false;
    m_timeline.rendererReady = std::chrono::steady_clock::now();
    m_pipeline = std::make_unique<GlassPipeline>(
        renderer, [this](const QImage &image, const GlassContent &content) { return showGlass(image, content); });
    m_pipeline->onSettled = [this](const GlassContent &content) { m_host.glassSettled(content.bundle); };
    m_pipeline->onBusy = [this] { m_host.glassBusy(); };
    return true;
}

std::optional<GlassContent> CanvasGlass::currentContent() const {
    const std::optional<EditorDocument> &document = m_host.document();
    if (!document)
        return std::nullopt;
    return GlassContent{document->bundle(), m_host.rendition(), m_host.tint()};
}

void CanvasGlass::requestGlass(bool afterEdit) {
    // currentContent() is empty without a document, so this check is also what permits the
    // dereference below.
    if (!m_host.document() || !m_pipeline || !m_timeline.firstLayout)
        return;
    ++m_timeline.glassRequests;
    m_pipeline->request(*currentContent(), m_host.glassPixels(), afterEdit);
}

void CanvasGlass::requestGlassAfterEdit(bool followsLive) {
    m_editGlassTask->stop();
    // Take edits at 0, 60 and 120 ms without live following. The first asks at once, the second
    // cancels the pipeline's work and waits until 160 ms, and the third moves that wait to 220 ms,
    // when a single request goes out.
    if (!m_editPacing->isActive()) {
        requestGlass(true);
    } else if (followsLive) {
        followLive();
    } else {
        if (m_pipeline)
            m_pipeline->cancel();
        m_editGlassTask->start(100ms, [this] { requestGlass(true); });
    }
    // The call is empty because only isActive() matters; each edit starts the 100 ms afresh.
    m_editPacing->start(100ms, [] {});
}

void CanvasGlass::followLive() {
    if (!m_host.document() || !m_pipeline || !m_timeline.firstLayout)
        return;
    ++m_timeline.glassRequests;
    m_pipeline->requestLive(*currentContent(), m_host.glassPixels());
    // This shares the timer of the delayed request, so the next edit's stop() drops it.
    m_editGlassTask->start(150ms, [this] { requestGlass(true); });
}

void CanvasGlass::scheduleSharpGlass() {
    m_settleTask->start(150ms, [this] {
        requestGlass(false);
        m_host.zoomSettled();
    });
}

bool CanvasGlass::isBehindEdits() const {
    return m_editPacing->isActive() || m_editGlassTask->isActive() || (m_pipeline && m_pipeline->isRendering());
}

bool CanvasGlass::showGlass(const QImage &image, const GlassContent &content) {
    if (m_host.isTransformingArtwork())
        return false;
    m_image = image;
    m_imageContent = content;
    m_isCurrent = true;
    revealGlass();
    // An image can arrive after the document has changed again. It is shown all the same, and the
    // comparison records whether it still matches.
    m_timeline.glassShown.append(
        {std::chrono::steady_clock::now(), image.width(), currentContent() == content, content.rendition});
    return true;
}

void CanvasGlass::revealGlass() {
    m_isVisible = !m_host.isOutlined() && !m_host.isTransformingArtwork() && m_isCurrent && !m_image.isNull();
    m_host.glassChanged();
}

void CanvasGlass::showFlatArtwork() {
    m_isVisible = false;
    m_host.glassChanged();
}

bool CanvasGlass::hideGlass() {
    // The flat artwork stays up until the edited artwork arrives.
    const bool wasCurrent = m_isCurrent;
    // The image itself is kept, so restoreGlass() can show it again when given the returned value.
    m_isCurrent = false;
    showFlatArtwork();
    return wasCurrent;
}

void CanvasGlass::restoreGlass(bool isCurrent) {
    m_isCurrent = isCurrent;
    revealGlass();
}

} // namespace vorla
