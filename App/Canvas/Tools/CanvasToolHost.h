#pragma once

#include "App/Canvas/CanvasActions.h"
#include "App/Canvas/Tools/ToolSnapping.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "Editor/GradientEndFocus.h"
#include "Editor/SnapTargets.h"
#include "Editor/Viewport.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QTransform>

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

    // Gradient editing: the document and its layout as shown, snapping and its guides, the live gradient shown over
    // a layer in place of its artwork, the wait for the document an edit makes, the end reported to the window,
    // the selection's outline drawn again, and the gesture in progress dropped.
    virtual const std::optional<EditorDocument> &document() const = 0;
    virtual const std::optional<CanvasLayout> &canvasLayout() const = 0;
    virtual std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &elements) const = 0;
    virtual void showGuides(const QList<SnapGuide> &guides) = 0;
    virtual void showGradientPreview(const LayerID &layer, GradientTarget target, const QList<IconColor> &colors,
                                     const GradientOrientation &orientation) = 0;
    virtual void restoreFromGradientPreview(const LayerID &layer) = 0;
    virtual void awaitEdit() = 0;
    // A clicked end at once; none (editing ended) a turn later, outside the caller's update.
    virtual void reportGradientEnd(const std::optional<GradientEndFocus> &focus) = 0;
    virtual void updateSelectionOutline() = 0;
    virtual void cancelDrag() = 0;
};

} // namespace vorla
