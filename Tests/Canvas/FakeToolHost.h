#pragma once

#include "App/Canvas/Tools/CanvasTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"

#include <QStringList>

#include <optional>

#include <functional>
#include <memory>
#include <utility>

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

    // Point and width editing: the document and hit test the test sets, the glass as a flag, and the view-side
    // steps recorded in `events`. `tool` stands for the canvas's active tool, whose gesture counts as the canvas's.
    const std::optional<EditorDocument> &document() const override { return shown; }
    Rendition rendition() const override { return shownRendition; }
    std::optional<ElementID> hitTest(QPointF canvasPoint) const override {
        return hits ? hits(canvasPoint) : std::nullopt;
    }
    bool hasGesture() const override { return panning || (tool && tool->gesture()); }
    bool isSpaceDown() const override { return spaceDown; }
    void cancelGesture() override {
        events.append(QStringLiteral("cancel"));
        if (tool)
            tool->cancelGesture();
    }
    void showEditing(const LayerID &) override { events.append(QStringLiteral("show editing")); }
    void showArtwork(const LayerID &) override { events.append(QStringLiteral("artwork")); }
    void updateSelectionOutline() override { events.append(QStringLiteral("outline")); }
    void previewShape(const LayerID &, const Path &, const std::optional<std::optional<WidthProfile>> &) override {
        previewing = true;
    }
    bool settlePointPreview() override { return previewing; }
    void dropPointPreview() override { previewing = false; }
    void showFlatArtwork() override { glassVisible = false; }
    bool hideGlass() override {
        glassVisible = false;
        return std::exchange(glassIsCurrent, false);
    }
    void restoreGlass(bool current) override {
        glassIsCurrent = current;
        glassVisible = true;
    }
    void publishPointSelection(const std::optional<PointSelection> &selection) override {
        pointSelections.append(selection);
    }
    void publishWidthPoint(const std::optional<WidthPointSelection> &point) override { widthPoints.append(point); }

    // Gradient editing: the layout and snap targets set by the test; the guides, the end reports and the hand-overs
    // and restores (in `events`) recorded.
    const std::optional<CanvasLayout> &canvasLayout() const override { return layout; }
    std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &) const override { return snapTargets; }
    void showGuides(const QList<SnapGuide> &shown) override { guides = shown; }
    void showGradientPreview(const LayerID &, GradientTarget, const QList<IconColor> &,
                             const GradientOrientation &) override {}
    void restoreFromGradientPreview(const LayerID &) override { events.append(QStringLiteral("restore")); }
    void awaitEdit() override { events.append(QStringLiteral("await")); }
    void reportGradientEnd(const std::optional<GradientEndFocus> &focus) override { reportedEnds.append(focus); }

    std::optional<EditorDocument> shown;
    Rendition shownRendition = Rendition::default_;
    std::function<std::optional<ElementID>(QPointF)> hits;
    CanvasTool *tool = nullptr;
    bool panning = false;
    bool spaceDown = false;
    bool previewing = false;
    bool glassIsCurrent = false;
    bool glassVisible = false;
    QList<std::optional<PointSelection>> pointSelections;
    QList<std::optional<WidthPointSelection>> widthPoints;
    std::optional<CanvasLayout> layout;
    std::optional<SnapTargets> snapTargets;
    QList<SnapGuide> guides;
    QList<std::optional<GradientEndFocus>> reportedEnds;
};

} // namespace vorla::test
