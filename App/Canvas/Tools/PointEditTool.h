#pragma once

#include "App/Canvas/PointEditing.h"
#include "App/Canvas/Tools/ShapeEditTool.h"

#include <QPainterPath>

#include <memory>

namespace vorla {

// Point editing of one shape layer's path: a press selects, moves or bends points and handles, inserts a point
// on a segment or starts a marquee; the arrows nudge the selected points and the align keys line them up. Each
// gesture goes to the window as one edit.
class PointEditTool : public ShapeEditTool {
public:
    // None when the layer's points cannot be edited in the shown appearance.
    static std::unique_ptr<PointEditTool> make(CanvasToolHost &host, const LayerID &layer);
    PointEditTool(CanvasToolHost &host, PointEditing editing);

    const PointEditing &editing() const { return m_editing; }
    void selectAll();
    // Commits a nudge in progress when the arrow keys come up; false without one.
    bool finishNudge();

    const LayerID &layer() const override { return m_editing.layer; }
    void restore() override;
    void layoutChanged() override;
    void removeSelected() override;
    void pointerLeft() override { showAddition(std::nullopt, {}); }

    bool press(const Pointer &pointer) override;
    void drag(const Pointer &pointer) override;
    void release(const Pointer &pointer) override;
    void hover(const Pointer &pointer) override;
    std::optional<CanvasDrag> gesture() const override;
    void cancelGesture() override;
    // A rubber band selects points without moving any.
    bool movesArtwork() const override;
    void paint(QPainter &painter, const QColor &accent) const override;
    bool showsDrawingGrid() const override { return true; }

protected:
    PointEditing::Overlay overlay() const override;
    void publish() override;
    void publishEnd() override;
    void nudge(const QKeyEvent &event) override;
    bool otherKey(const QKeyEvent &event) override;

private:
    void setEditing(const PointEditing &editing);
    void finishDrag(const PointEditing::Drag &drag);
    void commit();
    void showPreview();
    void showAddition(const std::optional<QPointF> &canvasPoint, Qt::KeyboardModifiers modifiers);

    PointEditing m_editing;
    std::optional<PointEditing::Drag> m_drag;
    // The marquee's band in view points.
    QPainterPath m_marquee;
};

} // namespace vorla
