#pragma once

#include "Editor/Align.h"
#include "Editor/Arrangement.h"
#include "Editor/CanvasLayout.h"
#include "Editor/CanvasTransform.h"
#include "Editor/EditorCommand.h"
#include "Editor/ElementID.h"
#include "Editor/GradientEndFocus.h"
#include "Editor/PointSelection.h"
#include "IconFormat/Fill.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/PointPath.h"

#include <QCoreApplication>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vorla {

class WindowState;

// The window's editing actions behind the sidebar, the canvas and the menus: each builds a command on the shown
// document in the shown appearance and performs it through the window's edit path under its undo name, then
// updates the selection where the action says so. Actions that find nothing to do add no undo entry; some still
// commit a pending live edit (rename, arrange, align and distribute of elements, transform, drawing, gradients).
class WindowActions {
    Q_DECLARE_TR_FUNCTIONS(WindowActions)

public:
    explicit WindowActions(WindowState &state) : m_state(state) {}

    // Called right after an edit that creates elements, so the canvas shows them selected in the same turn.
    std::function<void()> showOnCanvas = [] {};

    void toggleVisibility(const ElementID &element);
    void setVisibility(const QList<ElementID> &elements);
    void rename(const ElementID &element, const QString &name);
    void remove(const QList<ElementID> &elements);
    void copy(const QList<ElementID> &elements);
    void cut(const QList<ElementID> &elements);
    void move(const EditorCommand &command, const QList<ElementID> &elements);
    void arrange(const QList<ElementID> &elements, Arrangement arrangement);
    void align(const QList<ElementID> &elements, Align align);
    void distribute(const QList<ElementID> &elements, Distribute distribute);
    void group(const QList<ElementID> &elements);
    // Solos the element alone, or ends soloing when it is the one soloed.
    void solo(const ElementID &element);
    void toggleLock(const ReferenceID &reference);

    void transform(const QList<ElementID> &elements, const CanvasTransform &transform);
    // Each answers whether an edit was taken; on false the canvas restores its own preview.
    bool stretch(const LayerID &layer, const QRectF &rectangle, QPointF anchor);
    bool editPoints(const LayerID &layer, const PointPath &path);
    bool setStrokeProfile(const LayerID &layer, const std::optional<ParametricShape::WidthProfile> &profile);
    // Duplicates the selection, repeating the last offset when the selection is exactly the last copies.
    void duplicate();
    // The copies, selected and shown on the canvas; none when nothing could be copied. Takes the elements by value:
    // they are often the selection, which this replaces.
    std::optional<QList<ElementID>> duplicate(QList<ElementID> elements, QPointF offset);
    // The copies an Alt-drag drags, put in without undo.
    std::optional<QList<ElementID>> duplicateForDrag(const QList<ElementID> &elements);
    // The drag's end: the copies come out again, and a finished drag becomes one Duplicate by its offset.
    void finishDuplicateDrag(const QList<ElementID> &originals, const std::optional<CanvasTransform> &transform);
    // Puts a glow behind each shape layer among them and selects the glows.
    void addGlow(const QList<LayerID> &layers);
    void drawShape(ParametricShape::Preset preset, QPointF from, const std::optional<QPointF> &to);
    void drawPath(const PointPath &path);
    void setGradient(const LayerID &layer, GradientTarget target, const GradientOrientation &orientation);

private:
    // True when the command was applied.
    bool perform(const std::optional<EditorCommand> &command, const QString &name);
    void editPoints(const PointSelection &points, const QString &name,
                    const std::function<std::optional<PointPath>(const PointPath &)> &change);
    // Align and distribute: the selected points of the one layer, else the elements.
    void lineUp(const QList<ElementID> &elements, const QString &pointsName, const QString &verb,
                const std::function<std::optional<PointPath>(const PointPath &, const QSet<qsizetype> &)> &points,
                const std::function<std::optional<EditorCommand>(const CanvasLayout &, bool)> &command);
    void insertShape(const ParametricShape &shape, const QString &name, QPointF center, const QString &undoName);
    void select(const QList<ElementID> &elements);

    WindowState &m_state;
};

} // namespace vorla
