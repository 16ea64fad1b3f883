#pragma once

#include "App/Canvas/Tools/ShapeEditTool.h"
#include "App/Canvas/WidthEditing.h"
#include "Editor/WidthPointSelection.h"

#include <memory>

namespace vorla {

// Width-profile editing of one stroked shape layer: each stop shows as a bar across the stroke; a press on a
// stop moves it along the stroke, on a bar's end widens it, on the stroke adds a stop there. Each gesture goes
// to the window as one edit.
class WidthEditTool : public ShapeEditTool {
public:
    // None when the layer has no stroke whose widths can be edited in the shown appearance.
    static std::unique_ptr<WidthEditTool> make(CanvasToolHost &host, const LayerID &layer);
    WidthEditTool(CanvasToolHost &host, WidthEditing editing);

    const WidthEditing &editing() const { return m_editing; }

    const LayerID &layer() const override { return m_editing.layer; }
    void restore() override;
    void layoutChanged() override;
    void removeSelected() override;
    void pointerLeft() override { showAddition(std::nullopt); }

    bool press(const Pointer &pointer) override;
    void drag(const Pointer &pointer) override;
    void release(const Pointer &pointer) override;
    void hover(const Pointer &pointer) override;
    std::optional<CanvasDrag> gesture() const override;
    void cancelGesture() override;

protected:
    PointEditing::Overlay overlay() const override;
    void publish() override { publishPoint(false); }
    void publishEnd() override;

private:
    // The editing of the document's stroke, the stop given still selected when it exists.
    static std::optional<WidthEditing> made(CanvasToolHost &host, const LayerID &layer, std::optional<int> selected);
    void setEditing(const WidthEditing &editing);
    // Publishes the selected stop when it changed, at rest or, when asked, also during a gesture.
    void publishPoint(bool evenDuringGesture);
    void send(const std::optional<WidthPointSelection> &point);
    std::optional<WidthProfile> storedProfile() const;
    void finishDrag(const WidthEditing::Drag &drag);
    void commit();
    void showPreview();
    void showAddition(const std::optional<QPointF> &canvasPoint);

    WidthEditing m_editing;
    std::optional<WidthEditing::Drag> m_drag;
    std::optional<WidthPointSelection> m_published;
};

} // namespace vorla
