#pragma once

#include "App/Canvas/SelectionHandles.h"
#include "App/Canvas/StretchEdge.h"
#include "App/Canvas/Tools/CanvasTool.h"
#include "Editor/SnapTargets.h"

#include <QPainterPath>

namespace vorla {

// Selecting, which the canvas falls back to whenever no mode tool takes a press: a click selects what it hits
// (Shift toggles it, Ctrl picks the layer behind), a drag from the empty canvas draws a band, a drag on the
// selection moves it (copies with Alt), a corner handle scales it, an edge of a single layer stretches it and
// the arrow keys nudge it until they are released. A move, scale or stretch goes to the window once, at its end.
class SelectionTool : public CanvasTool {
public:
    explicit SelectionTool(CanvasToolHost &host) : CanvasTool(host) {}

    // False only without a document.
    bool press(const Pointer &pointer) override;
    void drag(const Pointer &pointer) override;
    void release(const Pointer &pointer) override;
    // The selection's size beside a handle or an edge.
    void hover(const Pointer &pointer) override;
    // Escape and the arrow keys.
    bool keyDown(const QKeyEvent &event) override;
    std::optional<CanvasDrag> gesture() const override { return m_gesture; }
    // Drops the gesture; copies an Alt-drag made go back to the window.
    void cancelGesture() override;
    std::optional<Qt::CursorShape> cursor(QPointF view) const override;
    void paint(QPainter &painter, const QColor &accent) const override;

    // The cursor of a running scale or stretch, which holds over any mode's cursor.
    std::optional<Qt::CursorShape> gestureCursor() const;
    // Hands the arrow-key moves so far to the window.
    void finishNudge();
    // The selection's frame as the running gesture shows it.
    std::optional<QRectF> selectionFrame() const;
    // The move, nudge or scale shown now.
    std::optional<CanvasTransform> runningTransform() const;
    // Moving, scaling, stretching or nudging groups or layers moves artwork; a press, a marquee, or moving only
    // reference pictures does not.
    bool movesArtwork() const override;
    // The band in view points while one is drawn.
    const QPainterPath &marqueePath() const { return m_marquee; }
    // The document's layout was replaced: a move, scale or stretch made for the old one ends (a nudge lives on).
    void layoutReplaced();

private:
    std::optional<SelectionHandles::Handle> handleAt(QPointF view) const;
    std::optional<LayerID> stretchableLayer() const;
    std::optional<StretchEdge> stretchEdgeAt(QPointF view) const;
    bool canTransformSelection() const;
    void startMoving(const CanvasDrag::Pressed &pressed, const Pointer &pointer);
    void dragMoving(CanvasDrag::Moving moving, const Pointer &pointer);
    void dragScaling(CanvasDrag::Scaling scaling, const Pointer &pointer);
    void dragStretching(CanvasDrag::Stretching stretching, const Pointer &pointer);
    void showMarquee(QPointF from, QPointF to, const Selection &base);
    void finishMoving(const CanvasDrag::Moving &moving);
    void finishStretching(const CanvasDrag::Stretching &stretching);
    // Calls the window's transform and remembers that a changed document is expected.
    void commitTransform(const QList<ElementID> &elements, const CanvasTransform &transform);
    void nudge(const QKeyEvent &event);
    void escape();

    std::optional<CanvasDrag> m_gesture;
    std::optional<SnapTargets> m_snapTargets;
    // The originals of an Alt-drag copy while it runs.
    std::optional<QList<ElementID>> m_duplicateDragOriginals;
    QPainterPath m_marquee;
};

} // namespace vorla
