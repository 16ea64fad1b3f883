#pragma once

#include "App/Canvas/CanvasDrag.h"

#include <QPointF>
#include <Qt>

#include <optional>

class QColor;
class QKeyEvent;
class QPainter;
class QPainterPath;

namespace vorla {

class CanvasToolHost;

// One mode of the canvas's mouse and keys, active while the canvas routes its input to it. The canvas keeps
// what belongs to every mode (panning, zooming, preview, the focus) and the drawing order of the overlays; a
// tool holds its own state and gesture, answers the events routed to it, names its cursor and draws its marks.
class CanvasTool {
public:
    // View points the pointer moves before a press becomes a drag.
    static constexpr double dragThreshold = 3;

    // The pointer in view and canvas points, the modifiers held and the click count of a press.
    struct Pointer {
        QPointF view;
        QPointF canvas;
        Qt::KeyboardModifiers modifiers;
        int clickCount = 1;
    };

    explicit CanvasTool(CanvasToolHost &host) : m_host(host) {}
    virtual ~CanvasTool() = default;
    CanvasTool(const CanvasTool &) = delete;
    CanvasTool &operator=(const CanvasTool &) = delete;

    // A left-button press; false leaves it to the selection gestures.
    virtual bool press(const Pointer &pointer) = 0;
    // The pointer moved with the button down while the tool's gesture runs.
    virtual void drag(const Pointer &pointer) = 0;
    // The button went up on the tool's gesture: the gesture ends here.
    virtual void release(const Pointer &pointer) = 0;
    // The pointer moved over the canvas with no button down.
    virtual void hover(const Pointer &pointer) = 0;
    // A key press, repeats included; false leaves the key to the canvas.
    virtual bool keyDown(const QKeyEvent &event) = 0;
    // The gesture in progress, none between gestures.
    virtual std::optional<CanvasDrag> gesture() const = 0;
    // Drops the gesture in progress without reporting it.
    virtual void cancelGesture() = 0;
    // The cursor over a view point; none leaves it to the canvas.
    virtual std::optional<Qt::CursorShape> cursor(QPointF view) const = 0;
    // Draws the tool's marks in view points, in the canvas's overlay order.
    virtual void paint(QPainter &painter, const QColor &accent) const = 0;
    // Whether the gesture changes the artwork's geometry on screen, when the canvas shows the flat artwork in place
    // of the glass: by default while any gesture of the tool runs.
    virtual bool movesArtwork() const { return gesture().has_value(); }
    // The viewport changed: marks kept in view points follow.
    virtual void viewportChanged() {}
    // Whether the drawing grid shows under the tool.
    virtual bool showsDrawingGrid() const { return false; }
    // The canvas laid the document out again (a new document or appearance).
    virtual void layoutChanged() {}
    // Whether the selection's scale handles show under the tool.
    virtual bool showsSelectionHandles() const { return true; }
    // The window took the tool's last edit and changed nothing: the tool shows the document again. False when the
    // tool handed nothing over.
    virtual bool restoreRefusedEdit() { return false; }

protected:
    CanvasToolHost &host() const { return m_host; }
    // A rubber band in view points, as every tool that selects by dragging one draws it.
    static void paintMarquee(QPainter &painter, const QPainterPath &band, const QColor &accent);

private:
    CanvasToolHost &m_host;
};

} // namespace vorla
