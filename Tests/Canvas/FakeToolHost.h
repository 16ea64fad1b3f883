#pragma once

#include "App/Canvas/CanvasHitTest.h"
#include "App/Canvas/Tools/CanvasTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "Editor/ArtworkSizes.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

    // The document, layout and selection the test shows, hit by `hits` when set, else by the layout's frames (no
    // rasters); the glass as a flag, and the view-side steps recorded in `events`. `tool` stands for the canvas's
    // active tool, whose gesture counts as the canvas's and is dropped by a cancel.
    const std::optional<EditorDocument> &document() const override { return shown; }
    // Shows a document laid out in the light appearance, each artwork at its own size.
    void show(const EditorDocument &document) {
        shown = document;
        layout = CanvasLayout(document, artworkSizes(document.bundle()), Appearance(Appearance::Kind::light));
    }
    const std::optional<CanvasLayout> &canvasLayout() const override { return layout; }
    const Selection &selection() const override { return selected; }
    Rendition rendition() const override { return shownRendition; }
    std::optional<ElementID> hitTest(QPointF canvasPoint) const override {
        if (hits)
            return hits(canvasPoint);
        return layout ? hitTester().element(canvasPoint) : std::nullopt;
    }
    bool hasGesture() const override { return panning || (tool && tool->gesture()); }
    bool isSpaceDown() const override { return spaceDown; }
    void cancelGesture() override {
        events.append(QStringLiteral("cancel"));
        ++cancels;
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
    void showFlatArtwork() override {
        glassVisible = false;
        ++flatArtwork;
    }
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

    // Snapping to `snapTargets` when the test sets them, else to the layout's frames while snapping is on.
    std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &elements) const override {
        if (snapTargets)
            return snapTargets;
        return snapping.snaps && layout ? std::optional(SnapTargets(*layout, elements, false)) : std::nullopt;
    }
    void showGuides(const QList<SnapGuide> &shown) override { guides = shown; }

    // Gradient editing: the end reports and the hand-overs and restores (in `events`) recorded.
    void showGradientPreview(const LayerID &, GradientTarget, const QList<IconColor> &,
                             const GradientOrientation &) override {}
    void restoreFromGradientPreview(const LayerID &) override { events.append(QStringLiteral("restore")); }
    void awaitEdit() override { events.append(QStringLiteral("await")); }
    void reportGradientEnd(const std::optional<GradientEndFocus> &focus) override { reportedEnds.append(focus); }

    // Selecting: what the tool shows and asks.
    std::optional<ElementID> layerBehind(QPointF canvasPoint) const override {
        return layout ? hitTester().layerBehind(selected, canvasPoint) : std::nullopt;
    }
    void select(const Selection &selection) override {
        selected = selection;
        selections.append(selection);
    }
    void showSelection(const Selection &selection) override { selected = selection; }
    void preview(const QList<ElementID> &elements, const CanvasTransform &transform) override {
        previewed = {elements, transform};
    }
    void previewStretch(const LayerID &, const QRectF &frame) override { stretchPreview = frame; }
    void awaitCommit(bool awaits) override { awaitsCommit = awaits; }
    void callLater(std::function<void()> step) override { later.push_back(std::move(step)); }

    CanvasHitTest hitTester() const {
        return CanvasHitTest(
            *layout, [](const LayerID &) -> const ArtworkRaster * { return nullptr; }, view.scale);
    }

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
    Selection selected;
    // The selections reported to the window, in order.
    QList<Selection> selections;
    std::optional<std::pair<QList<ElementID>, CanvasTransform>> previewed;
    std::optional<QRectF> stretchPreview;
    int flatArtwork = 0;
    int cancels = 0;
    bool awaitsCommit = false;
    std::vector<std::function<void()>> later;
};

} // namespace vorla::test
