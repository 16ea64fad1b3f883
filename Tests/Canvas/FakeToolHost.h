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

    // Gradient editing: the document, layout and snap targets set by the test; the guides, the end reports and the
    // hand-overs and restores (in `events`) recorded; a cancel drops the gesture of `tool`, as the canvas does.
    const std::optional<EditorDocument> &document() const override { return shownDocument; }
    const std::optional<CanvasLayout> &canvasLayout() const override { return layout; }
    std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &) const override { return snapTargets; }
    void showGuides(const QList<SnapGuide> &shown) override { guides = shown; }
    void showGradientPreview(const LayerID &, GradientTarget, const QList<IconColor> &,
                             const GradientOrientation &) override {}
    void restoreFromGradientPreview(const LayerID &) override { events.append(QStringLiteral("restore")); }
    void awaitEdit() override { events.append(QStringLiteral("await")); }
    void reportGradientEnd(const std::optional<GradientEndFocus> &focus) override { reportedEnds.append(focus); }
    void updateSelectionOutline() override {}
    void cancelDrag() override {
        if (tool)
            tool->cancelGesture();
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

    std::optional<EditorDocument> shownDocument;
    std::optional<CanvasLayout> layout;
    std::optional<SnapTargets> snapTargets;
    QList<SnapGuide> guides;
    QList<std::optional<GradientEndFocus>> reportedEnds;
    CanvasTool *tool = nullptr;
};

} // namespace vorla::test
