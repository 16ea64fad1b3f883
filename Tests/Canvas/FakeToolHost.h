#pragma once

#include "App/Canvas/Tools/CanvasTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"

#include <QStringList>

#include <memory>

namespace vorla::test {

// A canvas for one tool: a viewport, snapping settings and actions set by the test; it records the label, the
// repaints and the end of the tool, which it keeps alive as the canvas does.
class FakeToolHost : public CanvasToolHost {
public:
    const Viewport &viewport() const override { return view; }
    QTransform canvasTransform() const override {
        return QTransform(view.scale, 0, 0, view.scale, view.origin.x(), view.origin.y());
    }
    ToolSnapping toolSnapping() const override { return snapping; }
    CanvasActions &windowActions() override { return actions; }
    void showLabel(const QString &text, QPointF) override { label = text; }
    void hideLabel() override { label.reset(); }
    void repaintOverlays() override { ++repaints; }
    void endTool() override {
        ++ends;
        events.append(QStringLiteral("end"));
    }

    // A pointer at a canvas point.
    CanvasTool::Pointer at(QPointF canvas, Qt::KeyboardModifiers modifiers = {}) const {
        return {canvasTransform().map(canvas), canvas, modifiers, 1};
    }

    Viewport view{1, {}};
    ToolSnapping snapping{false, false, 32};
    CanvasActions actions;
    std::optional<QString> label;
    int repaints = 0;
    int ends = 0;
    // The order of the tool's ends and the actions the test records into it.
    QStringList events;
};

} // namespace vorla::test
