// The canvas's side of gradient editing: switching to the gradient tool and away from it, and the live gradient
// shown over a layer while the tool drags it.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/PaintRegion.h"

#include <QPointer>

#include <algorithm>

namespace vorla {
namespace {

constexpr int regionPixels = 512;
// Limits the longer side of a layer fill's mask: a raster of 3000 by 1500 is scaled to 1024 by
// 512, while one of 800 by 600 is used as it is.
constexpr int layerFillPixels = 1024;

} // namespace

GradientEditTool *CanvasWidget::gradientTool() const {
    return dynamic_cast<GradientEditTool *>(m_tool.get());
}

// Ends in one of three ways: a tool already on this layer is pointed at the new request, a layer
// that can't be edited has its request kept for later, or the other modes end and a new tool takes
// over. Needs a single selected layer and no gesture.
void CanvasWidget::editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target) {
    if (hasGesture())
        return;
    const auto single = m_selection.single();
    if (!single || !single->layerID())
        return;
    const LayerID layer = *single->layerID();
    // An explicit target wins, then the document's default for the layer, then the layer fill when
    // there is no document.
    const GradientTarget wanted =
        target ? *target : m_document ? GradientTool::defaultTarget(*m_document, layer) : GradientTarget::layerFill;
    const GradientEditTool::Request request{layer, highlighting, wanted};
    GradientEditTool *editing = gradientTool();
    if (editing && editing->layer() == layer) {
        // If the running tool turns the request down it stays active, and the request waits for
        // retryGradientRequest.
        if (!editing->edit(request.highlighting, request.target))
            m_gradientRequest = request;
        return;
    }
    if (!GradientEditTool::canEdit(toolHost(), request)) {
        // Not a linear gradient (yet): asked for again after the next document.
        m_gradientRequest = request;
        return;
    }
    endPointEditing();
    endWidthEditing();
    disarmDrawing();
    finishPen();
    setTool(std::make_unique<GradientEditTool>(toolHost(), request));
    showEditing(layer);
}

void CanvasWidget::endGradientEditing() {
    // The waiting request goes too; otherwise the next retry could open gradient editing again
    // after it was ended.
    m_gradientRequest.reset();
    if (GradientEditTool *editing = gradientTool())
        editing->end();
}

void CanvasWidget::clearGradientHighlight() {
    // The highlight is cleared in the waiting request as well as in the running tool, or a later
    // retry would bring it back.
    if (m_gradientRequest)
        m_gradientRequest->highlighting.reset();
    if (GradientEditTool *editing = gradientTool())
        editing->clearHighlight();
}

std::optional<LayerID> CanvasWidget::gradientEditing() const {
    const GradientEditTool *editing = gradientTool();
    return editing ? std::optional(editing->layer()) : std::nullopt;
}

GradientTarget CanvasWidget::gradientTarget() const {
    if (const GradientEditTool *editing = gradientTool())
        return editing->target();
    // With no tool running, a waiting request already answers with the target it asked for.
    return m_gradientRequest ? m_gradientRequest->target : GradientTarget::layerFill;
}

std::optional<GradientEnd> CanvasWidget::gradientHighlight() const {
    const GradientEditTool *editing = gradientTool();
    return editing ? editing->highlight() : std::nullopt;
}

std::optional<CanvasWidget::GradientMarks> CanvasWidget::gradientMarks() const {
    const GradientEditTool *editing = gradientTool();
    return editing ? editing->marks() : std::nullopt;
}

void CanvasWidget::retryGradientRequest() {
    // The exchange empties the member before editGradient runs, so that call can store the request
    // again if the layer still can't be edited. A request whose layer is no longer the whole
    // selection is discarded.
    if (const std::optional<GradientEditTool::Request> request = std::exchange(m_gradientRequest, std::nullopt))
        if (m_selection == Selection(ElementID(request->layer)))
            editGradient(request->highlighting, request->target);
}

void CanvasWidget::reportGradientEnd(const std::optional<GradientEndFocus> &focus) {
    if (focus) {
        if (onPickGradientEnd)
            onPickGradientEnd(focus);
        return;
    }
    // The focused end is cleared a turn later, not inside the caller's update.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The callback is looked up when the queued call runs, not when it was queued. With
            // this as the context object, Qt drops the call if the canvas is destroyed first.
            if (onPickGradientEnd)
                onPickGradientEnd(std::nullopt);
        },
        Qt::QueuedConnection);
}

void CanvasWidget::awaitEdit() {
    m_editingMode.handOver(m_glass.isCurrent());
}

// ---- The live preview

const QImage *CanvasWidget::gradientPreview(const LayerID &layer) const {
    return m_gradientPreview && m_gradientPreview->layer == layer ? &m_gradientPreview->image : nullptr;
}

void CanvasWidget::showGradientPreview(const LayerID &id, GradientTarget target, const QList<IconColor> &colors,
                                       const GradientOrientation &orientation) {
    if (m_isOutlined)
        return;
    const auto layer = m_itemLayers.find(id);
    if (layer == m_itemLayers.end())
        return;
    // The setup runs once per layer. Later drag steps skip it and only recolour the stored mask.
    if (!m_gradientPreview || !(m_gradientPreview->layer == id)) {
        if (m_gradientPreview) {
            // Copied before the reset, since the id belongs to the preview being destroyed; the
            // other layer then gets its artwork back.
            const LayerID other = m_gradientPreview->layer;
            m_gradientPreview.reset();
            showArtwork(other);
        }
        // The result of hiding the glass is kept for the whole preview; restoreFromGradientPreview
        // hands it back through giveGlassBack.
        m_editingMode.keepGlass(m_glass.hideGlass());
        const CanvasRasters::RasterEntry *raster = m_rasters.raster(id);
        const bool hasRaster = raster;
        QImage mask;
        // A shape's fill or stroke is masked by its own region, a layer fill by the layer's
        // raster. Without a shape or a raster the mask stays a null image.
        if (target != GradientTarget::layerFill) {
            if (const std::optional<ParametricShape> shape = m_document ? m_document->shape(id) : std::nullopt)
                mask = PaintRegion::of(*shape, target == GradientTarget::shapeStroke, regionPixels);
        } else if (hasRaster) {
            // Recoloured at every step: a large raster is masked at a bounded size.
            mask = raster->raster.image;
            if (std::max(mask.width(), mask.height()) > layerFillPixels)
                mask = mask.scaled(layerFillPixels, layerFillPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        const std::optional<ArtworkRaster::Key> startKey = hasRaster ? std::optional(raster->key) : std::nullopt;
        // The raster key and fill at the start are stored so that keepsGradientPreview can later
        // tell old artwork from new and an unchanged fill from a committed one.
        m_gradientPreview = GradientPreview{
            id, target, mask, QImage(), startKey, GradientTool::editedFill(m_document, m_canvasLayout, id, target)};
    }
    m_gradientPreview->image = GradientTool::preview(colors, orientation, m_gradientPreview->mask);
    // Over the layer's fill only the gradient shows; a shape paint's region covers the artwork beneath.
    if (target == GradientTarget::layerFill)
        layer->contents = QImage();
    QWidget::update();
}

void CanvasWidget::restoreFromGradientPreview(const LayerID &layer) {
    // Ownership is read before the reset, which would make the test false. The glass is given back
    // only for this layer's own preview, while the artwork and revealGlass follow in either case.
    const bool ownPreview = m_gradientPreview && m_gradientPreview->layer == layer;
    m_gradientPreview.reset();
    if (ownPreview)
        giveGlassBack();
    showArtwork(layer);
    m_glass.revealGlass();
}

// Keeps the preview only while the shown raster is still the starting one and either a gradient
// drag is running or the document's fill has moved on from the starting fill. After a drag that
// changed nothing, key and fill both match the start, so the preview goes. For the layer's own
// preview, answering false also removes it.
bool CanvasWidget::keepsGradientPreview(const LayerID &layer, const std::optional<ArtworkRaster::Key> &shown) {
    if (!m_gradientPreview || !(m_gradientPreview->layer == layer))
        return false;
    // The old artwork under a gesture, or under a committed gradient whose new artwork is still on its way.
    const std::optional<CanvasDrag> gesture = drag();
    const bool dragging = gesture && gesture->is<CanvasDrag::Gradient>();
    if (shown == m_gradientPreview->startKey &&
        (dragging || GradientTool::editedFill(m_document, m_canvasLayout, layer, m_gradientPreview->target) !=
                         m_gradientPreview->startFill))
        return true;
    m_gradientPreview.reset();
    return false;
}

} // namespace vorla
