// Gradient editing on the canvas: a layer's linear gradient shown as a line with its two ends, the ends and
// the line dragged with a live preview, committed once per gesture; a click on an end focuses it.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/PaintRegion.h"
#include "Editor/FillPainter.h"
#include "Editor/Operations/PaintEditing.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

constexpr int regionPixels = 512;
constexpr int layerFillPixels = 1024;
constexpr double snapReach = 5;

std::optional<GradientEnd> endOf(GradientTool::Part part) {
    switch (part) {
    case GradientTool::Part::start: return GradientEnd::start;
    case GradientTool::Part::stop: return GradientEnd::stop;
    case GradientTool::Part::line: break;
    }
    return std::nullopt;
}

} // namespace

void CanvasWidget::editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target) {
    if (hasGesture())
        return;
    const auto single = m_selection.single();
    if (!single || !single->layerID())
        return;
    const LayerID layer = *single->layerID();
    const GradientTarget wanted =
        target ? *target : m_document ? GradientTool::defaultTarget(*m_document, layer) : GradientTarget::layerFill;
    if (wanted != m_gradientTarget) {
        m_gradientTarget = wanted;
        m_committedGradient.reset();
    }
    m_gradientHighlight = highlighting;
    if (!gradientFill(layer)) {
        // Not a linear gradient (yet): asked for again after the next document.
        m_pendingGradientEditing = layer;
        return;
    }
    if (m_gradientEditing == layer) {
        updateGradientOverlay();
        return;
    }
    endPointEditing();
    endWidthEditing();
    disarmDrawing();
    finishPen();
    m_gradientEditing = layer;
    showEditing(layer);
}

void CanvasWidget::endGradientEditing() {
    m_pendingGradientEditing.reset();
    if (!m_gradientEditing)
        return;
    if (m_drag && m_drag->is<CanvasDrag::Gradient>())
        cancelDrag();
    m_gradientEditing.reset();
    m_gradientHighlight.reset();
    // The focused end is cleared a turn later, not inside the caller's update.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onPickGradientEnd)
                onPickGradientEnd(std::nullopt);
        },
        Qt::QueuedConnection);
    updateSelectionOutline();
}

void CanvasWidget::clearGradientHighlight() {
    if (!m_gradientHighlight)
        return;
    m_gradientHighlight.reset();
    updateGradientOverlay();
}

const QImage *CanvasWidget::gradientPreview(const LayerID &layer) const {
    return m_gradientPreview && m_gradientPreview->layer == layer ? &m_gradientPreview->image : nullptr;
}

std::optional<Fill> CanvasWidget::editedGradientFill(const LayerID &layer) const {
    if (m_gradientTarget == GradientTarget::layerFill) {
        if (!m_canvasLayout)
            return std::nullopt;
        const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(layer));
        return items.isEmpty() ? std::nullopt : items.first().fill;
    }
    const std::optional<ParametricShape::Paints> own = m_document ? paints(*m_document, layer) : std::nullopt;
    if (!own)
        return std::nullopt;
    return m_gradientTarget == GradientTarget::shapeFill ? own->fill : own->stroke;
}

std::optional<CanvasWidget::GradientUnderEdit> CanvasWidget::gradientFill(const LayerID &layer) const {
    if (!m_canvasLayout)
        return std::nullopt;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(layer));
    if (items.isEmpty())
        return std::nullopt;
    const QRectF frame = items.first().frame.normalized();
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    const std::optional<Fill> fill = editedGradientFill(layer);
    if (!fill || fill->kind() != Fill::Kind::linearGradient)
        return std::nullopt;
    GradientOrientation orientation = fill->orientation().value_or(GradientOrientation::standard());
    if (m_committedGradient && m_committedGradient->layer == layer)
        orientation = m_committedGradient->orientation;
    return GradientUnderEdit{frame, fill->colors(), orientation};
}

QPointF CanvasWidget::gradientEndPosition(const QRectF &frame, GradientPoint point) const {
    return QPointF(frame.left() + point.x * frame.width(), frame.top() + point.y * frame.height());
}

void CanvasWidget::updateGradientOverlay() {
    m_gradientMarks.reset();
    QWidget::update();
    const std::optional<GradientUnderEdit> gradient = m_gradientEditing ? gradientFill(*m_gradientEditing) : std::nullopt;
    if (!gradient)
        return;
    const auto *drag = m_drag ? m_drag->as<CanvasDrag::Gradient>() : nullptr;
    const GradientOrientation &shown = drag ? drag->current : gradient->orientation;
    // Whole pixels plus a half: the line falls on pixel centres.
    const auto onPixel = [&](GradientPoint point) {
        const QPointF view = m_viewport.viewRect(QRectF(gradientEndPosition(gradient->frame, point), QSizeF())).topLeft();
        return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
    };
    GradientMarks marks;
    marks.line = QLineF(onPixel(shown.start), onPixel(shown.stop));
    if (!gradient->colors.isEmpty()) {
        marks.startFill = FillPainter::srgbColor(gradient->colors.first());
        marks.stopFill = FillPainter::srgbColor(gradient->colors.last());
    }
    m_gradientMarks = marks;
}

void CanvasWidget::refreshGradientEditing() {
    m_committedGradient.reset();
    if (const std::optional<LayerID> pending = std::exchange(m_pendingGradientEditing, std::nullopt))
        if (m_selection == Selection(ElementID(*pending)))
            editGradient(m_gradientHighlight, m_gradientTarget);
    if (!m_gradientEditing || (m_drag && m_drag->is<CanvasDrag::Gradient>()))
        return;
    if (gradientFill(*m_gradientEditing))
        updateGradientOverlay();
    else
        endGradientEditing();
}

// ---- Pressing, dragging, releasing

bool CanvasWidget::gradientMouseDown(QPointF v, QPointF c) {
    const std::optional<GradientUnderEdit> gradient = m_gradientEditing ? gradientFill(*m_gradientEditing) : std::nullopt;
    if (!gradient)
        return false;
    const QPointF start = gradientEndPosition(gradient->frame, gradient->orientation.start);
    const QPointF stop = gradientEndPosition(gradient->frame, gradient->orientation.stop);
    const auto view = [this](QPointF canvas) { return m_viewport.viewRect(QRectF(canvas, QSizeF())).topLeft(); };
    const std::optional<GradientTool::Part> part = GradientTool::hit(v, view(start), view(stop));
    if (!part) {
        endGradientEditing();
        return false;
    }
    const std::optional<GradientEnd> end = endOf(*part);
    const QPointF grab = !end ? QPointF() : (*end == GradientEnd::start ? start : stop) - c;
    m_drag = CanvasDrag{CanvasDrag::Gradient{*m_gradientEditing, *part, c, grab, gradient->orientation,
                                             gradient->orientation, false}};
    m_snapTargets = snapTargetsExcluding({});
    // An end lines up with the other one too.
    if (m_snapTargets && end)
        m_snapTargets = m_snapTargets->adding(*end == GradientEnd::start ? stop : start);
    return true;
}

void CanvasWidget::dragGradient(CanvasDrag::Gradient drag, QPointF c, Qt::KeyboardModifiers modifiers) {
    const std::optional<GradientUnderEdit> gradient = gradientFill(drag.layer);
    if (!gradient)
        return;
    if (!drag.moved) {
        if (std::hypot(c.x() - drag.start.x(), c.y() - drag.start.y()) * m_viewport.scale < dragThreshold)
            return;
        drag.moved = true;
    }
    const QRectF &frame = gradient->frame;
    const bool shift = modifiers & Qt::ShiftModifier;
    const std::optional<SnapTargets> targets =
        modifiers & Qt::ControlModifier ? std::nullopt : m_snapTargets;
    const double tolerance = snapReach / m_viewport.scale;
    QList<SnapGuide> guides;
    if (const std::optional<GradientEnd> end = endOf(drag.part)) {
        QPointF p = c + drag.grab;
        if (!shift && targets) {
            const SnapTargets::SnappedPoint snapped = targets->snapPoint(p, tolerance);
            p = snapped.point;
            guides = snapped.guides;
        }
        const GradientPoint unit{(p.x() - frame.left()) / frame.width(), (p.y() - frame.top()) / frame.height()};
        drag.current = moving(drag.original, *end, unit, frame.size(), shift);
    } else {
        QPointF d = c - drag.start;
        if (targets) {
            const QPointF a = gradientEndPosition(frame, drag.original.start);
            const QPointF b = gradientEndPosition(frame, drag.original.stop);
            const QRectF ends(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                              QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
            const SnapTargets::SnappedMove snapped = targets->snapMove(ends, d, tolerance);
            d = snapped.offset;
            guides = snapped.guides;
        }
        drag.current = offset(drag.original, QPointF(d.x() / frame.width(), d.y() / frame.height()));
    }
    m_drag = CanvasDrag{drag};
    showGuides(guides);
    showGradientPreview(drag.layer, gradient->colors, drag.current);
    updateGradientOverlay();
}

void CanvasWidget::finishGradientDrag(const CanvasDrag::Gradient &drag) {
    if (!drag.moved) {
        restoreFromGradientPreview(drag.layer);
        if (const std::optional<GradientEnd> end = endOf(drag.part); end && onPickGradientEnd)
            onPickGradientEnd(GradientEndFocus{drag.layer, *end, m_gradientTarget});
        return;
    }
    if (drag.current == drag.original) {
        restoreFromGradientPreview(drag.layer);
        return;
    }
    // The preview stays until the layer's new artwork is shown; the marks show the orientation meanwhile.
    m_committedGradient = CommittedGradient{drag.layer, drag.current};
    m_editingMode.handOver(m_glassIsCurrent);
    updateGradientOverlay();
    if (actions.setGradient)
        actions.setGradient(drag.layer, m_gradientTarget, drag.current);
}

// ---- The live preview

void CanvasWidget::showGradientPreview(const LayerID &id, const QList<IconColor> &colors,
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
        m_editingMode.keepGlass(m_glassIsCurrent);
        m_glassIsCurrent = false;
        showFlatArtwork();
        const auto raster = m_rasters.constFind(id);
        const bool hasRaster = raster != m_rasters.constEnd();
        QImage mask;
        if (m_gradientTarget != GradientTarget::layerFill) {
            if (const std::optional<ParametricShape> shape = m_document ? m_document->shape(id) : std::nullopt)
                mask = PaintRegion::of(*shape, m_gradientTarget == GradientTarget::shapeStroke, regionPixels);
        } else if (hasRaster) {
            // Recoloured at every step: a large raster is masked at a bounded size.
            mask = raster->raster.image;
            if (std::max(mask.width(), mask.height()) > layerFillPixels)
                mask = mask.scaled(layerFillPixels, layerFillPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        m_gradientPreview = GradientPreview{id, mask, QImage(), hasRaster ? std::optional(raster->key) : std::nullopt,
                                            editedGradientFill(id)};
    }
    m_gradientPreview->image = GradientTool::preview(colors, orientation, m_gradientPreview->mask);
    // Over the layer's fill only the gradient shows; a shape paint's region covers the artwork beneath.
    if (m_gradientTarget == GradientTarget::layerFill)
        layer->contents = QImage();
    QWidget::update();
}

void CanvasWidget::restoreFromGradientPreview(const LayerID &layer) {
    const bool ownPreview = m_gradientPreview && m_gradientPreview->layer == layer;
    m_gradientPreview.reset();
    if (ownPreview)
        giveGlassBack();
    showArtwork(layer);
    updateGradientOverlay();
    revealGlass();
}

bool CanvasWidget::keepsGradientPreview(const LayerID &layer, const std::optional<ArtworkRaster::Key> &shown) {
    if (!m_gradientPreview || !(m_gradientPreview->layer == layer))
        return false;
    // The old artwork under a gesture, or under a committed gradient whose new artwork is still on its way.
    const bool dragging = m_drag && m_drag->is<CanvasDrag::Gradient>();
    if (shown == m_gradientPreview->startKey && (dragging || editedGradientFill(layer) != m_gradientPreview->startFill))
        return true;
    m_gradientPreview.reset();
    return false;
}

} // namespace vorla
