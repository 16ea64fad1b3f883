#pragma once

#include "App/Canvas/Tools/CanvasTool.h"
#include "Editor/GradientEndFocus.h"
#include "Editor/SnapTargets.h"
#include "IconFormat/Fill.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>

namespace vorla {

// Gradient editing of one layer's linear gradient: the gradient shows as a line with its two ends; a drag of an
// end or of the line previews the gradient live and hands it to the window once, at the release; a click on an
// end focuses it; Escape drops a drag, else ends editing, and so does a press away from the marks.
class GradientEditTool : public CanvasTool {
public:
    // What a request to edit asks for: the layer, the end to highlight and which of its paints.
    struct Request {
        LayerID layer;
        std::optional<GradientEnd> highlighting;
        GradientTarget target = GradientTarget::layerFill;
    };
    // The marks in view points: the line and the two ends, each filled with its end colour.
    struct Marks {
        QLineF line;
        std::optional<QColor> startFill;
        std::optional<QColor> stopFill;
    };

    // Whether the requested paint is a linear gradient the canvas can show the marks of.
    static bool canEdit(const CanvasToolHost &host, const Request &request);
    GradientEditTool(CanvasToolHost &host, const Request &request);

    const LayerID &layer() const { return m_layer; }
    GradientTarget target() const { return m_target; }
    std::optional<GradientEnd> highlight() const { return m_highlight; }
    const std::optional<Marks> &marks() const { return m_marks; }
    // Asked again for the same layer: takes the highlight and the paint; false while that paint is no linear
    // gradient.
    bool edit(std::optional<GradientEnd> highlighting, GradientTarget target);
    void clearHighlight();
    // Drops a drag in progress and puts the tool away; the window's focused end is cleared a turn later.
    void end();

    bool press(const Pointer &pointer) override;
    void drag(const Pointer &pointer) override;
    void release(const Pointer &pointer) override;
    void hover(const Pointer &) override {}
    bool keyDown(const QKeyEvent &event) override;
    std::optional<CanvasDrag> gesture() const override;
    void cancelGesture() override;
    std::optional<Qt::CursorShape> cursor(QPointF) const override { return std::nullopt; }
    void paint(QPainter &painter, const QColor &accent) const override;
    void viewportChanged() override { updateMarks(); }
    void layoutChanged() override;
    bool showsSelectionHandles() const override { return false; }
    bool restoreRefusedEdit() override;

private:
    // The gradient as the canvas shows it: the layer's frame, the paint's colours and its orientation (the one
    // just handed to the window until the document follows).
    struct Shown {
        QRectF frame;
        QList<IconColor> colors;
        GradientOrientation orientation;
    };
    static std::optional<Shown> shown(const CanvasToolHost &host, const LayerID &layer, GradientTarget target,
                                      const std::optional<GradientOrientation> &committed);
    std::optional<Shown> shown() const { return shown(host(), m_layer, m_target, m_committed); }
    // Gives the layer its artwork back in place of the live gradient.
    void restoreArtwork();
    void updateMarks();

    LayerID m_layer;
    GradientTarget m_target;
    std::optional<GradientEnd> m_highlight;
    std::optional<CanvasDrag::Gradient> m_drag;
    std::optional<SnapTargets> m_snapTargets;
    std::optional<GradientOrientation> m_committed;
    std::optional<Marks> m_marks;
};

} // namespace vorla
