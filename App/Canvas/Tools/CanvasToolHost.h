#pragma once

#include "App/Canvas/CanvasActions.h"
#include "App/Canvas/Tools/ToolSnapping.h"
#include "Editor/CanvasLayout.h"
#include "Editor/CanvasTransform.h"
#include "Editor/EditorDocument.h"
#include "Editor/Selection.h"
#include "Editor/SnapTargets.h"
#include "Editor/Viewport.h"
#include "Rendering/Rendition.h"

#include <QPointF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>

namespace vorla {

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

    // Selecting, and moving, scaling and stretching the selection.
    virtual const std::optional<EditorDocument> &document() const = 0;
    virtual const std::optional<CanvasLayout> &canvasLayout() const = 0;
    virtual const Selection &selection() const = 0;
    virtual Rendition rendition() const = 0;
    virtual std::optional<ElementID> hitTest(QPointF canvasPoint) const = 0;
    // The layer under the point after the one selected alone (wrapping round), else the first under it.
    virtual std::optional<ElementID> layerBehind(QPointF canvasPoint) const = 0;
    // What a move, scale or stretch of the elements snaps to; none while snapping is off.
    virtual std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &elements) const = 0;
    // Sets the selection, shows it and reports it to the window.
    virtual void select(const Selection &selection) = 0;
    // Shows a selection still being built, without reporting it.
    virtual void showSelection(const Selection &selection) = 0;
    virtual void showGuides(const QList<SnapGuide> &guides) = 0;
    // Shows the elements' layers moved by the transform, or one layer at a frame; the document stays as it is.
    virtual void preview(const QList<ElementID> &elements, const CanvasTransform &transform) = 0;
    virtual void previewStretch(const LayerID &layer, const QRectF &frame) = 0;
    // Shows the flat artwork in place of the glass while a gesture changes it.
    virtual void showFlatArtwork() = 0;
    // Drops the gestures in progress and shows the document's layout and glass again.
    virtual void restoreDocument() = 0;
    // Whether an edit was handed to the window: an equal document next means it was refused.
    virtual void awaitCommit(bool awaits) = 0;
    // Runs a step after the canvas's current update has returned.
    virtual void callLater(std::function<void()> step) = 0;
};

} // namespace vorla
