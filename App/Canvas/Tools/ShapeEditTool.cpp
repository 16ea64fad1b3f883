/*
 * Runs the parts of in-place shape editing that do not depend on which marks are edited. Derived
 * tools supply the marks, the publishing and the removal; this code starts and ends the mode,
 * sorts the keys and paints. The marks are cached in m_overlay, so paint shows only what the last
 * updateOverlay fetched.
 */
#include "App/Canvas/Tools/ShapeEditTool.h"

#include "App/Canvas/Tools/CanvasToolHost.h"

#include <QKeyEvent>
#include <QPainter>

namespace vorla {

std::optional<LayerID> ShapeEditTool::layerToEdit(const std::optional<LayerID> &requested, const Selection &selection) {
    if (requested)
        return requested;
    if (const auto single = selection.single(); single && single->layerID())
        return *single->layerID();
    return std::nullopt;
}

void ShapeEditTool::start() {
    publish();
    host().showEditing(layer());
    updateOverlay();
}

void ShapeEditTool::end() {
    if (m_ended)
        return;
    // The host and a copy of the layer's ID are taken before endTool, because both are still
    // needed after it.
    CanvasToolHost &canvas = host();
    if (gesture())
        canvas.cancelGesture();
    canvas.dropPointPreview();
    m_mode.end();
    const LayerID edited = layer();
    // The tool lives on until this call returns.
    canvas.endTool();
    // Set before publishEnd, so a call to end() from there returns at once.
    m_ended = true;
    publishEnd();
    canvas.showArtwork(edited);
    canvas.updateSelectionOutline();
}

bool ShapeEditTool::keyDown(const QKeyEvent &event) {
    switch (EditingMode::key(event)) {
    case EditingMode::Key::end:
        // During a gesture the key is swallowed without effect, so it neither ends the mode nor
        // reaches the canvas.
        if (!host().hasGesture())
            end();
        return true;
    case EditingMode::Key::remove:
        if (!host().hasGesture())
            removeSelected();
        return true;
    case EditingMode::Key::escape:
        if (gesture())
            host().cancelGesture();
        else
            end();
        return true;
    case EditingMode::Key::arrow:
        nudge(event);
        return true;
    case EditingMode::Key::other:
        break;
    }
    return otherKey(event);
}

std::optional<bool> ShapeEditTool::missedPress(const Pointer &pointer) {
    switch (EditingMode::miss(pointer.clickCount, host().hitTest(pointer.canvas), layer())) {
    case EditingMode::Miss::stay:
        return std::nullopt;
    case EditingMode::Miss::end:
        end();
        return true;
    case EditingMode::Miss::endAndPassOn:
        end();
        return false;
    }
    return std::nullopt;
}

bool ShapeEditTool::handOver(const std::function<bool()> &commit) {
    // The glass is hidden before the commit runs. An empty commit counts as refused, and on false
    // the caller still has to call giveGlassBack.
    m_mode.handOver(host().hideGlass());
    return commit && commit();
}

void ShapeEditTool::giveGlassBack() {
    if (const std::optional<bool> glass = m_mode.restore())
        host().restoreGlass(*glass);
}

void ShapeEditTool::updateOverlay() {
    m_overlay = overlay();
    host().repaintOverlays();
}

void ShapeEditTool::paint(QPainter &painter, const QColor &accent) const {
    const auto stroke = [&painter](const QPainterPath &path, const QColor &pen, const QBrush &brush) {
        if (path.isEmpty())
            return;
        painter.setPen(QPen(pen, 1));
        painter.setBrush(brush);
        painter.drawPath(path);
    };
    stroke(m_overlay.lines, accent, Qt::NoBrush);
    stroke(m_overlay.handles, accent, Qt::white);
    stroke(m_overlay.points, accent, Qt::white);
    // Drawn last, with the colours swapped, so selected points stay visible over the others.
    stroke(m_overlay.selectedPoints, Qt::white, accent);
}

} // namespace vorla
