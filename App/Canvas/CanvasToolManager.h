#pragma once

#include "App/Canvas/EditingMode.h"
#include "App/Canvas/Tools/CanvasTool.h"
#include "App/Canvas/Tools/GradientEditTool.h"
#include "Shapes/ParametricShape.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorla {

class CanvasToolHost;
class PenTool;
class PointEditTool;
class Selection;
class SelectionTool;
class ShapeEditTool;
class ShapeTool;
class WidthEditTool;

// The canvas's modes as tools: the active mode tool (shape, pen, points, widths, gradient) or none, and the
// selection tool that takes what no mode takes. Starting a mode ends the one that ran, in one fixed order; the
// manager keeps an ended tool alive until the call that ended it has returned, retries a gradient asked for
// before its paint was a linear gradient, and keeps the glass aside while an edit goes to the window.
class CanvasToolManager {
public:
    // What the manager alone asks of the view, besides the host its tools share.
    class View {
    public:
        virtual ~View() = default;
        // A drawing tool was armed: the canvas takes the focus, drops the hover and the label, draws the drawing
        // grid and shows the crosshair.
        virtual void showDrawingArmed() = 0;
        // The active tool ended: the label goes, the drawing grid follows, the arrow comes back.
        virtual void showToolEnded() = 0;
        // A mode started that may show or hide the drawing grid.
        virtual void updateDrawingGrid() = 0;
    };

    CanvasToolManager(CanvasToolHost &host, View &view);
    ~CanvasToolManager();
    CanvasToolManager(const CanvasToolManager &) = delete;
    CanvasToolManager &operator=(const CanvasToolManager &) = delete;

    // ---- Routing: the active tool first, then the selection.
    CanvasTool *tool() const { return m_tool.get(); }
    SelectionTool &selectionTool() const { return *m_selectionTool; }
    // Whether the selection or the active tool runs a gesture, and which (the selection's first).
    bool hasGesture() const;
    std::optional<CanvasDrag> gesture() const;
    // Who took a press: the active tool (or the point editing a double click on a shape starts), or the selection.
    enum class Press { byTool, bySelection };
    Press press(const CanvasTool::Pointer &pointer);
    // The cursor over a view point: the selection's gesture, else the active tool, else the selection.
    Qt::CursorShape cursor(QPointF view) const;
    bool movesArtwork() const;
    bool showsSelectionHandles() const;
    void paint(QPainter &painter, const QColor &accent) const;
    void viewportChanged();
    // A nudge of points, else of the selection, ends.
    void finishNudge();
    void pointerLeft();

    // ---- The drawing tools.
    void armDrawing(ParametricShape::Preset preset);
    void armPen();
    void disarmDrawing();
    // Puts the pen away, reporting a path of two points or more.
    void finishPen();
    const ShapeTool *shapeTool() const;
    const PenTool *penTool() const;

    // ---- Point and width editing; the layer given, else the selection's single layer.
    void editPoints(const std::optional<LayerID> &layer);
    void endPointEditing();
    void editWidths(const std::optional<LayerID> &layer);
    void endWidthEditing();
    void toggleWidthEditing();
    ShapeEditTool *shapeEditTool() const;
    PointEditTool *pointEditTool() const;
    WidthEditTool *widthEditTool() const;

    // ---- Gradient editing; a paint that is no linear gradient yet is asked for again after the next layout.
    void editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target);
    void endGradientEditing();
    void clearGradientHighlight();
    GradientEditTool *gradientTool() const;
    // The target edited, else the one asked for, else the layer fill.
    GradientTarget gradientTarget() const;

    // Preview starts: the pen is put away, the drawing tool disarmed and gradient editing ended, in that order.
    void previewStarts();
    // The active tool is done (its own call or a mode that ends it): the canvas goes back to selecting.
    void endTool();

    // ---- Edits handed to the window, answered by its next document.
    void awaitCommit(bool awaits) { m_awaitsCommit = awaits; }
    // An edit goes to the window, or a preview hides the glass: the glass state from before is kept.
    void awaitEdit(bool glassIsCurrent) { m_editingMode.handOver(glassIsCurrent); }
    void keepGlass(bool glassIsCurrent) { m_editingMode.keepGlass(glassIsCurrent); }
    // The glass kept aside is shown again as it was, when an edit hid it.
    void giveGlassBack();
    // What the next document answers, taken once: a transform or stretch, an edit of a mode, a shape tool's edit.
    struct Awaited {
        bool commit = false;
        bool edit = false;
        bool shapeEdit = false;
    };
    Awaited takeAwaited();
    // An equal document: the window refused the edit, and the mode shows the document's state again.
    void restoreRefusedEdit();
    // A new document: the glass from before the edit is history.
    void editApplied(const Awaited &awaited);
    // The window's selection changed: a mode editing another layer ends.
    void selectionChanged(const Selection &selection);
    // The canvas laid the document out again.
    void layoutChanged();

private:
    void setTool(std::unique_ptr<CanvasTool> tool);
    // Point or width editing (`Tool`) of the layer asked for, else the selection's single layer; nothing during a
    // gesture or when the layer cannot be edited.
    template <class Tool>
    void edit(const std::optional<LayerID> &requested);
    // Makes an editing tool the active one, ending whatever mode ran.
    void startEditing(std::unique_ptr<ShapeEditTool> tool);
    void retryGradientRequest();

    CanvasToolHost &m_host;
    View &m_view;
    std::unique_ptr<CanvasTool> m_tool;
    std::unique_ptr<SelectionTool> m_selectionTool;
    // Tools that ended inside one of their own calls, deleted once that call has returned.
    std::vector<std::unique_ptr<CanvasTool>> m_endedTools;
    // A transform or stretch was handed to the window: an equal document next means it was refused.
    bool m_awaitsCommit = false;
    // The glass kept aside while a gradient edit goes to the window.
    EditingMode m_editingMode;
    // A gradient asked for while its paint is no linear gradient yet; it is asked again after the next layout.
    std::optional<GradientEditTool::Request> m_gradientRequest;
};

} // namespace vorla
