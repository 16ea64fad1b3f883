#pragma once

#include "App/Canvas/CanvasActions.h"
#include "App/Canvas/Tools/ToolSnapping.h"
#include "Editor/Viewport.h"

#include <QPointF>
#include <QString>
#include <QTransform>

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
};

} // namespace vorla
