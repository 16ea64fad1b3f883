/*
 * Draws the icon canvas and keeps it in step with the document and selection it is given. update()
 * tells an equal document, one with another backdrop and a changed one apart; a change goes
 * through relayout() and apply(), which set the frames of the flat layers in canvas coordinates.
 * paintContent() draws either those layers or the glass image, then the overlays in view points. A
 * gesture moves frames through preview() without touching the layout, so apply() can put them
 * back. Layer rasters wait until layoutCanvas() has once seen a size that is not empty, recorded
 * as m_timeline.firstLayout.
 */
#include "App/Canvas/CanvasWidget.h"

#include "App/Shell/FocusRing.h"
#include "Editor/IconGrid.h"
#include "Editor/Operations/Transform.h"
#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

// Side of the square image the background is drawn into. paintArtwork() stretches it over the
// canvas, so a zoom needs no new drawing of the fill.
constexpr int backgroundPixels = 256;

// Compares exactly: QRectF's own operator== is fuzzy and would let a tiny move pass as no change.
bool sameFrame(const QRectF &a, const QRectF &b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// What each layer's drawing is: its frame, or nothing while hidden. Order, fills and opacity do not count.
bool sameDrawing(const CanvasLayout &a, const CanvasLayout &b) {
    // With equal counts it is enough to find each item of b among those of a: as long as ids do
    // not repeat, no layer of a can be left over.
    if (a.items().size() != b.items().size())
        return false;
    QHash<LayerID, std::optional<QRectF>> drawing;
    for (const CanvasLayout::Item &item : a.items())
        drawing.insert(item.id, item.isHidden ? std::nullopt : std::optional(item.frame));
    for (const CanvasLayout::Item &item : b.items()) {
        const auto found = drawing.constFind(item.id);
        if (found == drawing.constEnd())
            return false;
        const std::optional<QRectF> frame = item.isHidden ? std::nullopt : std::optional(item.frame);
        if (found->has_value() != frame.has_value() || (frame && !sameFrame(**found, *frame)))
            return false;
    }
    return true;
}

// Whether the flat artwork looks the same: the same layers in the same order, each with its drawing, opacity, fill
// and artwork bytes, over the same background. What only the glass shows does not count.
bool sameFlatLook(const CanvasLayout &a, const EditorDocument &aDocument, const CanvasLayout &b,
                  const EditorDocument &bDocument) {
    if (!(a.items() == b.items()) || !(a.background() == b.background()))
        return false;
    const std::map<AssetName, QByteArray> &aAssets = aDocument.bundle().assets;
    const std::map<AssetName, QByteArray> &bAssets = bDocument.bundle().assets;
    return std::ranges::all_of(b.items(), [&](const CanvasLayout::Item &item) {
        if (!item.asset)
            return true;
        const auto aBytes = aAssets.find(*item.asset);
        const auto bBytes = bAssets.find(*item.asset);
        // An asset absent from both bundles counts as the same look, one absent from a single
        // bundle as a change.
        if (aBytes == aAssets.end() || bBytes == bAssets.end())
            return (aBytes == aAssets.end()) == (bBytes == bAssets.end());
        // Bytes shared between the documents compare without being read.
        return aBytes->second.size() == bBytes->second.size() &&
               (aBytes->second.constData() == bBytes->second.constData() || aBytes->second == bBytes->second);
    });
}

} // namespace

// `timers` is a factory: the viewport's refit and the key-up task get a timer each, while the
// glass takes the factory itself.
CanvasWidget::CanvasWidget(QWidget *parent, Timers timers, QThreadPool *rasters)
    : QWidget(parent), m_rasters(*this, m_timeline, rasters), m_glass(*this, m_timeline, timers),
      m_viewport(*this, *this, timers()), m_keyUpTask(timers()) {
    m_timeline.created = std::chrono::steady_clock::now();
    // With the wallpaper shown, paintContent() fills nothing behind the icon, so Qt must not take
    // a paint for covering the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events just while a button is held, and hovering needs them
    // without one.
    setMouseTracking(true);
    updateColors();
}

CanvasWidget::~CanvasWidget() {
    m_keyUpTask->stop();
}

// The placement is in fractions of the frame: with a frame at x 100 and 200 wide, a placement of x
// 0.25 and width 0.5 puts the contents at 150, 100 wide.
QRectF CanvasWidget::ItemLayer::contentsFrame() const {
    return QRectF(frame.x() + placement.x() * frame.width(), frame.y() + placement.y() * frame.height(),
                  placement.width() * frame.width(), placement.height() * frame.height());
}

// The pointer leads into the hash, which may move its values when a layer is added or removed, so
// it must not be kept across an apply().
const CanvasWidget::ItemLayer *CanvasWidget::itemLayer(const LayerID &id) const {
    const auto found = m_itemLayers.constFind(id);
    return found == m_itemLayers.constEnd() ? nullptr : &*found;
}

const CanvasWidget::ReferenceLayer *CanvasWidget::referenceLayer(const ReferenceID &id) const {
    const auto found = m_referenceLayers.constFind(id);
    return found == m_referenceLayers.constEnd() ? nullptr : &*found;
}

// ---- Document sync

void CanvasWidget::update(const EditorDocument &document, const Selection &selection,
                          const std::shared_ptr<GlassRenderer> &renderer, Rendition rendition, Tint tint) {
    // An equal document can pass through the branches below without a request for glass, so a
    // renderer that was replaced asks for it here.
    if (m_glass.setRenderer(renderer) && m_document && *m_document == document)
        m_glass.requestGlass(false);

    // Outside a tinted rendition another hue or strength is neither a change nor stored; m_tint
    // takes the value passed along when a tinted rendition is chosen.
    const bool tintOnly = rendition == m_rendition && rendition.isTinted() &&
                          (tint.hue != m_tint.hue || tint.strength != m_tint.strength);
    const bool renditionChanged = rendition != m_rendition || tintOnly;
    // Has to be worked out before m_rendition is replaced, or the two appearances would be equal
    // every time.
    const bool sameAppearance = rendition.appearance() == m_rendition.appearance();
    if (renditionChanged) {
        m_rendition = rendition;
        m_tint = tint;
        m_timeline.appearanceChanged = std::chrono::steady_clock::now();
    }

    // Taken whichever branch follows, so that an answer left over from this document cannot make a
    // later equal one look like a refused edit.
    const CanvasToolManager::Awaited awaited = m_tools.takeAwaited();
    if (m_document && *m_document == document) {
        // A layout is made for one appearance, so even an equal document needs a new one here.
        // Passing false leaves out the glass, which the change of rendition at the end of this
        // method asks for.
        if (!sameAppearance) {
            relayout(false);
        } else if (awaited.edit) {
            // The window took the edit but nothing changed: show the document's state again.
            m_tools.restoreRefusedEdit();
        } else if (awaited.commit && m_canvasLayout) {
            // The window refused the transform it was handed: show the document where it is again.
            apply(*m_canvasLayout);
            m_glass.revealGlass();
            m_glass.requestGlass(false);
        }
    } else if (m_document && document.differsOnlyInBackdrop(*m_document)) {
        // The document is stored without a new layout, so the frames and rasters in place go on
        // being used.
        m_document = document;
        if (!sameAppearance)
            relayout(false);
        else if (awaited.edit)
            m_tools.restoreRefusedEdit();
    } else {
        // An edit the window applied: the glass from before it is history.
        m_tools.editApplied(awaited);
        // The replaced document is handed on because relayout() compares the artwork bytes of the
        // two, which the layouts alone do not hold.
        const std::optional<EditorDocument> replaced = std::exchange(m_document, document);
        relayout(true, replaced);
    }

    const QString name = accessibleNameFor(document, selection);
    if (accessibleName() != name)
        setAccessibleName(name);

    // A marquee keeps the selection it is building.
    const std::optional<CanvasDrag> selecting = m_tools.selectionTool().gesture();
    // A change of appearance passes even with an equal selection, since whether the handles show
    // depends on it. A selection skipped during a marquee still differs from m_selection
    // afterwards, so the next call picks it up.
    if (!(selecting && selecting->is<CanvasDrag::Marquee>()) && (!sameAppearance || !(selection == m_selection))) {
        m_selection = selection;
        m_tools.selectionChanged(selection);
        updateSelectionOutline();
    }

    if (renditionChanged) {
        if (tintOnly) {
            // Hue and strength leave the flat layout as it is, so the glass is not taken away here
            // as it is for another rendition.
            m_glass.followLive();
        } else {
            // The glass held shows the rendition before, and the chosen one's may take seconds to render: the flat
            // artwork, already laid out for the chosen appearance, shows until it comes, so that an edit made
            // meanwhile is made on what the canvas shows. The pipeline gives back at once a glass it already holds.
            m_glass.restoreGlass(false);
            m_glass.requestGlassAfterEdit(true);
        }
    }
}

Rendition CanvasWidget::shownRendition() const {
    // While glass made for the rendition before is still on screen, that one is reported, not the
    // one already chosen; with the flat artwork showing it is the chosen one.
    const std::optional<GlassContent> &glass = m_glass.imageContent();
    return m_glass.isVisible() && glass ? glass->rendition : m_rendition;
}

// Three selected elements give "Canvas, 3 items selected", a single one its display name in place
// of the count, and an empty selection plain "Canvas".
QString CanvasWidget::accessibleNameFor(const EditorDocument &document, const Selection &selection) {
    const QString canvas = QStringLiteral("Canvas");
    if (selection.isEmpty())
        return canvas;
    const QString selected = selection.count() == 1 ? document.displayName(selection.elements.first())
                                                    : QString::number(selection.count()) + QStringLiteral(" items");
    return canvas + QStringLiteral(", ") + selected + QStringLiteral(" selected");
}

// Needs m_document to be set. Replaces the layout and applies it, then, when the document changed,
// decides whether the glass may stay up by comparing the layout and document before with the new
// ones.
void CanvasWidget::relayout(bool documentChanged, const std::optional<EditorDocument> &replaced) {
    const bool wasEmpty = !m_canvasLayout;
    const ArtworkSizes &sizes = m_artworkSizes->sizes(m_document->bundle());
    std::optional<CanvasLayout> before =
        std::exchange(m_canvasLayout, CanvasLayout(*m_document, sizes, m_rendition.appearance()));
    const bool drawingChanged = before && !sameDrawing(*before, *m_canvasLayout);
    m_timeline.lastLayout = std::chrono::steady_clock::now();
    ++m_timeline.layouts;

    // Told before apply(), whose update of the outline asks this tool for its running transform.
    m_tools.selectionTool().layoutReplaced();
    apply(*m_canvasLayout);
    // apply() has just set the frames to those of the layout, so a nudge still running is
    // previewed again over them; without this the layers would jump back under the user's keys.
    if (const std::optional<CanvasDrag> gesture = m_tools.selectionTool().gesture())
        if (const auto *nudge = gesture->as<CanvasDrag::Nudging>())
            preview(nudge->elements, nudge->transform);
    m_tools.layoutChanged();

    if (!documentChanged)
        return;
    // The flat artwork replaces a glass image that no longer matches the geometry, and one that cannot keep up with
    // edits of what the flat artwork shows (an opacity or a corner radius scrubbed): made through the renderer, the
    // glass would show a few of the values passed through, late, where the canvas's own rasters follow each as they
    // follow a moving layer. The glass comes back once the edits pause.
    const bool showsFlat = drawingChanged || (before && replaced && m_glass.isBehindEdits() &&
                                              !sameFlatLook(*before, *replaced, *m_canvasLayout, *m_document));
    if (showsFlat)
        m_glass.restoreGlass(false);
    // With no layout before, this is a first document and not an edit, so the glass is asked for
    // directly.
    if (wasEmpty)
        m_glass.requestGlass(false);
    else
        m_glass.requestGlassAfterEdit(!showsFlat);
}

// Brings the layers to the state of the layout, overwriting frames a preview moved. The items are
// walked backwards, so m_itemOrder runs from the bottom up and paintArtwork() can draw in its
// order: of items A, B, C it paints C first and A on top.
void CanvasWidget::apply(const CanvasLayout &layout) {
    applyBackground(layout.background());

    QList<LayerID> order;
    QSet<LayerID> present;
    for (auto item = layout.items().crbegin(); item != layout.items().crend(); ++item) {
        ItemLayer &layer = m_itemLayers[item->id];
        // Normalized because a frame with a negative width or height counts as empty, and
        // paintArtwork() would skip the layer.
        layer.frame = item->frame.normalized();
        // Outlines are drawn at full strength, so a layer at opacity 0.1 can still be seen;
        // setOutlined() follows the same rule.
        layer.opacity = m_isOutlined ? 1 : item->opacity;
        layer.isHidden = item->isHidden;
        order.append(item->id);
        present.insert(item->id);
        // Before the first layout the scale to raster for is not settled; layoutCanvas() refreshes
        // the rasters once it is.
        if (m_timeline.firstLayout) {
            m_rasters.updateRaster(*item);
            layer.placement = m_rasters.placement(item->id);
        }
    }
    // m_itemOrder still lists the layers from before, which is how the removed ones are found, so
    // it may be replaced only after this loop.
    for (const LayerID &id : std::as_const(m_itemOrder))
        if (!present.contains(id))
            dropLayer(id);
    m_itemOrder = order;
    applyReferences(layout.references());
    updateSelectionOutline();
    // Qualified because the class's own update(), which takes a document, hides the repaint
    // request of QWidget.
    QWidget::update();
}

// Works as apply() does for layers, except that references keep their own opacity while the canvas
// is outlined.
void CanvasWidget::applyReferences(const QList<CanvasLayout::ReferenceItem> &references) {
    QList<ReferenceID> order;
    QSet<ReferenceID> present;
    for (auto item = references.crbegin(); item != references.crend(); ++item) {
        ReferenceLayer &layer = m_referenceLayers[item->id];
        layer.frame = item->frame.normalized();
        layer.opacity = item->opacity;
        layer.isHidden = item->isHidden;
        order.append(item->id);
        present.insert(item->id);
        if (m_timeline.firstLayout)
            m_rasters.updateReferenceRaster(item->id);
    }
    for (const ReferenceID &id : std::as_const(m_referenceOrder))
        if (!present.contains(id))
            dropReference(id);
    m_referenceOrder = order;
}

void CanvasWidget::dropLayer(const LayerID &id) {
    // A point preview waits for a new raster of its layer, and for a dropped layer there is
    // nothing left to wait for.
    if (m_pointPreview && m_pointPreview->layer == id)
        m_pointPreview.reset();
    m_itemLayers.remove(id);
    m_rasters.dropLayer(id);
}

void CanvasWidget::dropReference(const ReferenceID &id) {
    m_referenceLayers.remove(id);
    m_rasters.dropReference(id);
}

void CanvasWidget::applyBackground(const std::optional<Fill> &fill) {
    // An equal fill skips the drawing only while there is an image; with no fill the image is
    // null, and the lines below just clear it again.
    if (m_drawnBackground && *m_drawnBackground == fill && !m_backgroundImage.isNull())
        return;
    m_drawnBackground = fill;
    if (!fill) {
        m_backgroundImage = QImage();
        return;
    }
    QImage image(backgroundPixels, backgroundPixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    // A new QImage holds undefined pixels, which would show through a translucent fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ArtworkRaster::draw(*fill, QRectF(0, 0, backgroundPixels, backgroundPixels), painter);
    // Ended before the assignment, since copying a QImage that is still being painted on makes a
    // deep copy instead of sharing the pixels.
    painter.end();
    m_backgroundImage = image;
}

// Rebuilds both paths from nothing, in view points, so it has to run after a change of viewport,
// selection, layout or preview.
void CanvasWidget::updateSelectionOutline() {
    m_selectionPath = QPainterPath();
    m_handlesPath = QPainterPath();
    const auto integral = [this](const QRectF &canvasRect) {
        // Widened to whole view points, so the lines drawn without antialiasing stay crisp: an
        // edge pair at 10.3 and 50.6 becomes 10 and 51.
        return QRectF(viewport().viewRect(canvasRect.normalized()).toAlignedRect());
    };
    if (m_tools.shapeEditTool()) {
        // The points or widths overlay stands in for the outline.
    } else if (m_selection.isIcon) {
        m_selectionPath.addRect(integral(QRectF(0, 0, canvasSide, canvasSide)));
    } else if (const std::optional<QRectF> frame = selectionFrame()) {
        const QRectF outline = integral(*frame);
        m_selectionPath.addRect(outline);
        if (m_selection.count() > 1 && m_canvasLayout) {
            // The layout keeps the frames from before the gesture, so the running transform is
            // applied to each one to keep its outline over the previewed artwork.
            const std::optional<CanvasTransform> transform = m_tools.selectionTool().runningTransform();
            for (const ElementID &element : m_selection.elements)
                if (const auto own = m_canvasLayout->frame(element))
                    m_selectionPath.addRect(integral(transform ? transform->apply(*own) : *own));
        }
        if (m_tools.showsSelectionHandles() && m_document &&
            canTransform(*m_document, m_selection.elements, m_rendition.appearance()))
            for (int index = 0; index < 4; ++index) {
                // The corner is the middle of an 8 point square, rounded to whole points: a corner
                // at 100 gives a handle from 96 to 104.
                const QPointF corner = SelectionHandles::corner(outline, index);
                m_handlesPath.addRoundedRect(QRectF(std::round(corner.x() - 4), std::round(corner.y() - 4), 8, 8), 1.5,
                                             1.5);
            }
    }
    // Handles and artwork may have come, gone or moved under a pointer that stands still.
    updateCursor();
    updateHoverOutline();
    QWidget::update();
}

void CanvasWidget::updateColors() {
    const QPalette &colors = palette();
    m_outlineColor = colors.color(QPalette::WindowText);
    m_textBackground = colors.color(QPalette::Base);
    m_accent = colors.color(QPalette::Highlight);
    m_underPage = QColor::fromRgbF(0.15f, 0.15f, 0.15f);
    // In outline mode each layer holds its own copy of the outline color, which showArtwork() has
    // to set again.
    if (m_isOutlined)
        for (const LayerID &id : std::as_const(m_itemOrder))
            showArtwork(id);
    QWidget::update();
}

// The transform is measured from the layout, not from the last preview: a move by 5 followed by
// one by 12 leaves a layer 12 from its place, not 17.
void CanvasWidget::preview(const QList<ElementID> &ids, const CanvasTransform &transform) {
    if (!m_canvasLayout)
        return;
    for (const ElementID &id : ids) {
        for (const CanvasLayout::Item &item : m_canvasLayout->itemsOf(id))
            if (const auto layer = m_itemLayers.find(item.id); layer != m_itemLayers.end())
                layer->frame = transform.apply(item.frame).normalized();
        if (const ReferenceID *reference = id.referenceID())
            for (const CanvasLayout::ReferenceItem &item : m_canvasLayout->references())
                if (item.id == *reference)
                    if (const auto layer = m_referenceLayers.find(item.id); layer != m_referenceLayers.end())
                        layer->frame = transform.apply(item.frame).normalized();
    }
    updateSelectionOutline();
}

// Both tools drop their gestures first, so that the apply() further down finds no running
// transform to draw the outlines with.
void CanvasWidget::cancelDrag() {
    if (CanvasTool *tool = m_tools.tool())
        tool->cancelGesture();
    m_pan.reset();
    m_tools.selectionTool().cancelGesture();
    showGuides({});
    hideLabel();
    if (m_canvasLayout)
        apply(*m_canvasLayout);
    m_glass.revealGlass();
    m_glass.requestGlass(false);
}

void CanvasWidget::showFlatArtwork() {
    m_glass.showFlatArtwork();
}

bool CanvasWidget::isTransformingArtwork() const {
    return m_tools.movesArtwork();
}

// ---- Modes

void CanvasWidget::setOutlined(bool outlined) {
    if (outlined == m_isOutlined)
        return;
    // Set before updateColors(), which reads it to decide whether the layers need their outline
    // color again.
    m_isOutlined = outlined;
    m_backgroundHidden = outlined;
    updateColors();
    m_glass.revealGlass();
    if (m_canvasLayout) {
        for (const CanvasLayout::Item &item : m_canvasLayout->items()) {
            if (ItemLayer *layer = &m_itemLayers[item.id])
                layer->opacity = outlined ? 1 : item.opacity;
            showArtwork(item.id);
        }
    }
    // Comes after the loop, which has taken the masks off the layers by then.
    if (!outlined)
        m_rasters.stopOutlines();
    QWidget::update();
}

void CanvasWidget::setShowsGrid(bool shows) {
    if (shows == m_showsGrid)
        return;
    m_showsGrid = shows;
    QWidget::update();
}

void CanvasWidget::setDrawingGridSpacing(double spacing) {
    if (spacing == m_drawingGridSpacing)
        return;
    m_drawingGridSpacing = spacing;
    updateDrawingGrid();
}

void CanvasWidget::setShowsWallpaper(bool shows) {
    if (shows == m_showsWallpaper)
        return;
    m_showsWallpaper = shows;
    updateColors();
}

void CanvasWidget::setPreviewing(bool previewing) {
    if (previewing == m_isPreviewing)
        return;
    m_isPreviewing = previewing;
    if (previewing) {
        m_viewport.previewStarts();
        setFocus(Qt::OtherFocusReason);
        // Finished before the question for a gesture, so that a nudge is not cancelled along with
        // a drag.
        finishNudge();
        if (hasGesture())
            cancelDrag();
        m_tools.previewStarts();
        setPointerHover(std::nullopt);
        hideLabel();
    } else {
        m_viewport.previewEnded();
    }
    updateSelectionOutline();
}

// ---- Rasters

double CanvasWidget::backingScale() const {
    const QWidget *top = window();
    // Without a native window the screen is not known yet, and 2 is assumed, which gives rasters
    // too fine rather than too coarse on a display of ratio 1.
    return top && top->windowHandle() ? devicePixelRatioF() : 2.0;
}

// At a scale of 0.5 on a display of ratio 2, one canvas point takes one pixel.
double CanvasWidget::pixelsPerPoint() const {
    return viewport().scale * backingScale();
}

// Chooses what a layer shows: nothing of its own while a point preview stands in for it, else its
// raster, or its mask in outline mode. Contents and mask are not both set, and paintArtwork()
// relies on that to pick its way of drawing.
void CanvasWidget::showArtwork(const LayerID &id) {
    const auto layer = m_itemLayers.find(id);
    if (layer == m_itemLayers.end())
        return;
    const CanvasRasters::RasterEntry *entry = m_rasters.raster(id);
    const bool hasEntry = entry;
    QWidget::update();
    if (m_pointPreview && m_pointPreview->layer == id) {
        // The preview covers the layer until the raster of the edited artwork replaces the old one.
        if (hasEntry ? entry->key == m_pointPreview->startKey : !m_pointPreview->startKey) {
            layer->contents = QImage();
            layer->background.reset();
            layer->mask = QImage();
            return;
        }
        // The raster's key is no longer the one the preview started from, so the raster of the
        // edited artwork has arrived.
        m_pointPreview.reset();
    }
    // Over a layer fill the gradient preview stands in for the artwork.
    const bool coveredByGradient = keepsGradientPreview(id, hasEntry ? std::optional(entry->key) : std::nullopt) &&
                                   m_gradientPreview->target == GradientTarget::layerFill;
    layer->placement = m_rasters.placement(id);
    if (!m_isOutlined) {
        // Left empty under a layer fill's gradient preview, as the old artwork would otherwise
        // show through its translucent parts.
        layer->contents = hasEntry && !coveredByGradient ? entry->raster.image : QImage();
        layer->background.reset();
        layer->mask = QImage();
        return;
    }
    // Color and mask are kept apart here and joined when painting.
    layer->contents = QImage();
    layer->background = m_outlineColor;
    layer->mask = m_rasters.outlineMask(id, layer->isHidden);
}

void CanvasWidget::showReference(const ReferenceID &id, const QImage &image) {
    // Looked up without creating an entry, so an image for a reference dropped in the meantime is
    // ignored.
    if (const auto layer = m_referenceLayers.find(id); layer != m_referenceLayers.end())
        layer->contents = image;
    QWidget::update();
}

// ---- Glass

int CanvasWidget::glassPixels() const {
    const double pixels = viewport().scale * canvasSide * backingScale();
    // Rounds up to a multiple of 64, at least 64: 700 pixels become 704 and 10 become 64, so small
    // zoom steps often keep the size. The cap at a million keeps the conversion to int in range.
    return std::max(64, int(std::ceil(std::min(pixels, 1e6) / 64)) * 64);
}

void CanvasWidget::glassSettled(const IconBundle &bundle) {
    if (onGlassSettled)
        onGlassSettled(bundle);
}

void CanvasWidget::glassBusy() {
    if (onGlassBusy)
        onGlassBusy();
}

// ---- Viewport

void CanvasWidget::layoutCanvas() {
    // The viewport comes first, since the sizes of rasters and glass are reckoned from its scale.
    m_viewport.layout();
    if (!m_timeline.firstLayout && width() > 0 && height() > 0) {
        m_timeline.firstLayout = std::chrono::steady_clock::now();
        m_rasters.refreshRasters();
        m_glass.requestGlass(false);
    }
    viewportChanged();
    if (m_timeline.glassShown.isEmpty())
        m_glass.requestGlass(false);
}

void CanvasWidget::viewportChanged() {
    // Overlay paths hold view points and have to be rebuilt for a new scale or origin, while the
    // layers' frames are in canvas coordinates and stay. layoutCanvas() calls this itself, as
    // CanvasViewport::layout() does not notify its host.
    updateDrawingGrid();
    m_tools.viewportChanged();
    updateSelectionOutline();
    if (onViewportChange)
        onViewportChange(viewport());
    m_glass.scheduleSharpGlass();
}

void CanvasWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutCanvas();
}

void CanvasWidget::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    // A move without a resize still shifts the left edge, which the layout makes up for.
    layoutCanvas();
}

void CanvasWidget::wheelEvent(QWheelEvent *event) {
    const bool precise = !event->pixelDelta().isNull();
    const double k = precise ? 1 : 10;
    // A touchpad reports pixels, a wheel angles in which one notch is 120. A notch thus counts as
    // 1 and is multiplied by 10: it pans by 10 points or zooms by exp(0.1), about 1.105. The
    // exponential lets equal scrolls up and down cancel out.
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    Viewport moved = viewport();
    if (event->modifiers() & Qt::ControlModifier)
        moved.zoomBy(std::exp(k * delta.y() * 0.01), event->position());
    else
        moved.pan(delta * k);
    // A step that takes the origin out of the finite range is dropped, and the viewport stays as
    // it was.
    if (!std::isfinite(moved.origin.x()) || !std::isfinite(moved.origin.y()))
        return;
    m_viewport.setUserViewport(moved, false);
    event->accept();
}

void CanvasWidget::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateColors();
}

// ---- Painting

void CanvasWidget::paintArtwork(QPainter &painter) const {
    // Expects a painter in canvas coordinates and clipped to the icon, and leaves its opacity
    // changed; paintContent() wraps the call in save and restore.
    const QRectF canvas(0, 0, canvasSide, canvasSide);
    if (m_isOutlined)
        painter.fillRect(canvas, m_textBackground);
    if (!m_backgroundHidden && !m_backgroundImage.isNull())
        painter.drawImage(canvas, m_backgroundImage);
    for (const LayerID &id : m_itemOrder) {
        // Relies on m_itemOrder naming no layer without an entry, which apply() ensures by
        // changing both together.
        const ItemLayer &layer = *m_itemLayers.constFind(id);
        if (layer.isHidden || layer.frame.isEmpty())
            continue;
        painter.setOpacity(layer.opacity);
        if (layer.background && !layer.mask.isNull()) {
            QImage tinted(layer.mask.size(), QImage::Format_ARGB32_Premultiplied);
            tinted.fill(*layer.background);
            QPainter masking(&tinted);
            // Keeps the color in proportion to the mask's alpha: where the mask is at 0.5, the
            // outline is half as strong, and where it is empty, nothing remains.
            masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            masking.drawImage(0, 0, layer.mask);
            masking.end();
            painter.drawImage(layer.contentsFrame(), tinted);
        } else if (!layer.contents.isNull()) {
            painter.drawImage(layer.contentsFrame(), layer.contents);
        }
        // Previews are painted right after the layer's contents and under its opacity, so they
        // keep its place in the stack.
        if (m_pointPreview && m_pointPreview->layer == id)
            m_pointPreview->paint(painter);
        if (const QImage *gradient = gradientPreview(id); gradient && !gradient->isNull())
            painter.drawImage(layer.frame, *gradient);
    }
}

QTransform CanvasWidget::canvasTransform() const {
    const Viewport &shown = viewport();
    // With a scale of 2 and an origin of (30, 40), the canvas point (10, 10) lands on the view
    // point (50, 60).
    return QTransform(shown.scale, 0, 0, shown.scale, shown.origin.x(), shown.origin.y());
}

QPainterPath CanvasWidget::iconShape() const {
    Path shape;
    ParametricShape::addContinuousRoundedRect(QRectF(0, 0, canvasSide, canvasSide), cornerRadius, shape);
    return shape.toQPainterPath();
}

void CanvasWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintContent(painter);
    if (showsFocusFrame()) {
        // Set back here, so that the ring is drawn in view points and at full opacity whichever
        // way paintContent() returned.
        painter.resetTransform();
        painter.setOpacity(1);
        FocusRing::draw(painter, QRectF(rect()), 1, palette());
    }
}

void CanvasWidget::paintContent(QPainter &painter) {
    if (!m_showsWallpaper)
        painter.fillRect(rect(), m_underPage);
    if (!m_document)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(canvasTransform());
    const QRectF canvas(0, 0, canvasSide, canvasSide);
    // In canvas coordinates the shape does not depend on zoom or pan, so one path serves all
    // paints.
    static const QPainterPath shape = iconShape();

    if (!m_glass.isVisible()) {
        painter.save();
        painter.setClipPath(shape);
        paintArtwork(painter);
        painter.restore();
    } else {
        painter.drawImage(canvas, m_glass.image());
    }

    // References lie over the flat artwork and the glass alike, outside the icon's clip too, and
    // are left out of the preview.
    if (!m_isPreviewing) {
        for (const ReferenceID &id : std::as_const(m_referenceOrder)) {
            const ReferenceLayer &layer = m_referenceLayers[id];
            if (layer.isHidden || layer.contents.isNull())
                continue;
            painter.setOpacity(layer.opacity);
            painter.drawImage(layer.frame, layer.contents);
        }
    }
    // From here on the painter works in view points, so lines, handles and the label keep their
    // size at any zoom.
    painter.setOpacity(1);
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (m_showsGrid) {
        painter.save();
        // White at 0.45 in difference mode lifts black to 0.45 and lowers white to 0.55, so the
        // grid shows on dark and light artwork.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.45f), 1));
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing);
        // The grid's edge lines and diagonals reach the canvas corners, outside the rounded square.
        painter.setClipPath(canvasTransform().map(shape));
        painter.drawPath(IconGrid::path(canvasTransform()).toQPainterPath());
        painter.restore();
    }
    // The icon grid stays in preview when it is switched on; the editing overlays below do not.
    if (m_isPreviewing)
        return;
    const auto stroke = [&painter](const QPainterPath &path, const QColor &pen, const QBrush &brush, double width = 1) {
        if (path.isEmpty())
            return;
        painter.setPen(QPen(pen, width));
        painter.setBrush(brush);
        painter.drawPath(path);
    };
    if (!m_drawingGridPath.isEmpty()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        stroke(m_drawingGridPath, QColor::fromRgbF(1, 1, 1, 0.2f), Qt::NoBrush);
        // Ends the difference mode, which would otherwise distort the accent color of the
        // outlines.
        painter.restore();
    }
    // What is drawn later lies on top: hover, selection, handles, the tools' overlays, guides and
    // last the label.
    stroke(m_hoverPath, m_accent, Qt::NoBrush);
    stroke(m_selectionPath, m_accent, Qt::NoBrush);
    // Rounded handles and the tools' overlays are smoothed; it is turned off again for the guides
    // so that their lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    // The handles' shadow: black at 0.25, a little below (Qt is y-down).
    stroke(m_handlesPath.translated(0, 0.5), QColor::fromRgbF(0, 0, 0, 0.25f), Qt::NoBrush, 2);
    stroke(m_handlesPath, QColor::fromRgbF(1, 1, 1, 0.8f), m_accent);
    m_tools.paint(painter, m_accent);
    painter.setRenderHint(QPainter::Antialiasing, false);
    stroke(m_guidesPath, QColor(255, 59, 48), Qt::NoBrush);
    if (m_label) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(m_label->box, 5, 5);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(11);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The text keeps 6 points from the sides and 3 from top and bottom, so the box has to be
        // measured with this font and these margins.
        painter.drawText(m_label->box.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignVCenter, m_label->text);
    }
}

} // namespace vorla
