#pragma once

#include "App/Canvas/Tools/CanvasTool.h"
#include "Shapes/PointPath.h"

#include <QPainterPath>

namespace vorla {

// The pen that P or the Insert menu arms: each press adds a point (a drag pulls out its handles), a press on the
// first point closes the path, Return or Escape ends an open one and Backspace takes the last point back. The
// path goes to the window when it ends, open with two points or more, closed with three or more.
class PenTool : public CanvasTool {
public:
    explicit PenTool(CanvasToolHost &host);

    const PointPath &path() const { return m_path; }
    // The path with the segment to the pointer and the last point's handles, and the point marks, in view points.
    const QPainterPath &previewPath() const { return m_preview; }
    const QPainterPath &pointsPath() const { return m_points; }
    // Puts the pen away, reporting the path when it has two points or more.
    void finish();

    bool press(const Pointer &pointer) override;
    void drag(const Pointer &pointer) override;
    void release(const Pointer &pointer) override;
    void hover(const Pointer &pointer) override;
    bool keyDown(const QKeyEvent &event) override;
    std::optional<CanvasDrag> gesture() const override;
    void cancelGesture() override { m_press.reset(); }
    // The path is added when the pen is put away; the artwork stays as it is meanwhile.
    bool movesArtwork() const override { return false; }
    std::optional<Qt::CursorShape> cursor(QPointF) const override { return Qt::CrossCursor; }
    void paint(QPainter &painter, const QColor &accent) const override;
    void viewportChanged() override { updatePreview(); }
    bool showsDrawingGrid() const override { return true; }

private:
    // Where a press or the pointer puts the next point: along 45 degrees from the last one with Shift.
    QPointF landing(QPointF canvasPoint, Qt::KeyboardModifiers modifiers) const;
    bool reachesFirstPoint(QPointF canvasPoint) const;
    // Ends the pen, then hands the path to the window: open with two points or more, closed with three or more.
    void endReporting(bool closed);
    void updatePreview();

    PointPath m_path;
    std::optional<QPointF> m_pointer;
    std::optional<CanvasDrag::Pen> m_press;
    QPainterPath m_preview;
    QPainterPath m_points;
};

} // namespace vorla
