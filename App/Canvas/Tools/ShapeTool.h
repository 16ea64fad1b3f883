#pragma once

#include "App/Canvas/Tools/CanvasTool.h"
#include "Shapes/ParametricShape.h"

#include <QPainterPath>

namespace vorla {

// The one-shot shape tool that R, O and L or the Insert menu arm: a drag draws the preset from the press to the
// pointer (a square, a circle or a 45-degree line with Shift, from the centre with Alt) and a click inserts it
// at its own size; either way the tool is done at the mouse-up, and Escape puts it away.
class ShapeTool : public CanvasTool {
public:
    ShapeTool(CanvasToolHost &host, ParametricShape::Preset preset) : CanvasTool(host), m_preset(preset) {}

    ParametricShape::Preset preset() const { return m_preset; }
    // The shape being drawn, in view points; empty before the drag passes the threshold.
    const QPainterPath &previewPath() const { return m_preview; }

    bool press(const Pointer &pointer) override;
    void drag(const Pointer &pointer) override;
    void release(const Pointer &pointer) override;
    void hover(const Pointer &pointer) override;
    bool keyDown(const QKeyEvent &event) override;
    std::optional<CanvasDrag> gesture() const override;
    void cancelGesture() override { m_drawing.reset(); }
    // The shape is added when the gesture ends; the artwork stays as it is meanwhile.
    bool movesArtwork() const override { return false; }
    std::optional<Qt::CursorShape> cursor(QPointF) const override { return Qt::CrossCursor; }
    void paint(QPainter &painter, const QColor &accent) const override;
    bool showsDrawingGrid() const override { return true; }

private:
    void showPreview(const ParametricShape &shape, QPointF center);

    ParametricShape::Preset m_preset;
    std::optional<CanvasDrag::Drawing> m_drawing;
    QPainterPath m_preview;
};

} // namespace vorla
