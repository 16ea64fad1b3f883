#pragma once

#include "App/Canvas/EditingMode.h"
#include "App/Canvas/PointEditing.h"
#include "App/Canvas/Tools/CanvasTool.h"
#include "Editor/Selection.h"

#include <functional>

namespace vorla {

// Editing one shape layer in place, its path's points or its stroke's widths: the marks drawn over the layer
// instead of the selection outline, the keys both share (Return ends, Backspace removes, Escape drops the gesture
// or ends, the arrows), a press that misses the marks, and an edit handed to the window with the glass kept
// aside until the window's next document answers it.
class ShapeEditTool : public CanvasTool {
public:
    // The layer a request means: the one given, else the selection's single layer.
    static std::optional<LayerID> layerToEdit(const std::optional<LayerID> &requested, const Selection &selection);

    virtual const LayerID &layer() const = 0;
    // Shows the mode once the canvas routes to the tool: the layer selected, its marks, the selection published.
    void start();
    // Ends the mode: a gesture is dropped and the canvas goes back to selecting, with the layer's outline.
    void end();
    // True once after an edit went to the window; the next document answers it.
    bool takeAwaited() { return m_mode.takeAwaited(); }
    // The window applied the edit: the glass from before it is history.
    void editApplied() { m_mode.restore(); }
    // Shows the document's state again, the glass as it was before the edit.
    virtual void restore() = 0;
    bool restoreRefusedEdit() override {
        restore();
        return true;
    }
    // Removes the selected points or width stop.
    virtual void removeSelected() = 0;
    // The pointer left the canvas.
    virtual void pointerLeft() = 0;

    bool keyDown(const QKeyEvent &event) override;
    std::optional<Qt::CursorShape> cursor(QPointF) const override { return std::nullopt; }
    void paint(QPainter &painter, const QColor &accent) const override;
    void viewportChanged() override { updateOverlay(); }

protected:
    using CanvasTool::CanvasTool;

    // The marks in view points.
    virtual PointEditing::Overlay overlay() const = 0;
    void updateOverlay();
    // The edit's state at rest, for the window; at the end, none.
    virtual void publish() = 0;
    virtual void publishEnd() = 0;
    // Arrow keys move nothing unless the mode says so.
    virtual void nudge(const QKeyEvent &) {}
    // A key beyond the shared ones; false leaves it to the canvas.
    virtual bool otherKey(const QKeyEvent &) { return false; }
    // A press that hits none of the marks: none to stay in the mode, else whether the press was used.
    std::optional<bool> missedPress(const Pointer &pointer);
    // Whether the mode ended, inside a call of its own that goes on.
    bool hasEnded() const { return m_ended; }
    // Hands an edit to the window with the flat artwork up until the edited artwork arrives; false when the
    // window refused it at once.
    bool handOver(const std::function<bool()> &commit);
    // After a refusal: the glass as it was before the edit.
    void giveGlassBack();

private:
    EditingMode m_mode;
    PointEditing::Overlay m_overlay;
    bool m_ended = false;
};

} // namespace vorla
