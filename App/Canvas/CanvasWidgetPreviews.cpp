// The live looks of an edit in progress, painted by the canvas: the shape of point and width editing in place of
// the edited layer's raster, and the gradient a gradient drag shows over a layer. They are the view's state, not a
// mode's: a preview outlives the tool that started it until the raster of the edited artwork is shown.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/GradientTool.h"
#include "App/Canvas/PaintRegion.h"

#include <algorithm>

namespace vorla {
namespace {

constexpr int regionPixels = 512;
constexpr int layerFillPixels = 1024;

} // namespace

// ---- The shape preview

void CanvasWidget::previewShape(const LayerID &id, const Path &path,
                                const std::optional<std::optional<WidthProfile>> &profile) {
    if (!m_document || !m_canvasLayout)
        return;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(id));
    const auto layer = m_itemLayers.find(id);
    const std::optional<ParametricShape> shape = m_document->shape(id);
    if (items.isEmpty() || layer == m_itemLayers.end() || !shape)
        return;
    if (m_pointPreview && !(m_pointPreview->layer == id))
        dropPointPreview();
    const QRectF frame = items.first().frame.normalized();
    if (!m_pointPreview) {
        showFlatArtwork();
        const CanvasRasters::RasterEntry *raster = m_rasters.raster(id);
        m_pointPreview.emplace(*shape, items.first().fill, frame,
                               m_isOutlined ? std::optional(m_outlineColor) : std::nullopt, id,
                               raster ? std::optional(raster->key) : std::nullopt);
    }
    if (profile)
        m_pointPreview->stroke.profile = *profile;
    m_pointPreview->follow(path, PointPreview::strokeScale(*shape, frame), 1 / std::max(viewport().scale, 0.01));
    layer->contents = QImage();
    layer->background.reset();
    layer->mask = QImage();
    QWidget::update();
}

bool CanvasWidget::settlePointPreview() {
    if (!m_pointPreview || !m_canvasLayout)
        return false;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(m_pointPreview->layer));
    if (items.isEmpty())
        return false;
    if (m_rasters.rasterKey(items.first()) == m_pointPreview->startKey) {
        dropPointPreview();
        return false;
    }
    return true;
}

void CanvasWidget::dropPointPreview() {
    if (!m_pointPreview)
        return;
    const LayerID layer = m_pointPreview->layer;
    m_pointPreview.reset();
    showArtwork(layer);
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
    if (!m_gradientPreview || !(m_gradientPreview->layer == id)) {
        if (m_gradientPreview) {
            const LayerID other = m_gradientPreview->layer;
            m_gradientPreview.reset();
            showArtwork(other);
        }
        m_tools.keepGlass(m_glass.hideGlass());
        const CanvasRasters::RasterEntry *raster = m_rasters.raster(id);
        const bool hasRaster = raster;
        QImage mask;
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
    const bool ownPreview = m_gradientPreview && m_gradientPreview->layer == layer;
    m_gradientPreview.reset();
    if (ownPreview)
        m_tools.giveGlassBack();
    showArtwork(layer);
    m_glass.revealGlass();
}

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
