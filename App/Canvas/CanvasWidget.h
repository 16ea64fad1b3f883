#pragma once

#include "App/Canvas/ArtworkSizeCache.h"
#include "App/Canvas/CanvasActions.h"
#include "App/Canvas/CanvasDrag.h"
#include "App/Canvas/CanvasGlass.h"
#include "App/Canvas/CanvasHitTest.h"
#include "App/Canvas/CanvasRasters.h"
#include "App/Canvas/CanvasTimeline.h"
#include "App/Canvas/CanvasToolManager.h"
#include "App/Canvas/CanvasViewport.h"
#include "App/Canvas/KeyRepeats.h"
#include "App/Canvas/PointPreview.h"
#include "App/Canvas/SelectionHandles.h"
#include "App/Canvas/Tools/CanvasTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "App/Canvas/Tools/GradientEditTool.h"
#include "App/Canvas/Tools/SelectionTool.h"
#include "App/Shell/EditTarget.h"
#include "App/Shell/SingleShotTimer.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "Editor/PointSelection.h"
#include "Editor/Selection.h"
#include "Editor/SnapTargets.h"
#include "Editor/Viewport.h"
#include "Editor/WidthPointSelection.h"
#include "IconFormat/IconCanvas.h"
#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QThreadPool;

namespace vorla {

// The canvas: the 1024-point icon at a zoom and pan, each layer's flat artwork (or one glass image of the
// whole icon while that is current), the reference pictures and the overlays. It never edits the document:
// it shows the document it is given and reports what the user does through its callbacks.
//
// A retained model of plain values is painted back to front: the background and the item layers clipped to
// the icon's rounded square, the glass image, the references, then the grid and the overlays in view points.
// The layers' rasters and outlines come from its CanvasRasters and the glass image from its CanvasGlass,
// both made off the GUI thread; the widget shows what they hand back.
class CanvasWidget : public QWidget,
                     public EditTarget,
                     private CanvasToolHost,
                     private CanvasToolManager::View,
                     private CanvasRasters::Host,
                     private CanvasGlass::Host,
                     private CanvasViewport::Host {
public:
    // What one layer shows: its raster, or in outline mode the outline colour through the outline mask.
    struct ItemLayer {
        QRectF frame;
        double opacity = 1;
        bool isHidden = false;
        QImage contents;
        std::optional<QColor> background;
        QImage mask;
        // Where the contents and the mask lie, in units of the frame: all of it, but for a raster of an earlier
        // artwork shown while the current one is made, the frame that raster was made for.
        QRectF placement = QRectF(0, 0, 1, 1);

        // The canvas rectangle the contents and the mask fill.
        QRectF contentsFrame() const;
    };
    struct ReferenceLayer {
        QRectF frame;
        double opacity = 1;
        bool isHidden = false;
        QImage contents;
    };
    using TimePoint = CanvasTimeline::TimePoint;
    using Timeline = CanvasTimeline;

    static constexpr double canvasSide = IconCanvas::side;
    static constexpr double cornerRadius = IconCanvas::cornerRadius;
    // View points the pointer moves before a press becomes a drag.
    static constexpr double dragThreshold = CanvasTool::dragThreshold;

    // Makes the single-shot timers of the canvas's delayed steps: the glass pacing after edits, the sharp pass
    // after zooming, the refit after preview.
    using Timers = std::function<std::unique_ptr<SingleShotTimer>()>;

    // `rasters` runs the artwork, outline and reference rasterizations (a shared pool by default).
    explicit CanvasWidget(QWidget *parent = nullptr, Timers timers = &SingleShotTimer::make,
                          QThreadPool *rasters = nullptr);
    ~CanvasWidget() override;

    using QWidget::update;
    // Shows the document with the selection in the rendition. The first renderer given makes the glass
    // pipeline; later ones are ignored.
    void update(const EditorDocument &document, const Selection &selection,
                const std::shared_ptr<GlassRenderer> &renderer, Rendition rendition, Tint tint);
    // What a reader hears of the canvas: "Canvas", with the selection ("Canvas, BookBars selected", "Canvas,
    // 3 items selected") when there is one.
    static QString accessibleNameFor(const EditorDocument &document, const Selection &selection);

    void setOutlined(bool outlined);
    void setShowsGrid(bool shows);
    void setPreviewing(bool previewing);
    void setShowsWallpaper(bool shows);
    void setArtworkSizes(ArtworkSizeCache *sizes) { m_artworkSizes = sizes; }

    bool isOutlined() const override { return m_isOutlined; }
    bool showsGrid() const { return m_showsGrid; }
    bool isPreviewing() const override { return m_isPreviewing; }
    bool showsWallpaper() const { return m_showsWallpaper; }
    bool snaps = true;
    bool snapsToPixels = true;
    double drawingGridSpacing() const { return m_drawingGridSpacing; }
    void setDrawingGridSpacing(double spacing);

    // Viewport.
    const Viewport &viewport() const override { return m_viewport.viewport(); }
    bool fitsView() const { return m_viewport.fitsView(); }
    void zoomToFit() { m_viewport.zoomToFit(); }
    void zoomToScale(double scale) { m_viewport.zoomToScale(scale); }
    void zoomBy(double factor) { m_viewport.zoomBy(factor); }
    // The window's held fit while it slides a side panel: the fit is kept aside and given back at the end.
    void holdFit() { m_viewport.holdFit(); }
    void releaseFit() { m_viewport.releaseFit(); }

    // The model, as painted.
    const QList<LayerID> &itemOrder() const { return m_itemOrder; }
    const ItemLayer *itemLayer(const LayerID &id) const;
    const QList<ReferenceID> &referenceOrder() const { return m_referenceOrder; }
    const ReferenceLayer *referenceLayer(const ReferenceID &id) const;
    const QImage &backgroundImage() const { return m_backgroundImage; }
    bool isGlassVisible() const { return m_glass.isVisible(); }
    // The glass image painted while the glass is visible.
    const QImage &glassImage() const { return m_glass.image(); }
    bool glassIsCurrent() const { return m_glass.isCurrent(); }
    // The rendition whose look is on screen: the glass image's while the glass shows, else the rendition the flat
    // artwork is laid out for.
    Rendition shownRendition() const;
    // The selection, hover, marquee, guide, point, gradient, drawing and reference overlays.
    bool overlaysHidden() const { return m_isPreviewing; }
    const Timeline &timeline() const { return m_timeline; }
    const std::optional<EditorDocument> &document() const override { return m_document; }
    const std::optional<CanvasLayout> &canvasLayout() const override { return m_canvasLayout; }
    const Selection &selection() const override { return m_selection; }
    Rendition rendition() const override { return m_rendition; }
    // The pixel size a sharp glass image needs at the current zoom.
    int glassPixels() const override;
    // True while a gesture changes the artwork's geometry on screen; the glass is then not shown.
    bool isTransformingArtwork() const override;
    // The gesture in progress, the canvas's own or the active tool's.
    std::optional<CanvasDrag> drag() const;

    // What the pointer hovers: an element, or the icon itself (the canvas background).
    struct HoverTarget {
        std::optional<ElementID> element;
        friend bool operator==(const HoverTarget &, const HoverTarget &) = default;
    };
    std::optional<HoverTarget> pointerHover() const { return m_pointerHover; }
    // The sidebar's hovered row, outlined on the canvas unless the pointer hovers something.
    void setListHover(const std::optional<ElementID> &element);
    // The outlines and marks drawn over the canvas, in view points.
    const QPainterPath &selectionPath() const { return m_selectionPath; }
    const QPainterPath &handlesPath() const { return m_handlesPath; }
    const QPainterPath &hoverPath() const { return m_hoverPath; }
    const QPainterPath &marqueePath() const { return m_tools.selectionTool().marqueePath(); }
    const QPainterPath &guidesPath() const { return m_guidesPath; }
    const QPainterPath &drawingGridPath() const { return m_drawingGridPath; }
    QPainterPath drawingPreviewPath() const;
    QPainterPath penPointsPath() const;
    // The pointer label while shown.
    std::optional<QString> labelText() const;
    // The cursor for a view point in the current state.
    Qt::CursorShape cursorAt(QPointF view) const;

    // What lies under a canvas point.
    std::optional<ElementID> hitTest(QPointF canvasPoint) const override;
    QList<LayerID> hits(QPointF canvasPoint) const;
    // The selection's frame as the running gesture shows it.
    std::optional<QRectF> selectionFrame() const { return m_tools.selectionTool().selectionFrame(); }

    // The context menu for a view point, after selecting what the point hits (when the selection does not
    // cover it); none while previewing or without a document.
    std::unique_ptr<QMenu> contextMenu(QPointF view);

    // Point editing of one shape layer: the layer given, else the selection's single layer; nothing when it
    // cannot be edited in the shown appearance.
    void editPoints(const std::optional<LayerID> &layer = std::nullopt);
    void endPointEditing();
    // The point editing in progress, none otherwise.
    const PointEditing *pointEditing() const;

    // Width-profile editing of one stroked shape layer: the layer given, else the selection's single layer.
    void editWidths(const std::optional<LayerID> &layer = std::nullopt);
    void endWidthEditing();
    void toggleWidthEditing();
    const WidthEditing *widthEditing() const;
    // The live look of the shape whose points or widths are edited, shown in place of its raster from the first
    // changing step until the raster of the edited artwork is shown.
    const std::optional<PointPreview> &pointPreview() const { return m_pointPreview; }

    // Gradient editing of the single selected layer's linear gradient (the target given, else the layer's
    // default paint), an end highlighted. A paint that is no linear gradient yet is asked for again once after
    // the next document.
    void editGradient(std::optional<GradientEnd> highlighting = std::nullopt,
                      std::optional<GradientTarget> target = std::nullopt);
    void endGradientEditing();
    // The highlight goes and the marks are drawn again; nothing without one.
    void clearGradientHighlight();
    std::optional<LayerID> gradientEditing() const;
    GradientTarget gradientTarget() const;
    std::optional<GradientEnd> gradientHighlight() const;
    // The gradient's marks in view points: the line and the two ends, each filled with its end colour and ringed
    // in the accent colour when highlighted.
    using GradientMarks = GradientEditTool::Marks;
    std::optional<GradientMarks> gradientMarks() const;
    // The live gradient over a layer while a gradient drag shows it, in the layer's frame.
    const QImage *gradientPreview(const LayerID &layer) const;

    // The drawing tools, armed by keys and by the window's insert commands.
    void armDrawing(ParametricShape::Preset preset);
    void armPen();
    void disarmDrawing();
    std::optional<ParametricShape::Preset> drawingTool() const;
    std::optional<PointPath> pen() const;

    // A frame along the edge says the keyboard is on the canvas, while it came there by key.
    bool showsFocusFrame() const { return m_keyboardFocus && hasFocus(); }
    // The Edit menu's items while the canvas has the focus.
    bool canPerform(Action action) const override;
    void perform(Action action) override;

    // The window's editing actions, called when gestures end; each does nothing until set.
    CanvasActions actions;
    // Callbacks; each does nothing until set.
    std::function<void(const Selection &)> onSelect;
    std::function<void(const Viewport &)> onViewportChange;
    std::function<void(const IconBundle &)> onGlassSettled;
    std::function<void()> onGlassBusy;
    // The selected path points at rest, none when point editing ends.
    std::function<void(const std::optional<PointSelection> &)> onPointSelection;
    // The selected width stop at rest, none when width editing ends.
    std::function<void(const std::optional<WidthPointSelection> &)> onWidthPoint;
    // A gradient end was clicked (its focus), or gradient editing ended (none, a turn later).
    std::function<void(const std::optional<GradientEndFocus> &)> onPickGradientEnd;
    // The element under the pointer changed (none for the icon or nothing).
    std::function<void(const std::optional<ElementID> &)> onHover;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Document sync.
    // Lays the stored document out for the stored rendition. After an edit (`documentChanged`) the glass settles;
    // `replaced` is the document the edit replaced, none for the first.
    void relayout(bool documentChanged, const std::optional<EditorDocument> &replaced = std::nullopt);
    void apply(const CanvasLayout &layout);
    void applyReferences(const QList<CanvasLayout::ReferenceItem> &references);
    void applyBackground(const std::optional<Fill> &fill);
    void updateSelectionOutline() override;
    void updateColors();
    // Shows elements' layers moved by the transform; the document and the layout stay as they are.
    void preview(const QList<ElementID> &ids, const CanvasTransform &transform) override;
    // Drops the gesture in progress and shows the document's layout and glass again.
    void cancelDrag();
    void cancelGesture() override { cancelDrag(); }
    // Shows the flat artwork in place of the glass while a gesture moves it.
    void showFlatArtwork() override;
    // Sets the canvas's selection, redraws its outline and reports it.
    void select(const Selection &selection) override;
    // Shows one layer at a canvas frame during a stretch.
    void previewStretch(const LayerID &layer, const QRectF &frame) override;

    // Pointer and hit testing.
    QPointF canvasPoint(QPointF view) const;
    CanvasHitTest hitTester() const;
    std::optional<HoverTarget> hoverTarget(QPointF canvasPoint) const;
    std::optional<QRectF> hoverFrame() const;
    void setPointerHover(const std::optional<HoverTarget> &hover);
    void updateHoverOutline();
    bool isUnderPointer(QPointF view) const;
    void showLabel(const QString &text, QPointF view) override;
    void hideLabel() override;
    void updateCursor(QPointF view);
    void updateCursor();

    // Gestures.
    void mouseDown(QMouseEvent *event, int clickCount);
    void showGuides(const QList<SnapGuide> &guides) override;
    std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &elements) const override;

    // Keys.
    bool takesKey(const QKeyEvent &event) const;
    // Whether a press repeats a held key, handling first a key-up that it proves real.
    bool pressIsRepeat(const QKeyEvent &event);
    bool keyDown(QKeyEvent *event, bool repeated);
    // A held key's real release: false for keys whose release means nothing here.
    bool keyUp(int key);
    void finishNudge();
    void endSpace();

    // The editing modes' view side: showing a mode that starts, the glass hidden for an edit and shown again, and
    // the selected points, width stop or gradient end reported to the window.
    void showEditing(const LayerID &layer) override;
    bool hideGlass() override;
    void restoreGlass(bool glassIsCurrent) override;
    void publishPointSelection(const std::optional<PointSelection> &selection) override;
    void publishWidthPoint(const std::optional<WidthPointSelection> &point) override;
    void reportGradientEnd(const std::optional<GradientEndFocus> &focus) override;
    void awaitEdit() override { m_tools.awaitEdit(m_glass.isCurrent()); }

    // The live looks of an edit in progress, painted in place of or over a layer's raster: the shape of point and
    // width editing, and the gradient a gradient drag shows.
    void previewShape(const LayerID &layer, const Path &path,
                      const std::optional<std::optional<WidthProfile>> &profile) override;
    // After a document: drops the preview when the layer's artwork did not change, else keeps it (true) to
    // follow the document until the new raster is shown.
    bool settlePointPreview() override;
    void dropPointPreview() override;
    void showGradientPreview(const LayerID &layer, GradientTarget target, const QList<IconColor> &colors,
                             const GradientOrientation &orientation) override;
    void restoreFromGradientPreview(const LayerID &layer) override;
    // Whether a layer's artwork shown now keeps the gradient preview over it (it drops the preview otherwise).
    bool keepsGradientPreview(const LayerID &layer, const std::optional<ArtworkRaster::Key> &shown);

    // What the tool manager shows through the view: the drawing grid, a drawing tool armed, a tool ended.
    void updateDrawingGrid() override;
    void showDrawingArmed() override;
    void showToolEnded() override;

    // The active tool, and what the tools ask of the canvas.
    bool hasGesture() const override;
    bool isSpaceDown() const override { return m_isSpaceDown; }
    CanvasTool::Pointer pointer(QPointF view, Qt::KeyboardModifiers modifiers, int clickCount = 1) const;
    // The canvas as its tools see it (the base is private: only the canvas hands itself out).
    CanvasToolHost &toolHost() { return *this; }
    ToolSnapping toolSnapping() const override;
    CanvasActions &windowActions() override { return actions; }
    void repaintOverlays() override { QWidget::update(); }
    void endTool() override { m_tools.endTool(); }
    std::optional<ElementID> layerBehind(QPointF canvasPoint) const override;
    void showSelection(const Selection &selection) override;
    void awaitCommit(bool awaits) override { m_tools.awaitCommit(awaits); }
    void callLater(std::function<void()> step) override;

    // Rasters: the layers show what the rasters hold.
    double backingScale() const;
    double pixelsPerPoint() const override;
    void showArtwork(const LayerID &id) override;
    void showReference(const ReferenceID &id, const QImage &image) override;
    void dropLayer(const LayerID &id);
    void dropReference(const ReferenceID &id);

    // Glass: what it is made of, and showing it.
    Tint tint() const override { return m_tint; }
    void glassChanged() override { QWidget::update(); }
    void zoomSettled() override { m_rasters.refreshRasters(); }
    void glassSettled(const IconBundle &bundle) override;
    void glassBusy() override;

    // Viewport: the first layout starts the rasters and the glass; view points follow the viewport.
    void layoutCanvas() override;
    void viewportChanged() override;

    // The background and the item layers, back to front, in canvas points.
    void paintArtwork(QPainter &painter) const;
    // Everything but the focus frame.
    void paintContent(QPainter &painter);
    QTransform canvasTransform() const override;
    QPainterPath iconShape() const;

    ArtworkSizeCache m_ownArtworkSizes;
    ArtworkSizeCache *m_artworkSizes = &m_ownArtworkSizes;

    std::optional<EditorDocument> m_document;
    std::optional<CanvasLayout> m_canvasLayout;
    Selection m_selection;
    Rendition m_rendition = Rendition::default_;
    Tint m_tint = Tint::standard();
    bool m_showsWallpaper = false;

    QHash<LayerID, ItemLayer> m_itemLayers;
    QList<LayerID> m_itemOrder;
    QHash<ReferenceID, ReferenceLayer> m_referenceLayers;
    QList<ReferenceID> m_referenceOrder;
    QImage m_backgroundImage;
    bool m_backgroundHidden = false;
    std::optional<std::optional<Fill>> m_drawnBackground;
    bool m_isOutlined = false;
    bool m_showsGrid = false;
    bool m_isPreviewing = false;
    QPainterPath m_selectionPath;
    QPainterPath m_handlesPath;
    Timeline m_timeline;

    QColor m_outlineColor;
    QColor m_textBackground;
    QColor m_accent;
    QColor m_underPage;

    CanvasRasters m_rasters;
    CanvasGlass m_glass;
    CanvasViewport m_viewport;
    // Settles a key release that no repeat press followed.
    std::unique_ptr<SingleShotTimer> m_keyUpTask;
    KeyRepeats m_keyRepeats;

    // Space-drag panning: the last pointer position in view points.
    std::optional<QPointF> m_pan;
    // The active mode tool and selecting, which takes what no mode takes; the modes started and ended.
    CanvasToolManager m_tools{toolHost(), *this};
    bool m_isSpaceDown = false;
    // The focus came from the keyboard and no click came since: the frame shows.
    bool m_keyboardFocus = false;
    std::optional<HoverTarget> m_pointerHover;
    std::optional<ElementID> m_listHover;
    QPainterPath m_hoverPath;
    QPainterPath m_guidesPath;
    struct Label {
        QString text;
        QRect box;
    };
    std::optional<Label> m_label;
    QPainterPath m_drawingGridPath;
    QList<double> m_drawnGridKey;
    std::optional<PointPreview> m_pointPreview;
    struct GradientPreview {
        LayerID layer;
        GradientTarget target = GradientTarget::layerFill;
        QImage mask;
        QImage image;
        std::optional<ArtworkRaster::Key> startKey;
        std::optional<Fill> startFill;
    };
    std::optional<GradientPreview> m_gradientPreview;
    double m_drawingGridSpacing = 32;
};

} // namespace vorla
