#pragma once

#include "App/Canvas/CanvasHitTest.h"
#include "App/Canvas/Tools/CanvasTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"

#include <QStringList>

#include <functional>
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

    // Selecting: the document and layout the test shows, hit by frames (no rasters); what the tool shows and asks.
    const std::optional<EditorDocument> &document() const override { return shownDocument; }
    const std::optional<CanvasLayout> &canvasLayout() const override { return layout; }
    const Selection &selection() const override { return selected; }
    Rendition rendition() const override { return Rendition::default_; }
    std::optional<ElementID> hitTest(QPointF canvasPoint) const override {
        return layout ? hitTester().element(canvasPoint) : std::nullopt;
    }
    std::optional<ElementID> layerBehind(QPointF canvasPoint) const override {
        return layout ? hitTester().layerBehind(selected, canvasPoint) : std::nullopt;
    }
    std::optional<SnapTargets> snapTargetsExcluding(const QList<ElementID> &elements) const override {
        return snapping.snaps && layout ? std::optional(SnapTargets(*layout, elements, false)) : std::nullopt;
    }
    void select(const Selection &selection) override {
        selected = selection;
        selections.append(selection);
    }
    void showSelection(const Selection &selection) override { selected = selection; }
    void showGuides(const QList<SnapGuide> &shown) override { guides = shown; }
    void preview(const QList<ElementID> &elements, const CanvasTransform &transform) override {
        previewed = {elements, transform};
    }
    void previewStretch(const LayerID &, const QRectF &frame) override { stretchPreview = frame; }
    void showFlatArtwork() override { ++flatArtwork; }
    void restoreDocument() override {
        ++restores;
        if (onRestore)
            onRestore();
    }
    void awaitCommit(bool awaits) override { awaitsCommit = awaits; }
    void callLater(std::function<void()> step) override { later.push_back(std::move(step)); }

    CanvasHitTest hitTester() const {
        return CanvasHitTest(
            *layout, [](const LayerID &) -> const ArtworkRaster * { return nullptr; }, view.scale);
    }

    std::optional<EditorDocument> shownDocument;
    std::optional<CanvasLayout> layout;
    Selection selected;
    // The selections reported to the window, in order.
    QList<Selection> selections;
    QList<SnapGuide> guides;
    std::optional<std::pair<QList<ElementID>, CanvasTransform>> previewed;
    std::optional<QRectF> stretchPreview;
    int flatArtwork = 0;
    int restores = 0;
    // What the canvas does besides showing the document again (it drops the tool's gesture).
    std::function<void()> onRestore;
    bool awaitsCommit = false;
    std::vector<std::function<void()>> later;
};

} // namespace vorla::test
