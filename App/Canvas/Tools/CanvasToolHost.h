#pragma once

#include "App/Canvas/CanvasActions.h"
#include "App/Canvas/Tools/ToolSnapping.h"
#include "Editor/CanvasLayout.h"
#include "Editor/CanvasTransform.h"
#include "Editor/EditorDocument.h"
#include "Editor/GradientEndFocus.h"
#include "Editor/PointSelection.h"
#include "Editor/Selection.h"
#include "Editor/SnapTargets.h"
#include "Editor/Viewport.h"
#include "Editor/WidthPointSelection.h"
#include "Rendering/Rendition.h"
#include "Shapes/WidthProfile.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>

namespace vorla {

class Path;

// What a canvas tool may ask of the canvas: the view's geometry, the snapping settings, the window's actions,
// the pointer label, a repaint, and the end of the tool itself. Tools reach the canvas only through this, so
// each reads alone and tests drive it with a fake host.
class CanvasToolHost {
public:
    virtual ~CanvasToolHost() = default;

    // The zoom and pan; the transform maps canvas points to view points.
    virtual const Viewport &viewport() const = 0;
    virtual QTransform canvasTransform() const = 0;
    virtual ToolSnapping toolSnapping() const = 0;
    // The window's editing actions, each unset until the window fills it.
    virtual CanvasActions &windowActions() = 0;
    // The small label beside the pointer.
    virtual void showLabel(const QString &text, QPointF view) = 0;
    virtual void hideLabel() = 0;
    // The tool's marks changed.
    virtual void repaintOverlays() = 0;
    // The tool is done: the canvas goes back to selecting. The tool lives on until its own call returns.
    virtual void endTool() = 0;

    // The document shown, its layout and selection, in which rendition, and the element under a canvas point.
    virtual const std::optional<EditorDocument> &document() const = 0;
    virtual const std::optional<CanvasLayout> &canvasLayout() const = 0;
    virtual const Selection &selection() const = 0;
    virtual Rendition rendition() const = 0;
    virtual std::optional<ElementID> hitTest(QPointF canvasPoint) const = 0;
    // Whether a gesture runs (the canvas's pan or the tool's own), whether space is held for panning, and dropping
    // the gesture to show the document again.
    virtual bool hasGesture() const = 0;
    virtual bool isSpaceDown() const = 0;
    virtual void cancelGesture() = 0;
    // The selection's outline and handles drawn again.
    virtual void updateSelectionOutline() = 0;
    // Snapping targets other than the given elements, and the guides of a snap.
    virtual std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &elements) const = 0;
    virtual void showGuides(const QList<SnapGuide> &guides) = 0;

    // Point and width editing of one shape layer.
    // The edited layer becomes the selection, its marks standing in for the outline; at the end the outline and
    // the layer's raster come back.
    virtual void showEditing(const LayerID &layer) = 0;
    virtual void showArtwork(const LayerID &layer) = 0;
    // The live shape shown in place of the layer's raster while an edit changes it. After a document, settling
    // keeps it (true) until the raster of the edited artwork arrives, or drops it when the artwork did not change.
    virtual void previewShape(const LayerID &layer, const Path &path,
                              const std::optional<std::optional<WidthProfile>> &profile) = 0;
    virtual bool settlePointPreview() = 0;
    virtual void dropPointPreview() = 0;
    // The flat artwork in place of the glass; hiding the glass for an edit says whether it was current, and
    // restoring shows it again as it was.
    virtual void showFlatArtwork() = 0;
    virtual bool hideGlass() = 0;
    virtual void restoreGlass(bool glassIsCurrent) = 0;
    // The selected points or width stop at rest, for the window's inspector; none when editing ends.
    virtual void publishPointSelection(const std::optional<PointSelection> &selection) = 0;
    virtual void publishWidthPoint(const std::optional<WidthPointSelection> &point) = 0;

    // Gradient editing: the live gradient shown over a layer in place of its artwork, the wait for the document an
    // edit makes, and the end reported to the window.
    virtual void showGradientPreview(const LayerID &layer, GradientTarget target, const QList<IconColor> &colors,
                                     const GradientOrientation &orientation) = 0;
    virtual void restoreFromGradientPreview(const LayerID &layer) = 0;
    virtual void awaitEdit() = 0;
    // A clicked end at once; none (editing ended) a turn later, outside the caller's update.
    virtual void reportGradientEnd(const std::optional<GradientEndFocus> &focus) = 0;

    // Selecting, and moving, scaling and stretching the selection.
    // The layer under the point after the one selected alone (wrapping round), else the first under it.
    virtual std::optional<ElementID> layerBehind(QPointF canvasPoint) const = 0;
    // Sets the selection, shows it and reports it to the window.
    virtual void select(const Selection &selection) = 0;
    // Shows a selection still being built, without reporting it.
    virtual void showSelection(const Selection &selection) = 0;
    // Shows the elements' layers moved by the transform, or one layer at a frame; the document stays as it is.
    virtual void preview(const QList<ElementID> &elements, const CanvasTransform &transform) = 0;
    virtual void previewStretch(const LayerID &layer, const QRectF &frame) = 0;
    // Whether an edit was handed to the window: an equal document next means it was refused.
    virtual void awaitCommit(bool awaits) = 0;
    // Runs a step after the canvas's current update has returned.
    virtual void callLater(std::function<void()> step) = 0;
};

} // namespace vorla
