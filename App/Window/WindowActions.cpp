/*
 * Turns the window's editing requests into named, undoable commands. A method reads the document
 * and appearance from the shared WindowState, asks an editing operation for a command, and passes
 * it with its undo name to perform(). An operation that has nothing to do gives no command.
 * Selections are set after the command has run, because new elements are in the document only from
 * then on. Duplicating by drag takes another path: temporary copies are applied without undo, and
 * their inverse waits in the state until the drag finishes.
 */
#include "App/Window/WindowActions.h"

#include "App/Canvas/CanvasSignposter.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/ElementClipboard.h"
#include "App/Shell/UndoWords.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/Alignment.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/ClipAndPaste.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Duplication.h"
#include "Editor/Operations/Effects.h"
#include "Editor/Operations/Grouping.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/PointEditing.h"
#include "Editor/Operations/Renaming.h"
#include "Editor/Operations/ShapeEditing.h"
#include "Editor/Operations/Stretch.h"
#include "Editor/Operations/Transform.h"
#include "Editor/Operations/Visibility.h"
#include "Editor/PointAlignment.h"
#include "Editor/PropertyState.h"

#include <QCoreApplication>

namespace vorla {

namespace {

Signposter::Interval interval(const char *name) {
    return CanvasSignposter::shared().beginInterval(QString::fromLatin1(name));
}

QSet<qsizetype> indices(const PointSelection &points) {
    QSet<qsizetype> indices;
    for (int index : points.indices)
        indices.insert(index);
    return indices;
}

// Keeps the colors and replaces the orientation. No fill, or a fill of another kind, comes back
// unchanged, so a caller can assign the result without checking first.
std::optional<Fill> movedGradient(const std::optional<Fill> &fill, const GradientOrientation &orientation) {
    if (!fill || fill->kind() != Fill::Kind::linearGradient)
        return fill;
    return Fill::linearGradient(fill->colors(), orientation);
}

} // namespace

// The command may be empty, as when rename() or arrange() pass on whatever their operation gave.
// Callers that go on to select new elements check the result first, since after a refusal those
// elements don't exist.
bool WindowActions::perform(const std::optional<EditorCommand> &command, const QString &name) {
    return m_state.editing().perform(command, name);
}

// Builds the selection against the document as it is now, so call it after the command that adds
// or moves the elements.
void WindowActions::select(const QList<ElementID> &elements) {
    m_state.setSelection(Selection(elements, m_state.editor()));
}

void WindowActions::toggleVisibility(const ElementID &element) {
    const EditorDocument &shown = m_state.editor();
    const Appearance appearance = m_state.appearance();
    // The qualification is needed: inside the class, the plain name finds this method instead of
    // the operation.
    const std::optional<EditorCommand> command = vorla::toggleVisibility(shown, element, appearance);
    if (!command)
        return;
    // Chosen before the command runs, while the document still has the old state: a hidden element
    // gives "Show ".
    const QString verb = shown.isHidden(element, appearance) ? tr("Show ") : tr("Hide ");
    perform(command, verb + UndoWords::kind({element}) + UndoWords::suffix(appearance, QList<ElementID>{element}));
}

void WindowActions::setVisibility(const QList<ElementID> &elements) {
    const EditorDocument &shown = m_state.editor();
    const Appearance appearance = m_state.appearance();
    const std::optional<EditorCommand> command = visibilityCommand(shown, elements, appearance);
    if (!command)
        return;
    // One visible element is enough for "Hide ": a hidden and a visible one together are named as
    // hiding. Only when all are hidden does the name say "Show ".
    const bool hides = std::any_of(elements.begin(), elements.end(),
                                   [&](const ElementID &element) { return !shown.isHidden(element, appearance); });
    perform(command, (hides ? tr("Hide ") : tr("Show ")) + UndoWords::kind(elements) +
                         UndoWords::suffix(appearance, elements));
}

void WindowActions::rename(const ElementID &element, const QString &name) {
    // A refused rename still commits a pending live edit.
    perform(renameCommand(m_state.editor(), element, name), tr("Rename ") + UndoWords::kind({element}));
}

void WindowActions::remove(const QList<ElementID> &elements) {
    const std::optional<EditorCommand> command = deleteCommand(m_state.editor(), elements);
    if (!command)
        return;
    perform(command, tr("Delete ") + UndoWords::kind(elements));
    // The document is read again here, so that the selection is checked against what is left after
    // the deletion.
    m_state.setSelection(m_state.selection().existing(m_state.editor()));
}

void WindowActions::copy(const QList<ElementID> &elements) {
    const std::optional<ElementClip> clip = vorla::clip(m_state.editor(), elements);
    if (clip && m_state.services())
        m_state.services()->clipboard()->write(*clip);
}

void WindowActions::cut(const QList<ElementID> &elements) {
    // The delete command is made first, so that elements that can't be deleted leave the clipboard
    // as it was. The copy then comes before perform(), while the elements are still in the
    // document.
    const std::optional<EditorCommand> command = deleteCommand(m_state.editor(), elements);
    if (!command)
        return;
    copy(elements);
    perform(command, tr("Cut ") + UndoWords::kind(elements));
    m_state.setSelection(m_state.selection().existing(m_state.editor()));
}

// The caller has already made the command; this adds the undo name and selects the moved elements
// again at their new places.
void WindowActions::move(const EditorCommand &command, const QList<ElementID> &elements) {
    const Signposter::Interval signpost = interval("Move");
    perform(command, tr("Reorder ") + UndoWords::kind(elements));
    select(elements);
}

void WindowActions::arrange(const QList<ElementID> &elements, Arrangement arrangement) {
    const Signposter::Interval signpost = interval("Arrange");
    // The table holds the source words and tr() translates them on each call. A new Arrangement
    // value needs an entry here, since a missing key gives a null pointer.
    static const QHash<int, const char *> names = {{Arrangement::forward, "Bring Forward"},
                                                   {Arrangement::backward, "Send Backward"},
                                                   {Arrangement::front, "Bring to Front"},
                                                   {Arrangement::back, "Send to Back"}};
    perform(arrangeCommand(m_state.editor(), elements, arrangement), tr(names.value(int(arrangement))));
    select(elements);
}

// Reads the layer's points for the current appearance, lets `change` derive new ones, and writes
// them back for the same appearance. A layer without points, or a `change` that returns nothing,
// leaves the document alone and makes no undo step.
void WindowActions::editPoints(const PointSelection &points, const QString &name,
                               const std::function<std::optional<PointPath>(const PointPath &)> &change) {
    const EditorDocument &shown = m_state.editor();
    const std::optional<PointPath> path = vorla::points(shown, points.layer, m_state.appearance());
    if (!path)
        return;
    const std::optional<PointPath> changed = change(*path);
    if (!changed)
        return;
    perform(pointsCommand(shown, points.layer, *changed, m_state.appearance()), name);
}

// The common course of align() and distribute(). Just one of the two callbacks is used: `points`
// when canvas points are selected, else `command` for whole elements. Both run before this
// returns, so callers can capture their arguments by reference.
void WindowActions::lineUp(const QList<ElementID> &elements, const QString &pointsName, const QString &verb,
                           const std::function<std::optional<PointPath>(const PointPath &, const QSet<qsizetype> &)> &points,
                           const std::function<std::optional<EditorCommand>(const CanvasLayout &, bool)> &command) {
    const Signposter::Interval signpost = interval("Align");
    // The points selected on the canvas line up when the elements are just their layer.
    if (const std::optional<PointSelection> selected = m_state.selectedPoints(elements)) {
        editPoints(*selected, pointsName, [&](const PointPath &path) { return points(path, indices(*selected)); });
        return;
    }
    // Without services there is no setting to ask, and the pixel grid applies.
    const bool onPixelGrid = !m_state.services() || m_state.services()->settings()->snapsToPixels();
    perform(command(m_state.layout(), onPixelGrid),
            verb + UndoWords::kind(elements) + UndoWords::suffix(m_state.appearance(), elements));
}

void WindowActions::align(const QList<ElementID> &elements, Align align) {
    lineUp(
        elements, tr("Align Points"), tr("Align "),
        [&](const PointPath &path, const QSet<qsizetype> &indices) { return aligning(path, indices, align); },
        [&](const CanvasLayout &layout, bool onPixelGrid) {
            return alignCommand(m_state.editor(), elements, align, layout, onPixelGrid);
        });
}

void WindowActions::distribute(const QList<ElementID> &elements, Distribute distribute) {
    lineUp(
        elements, tr("Distribute Points"), tr("Distribute "),
        [&](const PointPath &path, const QSet<qsizetype> &indices) { return distributing(path, indices, distribute); },
        [&](const CanvasLayout &layout, bool onPixelGrid) {
            return distributeCommand(m_state.editor(), elements, distribute, layout, onPixelGrid);
        });
}

void WindowActions::group(const QList<ElementID> &elements) {
    const Signposter::Interval signpost = interval("Group");
    const std::optional<NewGroup> group = groupCommand(m_state.editor(), elements);
    if (!group)
        return;
    // The group's ID comes with the command, before the group exists; it can be selected only once
    // the command has run.
    perform(group->command, tr("Group"));
    m_state.setSelection(Selection(ElementID::group(group->group)));
}

// Works as a switch: soloing the one element that is already soloed ends the solo. When two are
// soloed, calling this with one of them doesn't match the one-element list, so the solo narrows to
// that element.
void WindowActions::solo(const ElementID &element) {
    if (!element.isGroupOrLayer())
        return;
    if (m_state.soloed() == QList<ElementID>{element}) {
        m_state.setSoloing(false);
        return;
    }
    // setSoloing() is given no element, so the selection has to be in place before it.
    m_state.setSelection(Selection(element));
    m_state.setSoloing(true);
}

void WindowActions::toggleLock(const ReferenceID &id) {
    const EditorDocument &shown = m_state.editor();
    std::optional<Reference> reference = shown.reference(id);
    if (!reference || !shown.canEditReferences())
        return;
    // The flag is flipped on a copy, and the name is read after the flip: a reference that was
    // unlocked is now locked in the copy, giving "Lock Reference".
    reference->isLocked = !reference->isLocked;
    const QString name = reference->isLocked ? tr("Lock Reference") : tr("Unlock Reference");
    perform(EditorCommand::setReference(id, *reference), name);
}

void WindowActions::transform(const QList<ElementID> &elements, const CanvasTransform &transform) {
    const Appearance appearance = m_state.appearance();
    // Only a scale of exactly 1 counts as a move; a transform that both scales and shifts is named
    // "Scale ".
    const QString verb = transform.scale == 1 ? tr("Move ") : tr("Scale ");
    perform(transformCommand(m_state.editor(), elements, transform, appearance),
            verb + UndoWords::kind(elements) + UndoWords::suffix(appearance, elements));
}

bool WindowActions::stretch(const LayerID &layer, const QRectF &rectangle, QPointF anchor) {
    const Appearance appearance = m_state.appearance();
    const std::optional<EditorCommand> command = stretchCommand(m_state.editor(), layer, rectangle, anchor, appearance);
    if (!command)
        return false;
    // A copy rather than a reference, because the state's document changes in perform(). The
    // result tells whether the document really differs, so a command that changes nothing gives
    // false.
    const EditorDocument before = m_state.editor();
    perform(command, tr("Resize Layer") + UndoWords::suffix(appearance, QList<ElementID>{layer}));
    return m_state.editor() != before;
}

// Takes a finished path, where the other overload derives one from the layer's current points. As
// in stretch(), true means that the document changed.
bool WindowActions::editPoints(const LayerID &layer, const PointPath &path) {
    const Signposter::Interval signpost = interval("Edit points");
    const Appearance appearance = m_state.appearance();
    const std::optional<EditorCommand> command = pointsCommand(m_state.editor(), layer, path, appearance);
    if (!command)
        return false;
    const EditorDocument before = m_state.editor();
    perform(command, tr("Edit Points") + UndoWords::suffix(appearance, QList<ElementID>{layer}));
    return m_state.editor() != before;
}

bool WindowActions::setStrokeProfile(const LayerID &layer,
                                     const std::optional<ParametricShape::WidthProfile> &profile) {
    const EditorDocument &shown = m_state.editor();
    std::optional<ParametricShape> shape = shown.shape(layer);
    if (!shape)
        return false;
    // Only the profile is replaced in the copied shape; the rest of the stroke stays. An empty
    // profile is stored as such.
    shape->stroke.profile = profile;
    const std::optional<EditorCommand> command = setShapeCommand(shown, *shape, layer);
    if (!command)
        return false;
    const EditorDocument before = m_state.editor();
    perform(command, tr("Change Width Profile"));
    return m_state.editor() != before;
}

void WindowActions::duplicate() {
    // Stays zero unless the selection is exactly the last copies. Then the step from originals to
    // copies is repeated: an original at x = 10 whose copy was moved to x = 30 gives 20. The
    // record is renewed with each duplicate, so the next call measures the newest pair.
    QPointF offset;
    const std::optional<WindowState::DuplicateRecord> &last = m_state.lastDuplicate;
    if (last && last->copies == m_state.selection().elements) {
        const CanvasLayout layout = m_state.layout();
        const std::optional<QRectF> originals = layout.frame(last->originals);
        const std::optional<QRectF> copies = layout.frame(last->copies);
        // A copy that was resized since is not a step to repeat.
        if (originals && copies && std::abs(originals->width() - copies->width()) < 0.01 &&
            std::abs(originals->height() - copies->height()) < 0.01)
            offset = copies->topLeft() - originals->topLeft();
    }
    duplicate(m_state.selection().elements, offset);
}

// The list is taken by value, because it may come from the selection, which select() replaces
// before the record below is written. A refused command leaves both the selection and the last
// record as they were.
std::optional<QList<ElementID>> WindowActions::duplicate(QList<ElementID> elements, QPointF offset) {
    const Signposter::Interval signpost = interval("Duplicate");
    const std::optional<Copies> copies =
        duplicateCommand(m_state.editor(), elements, offset, m_state.appearance());
    if (!copies)
        return std::nullopt;
    if (!perform(copies->command, tr("Duplicate")))
        return std::nullopt;
    select(copies->copies);
    m_state.lastDuplicate = WindowState::DuplicateRecord{elements, copies->copies};
    showOnCanvas();
    return copies->copies;
}

// Puts copies exactly over the originals for the drag to move, without an undo step. Each call
// that returns copies has to be followed by finishDuplicateDrag() before the next one, which would
// overwrite the stored inverse.
std::optional<QList<ElementID>> WindowActions::duplicateForDrag(const QList<ElementID> &elements) {
    const std::optional<Copies> copies =
        duplicateCommand(m_state.editor(), elements, QPointF(), m_state.appearance());
    if (!copies)
        return std::nullopt;
    std::optional<EditorCommand> inverse = m_state.editing().applyWithoutUndo(copies->command);
    if (!inverse)
        return std::nullopt;
    m_state.dragDuplicateInverse = std::move(inverse);
    select(copies->copies);
    showOnCanvas();
    return copies->copies;
}

void WindowActions::finishDuplicateDrag(const QList<ElementID> &originals,
                                        const std::optional<CanvasTransform> &transform) {
    // Taking the inverse out of the state makes sure it is applied only once. The temporary copies
    // go first, so that the duplicate below starts from the document as it was before the drag and
    // makes a single undo step.
    if (std::optional<EditorCommand> inverse = std::exchange(m_state.dragDuplicateInverse, std::nullopt))
        m_state.editing().applyWithoutUndo(*inverse);
    // Only the offset counts, not the scale. A drag of (40, 0) makes the final copies with that
    // offset and records them, so duplicate() can repeat the step. With no transform, or when
    // duplicating fails, the originals are selected again.
    if (transform && duplicate(originals, transform->offset))
        return;
    select(originals);
    showOnCanvas();
}

void WindowActions::addGlow(const QList<LayerID> &layers) {
    const Signposter::Interval signpost = interval("Add glow");
    const std::optional<NewGlows> glows = addGlowCommand(m_state.editor(), layers);
    if (!glows)
        return;
    // The new glow layers are selected only if the command was accepted; otherwise the old
    // selection stays.
    if (!perform(glows->command, tr("Add Glow")))
        return;
    QList<ElementID> elements;
    for (const LayerID &glow : glows->glows)
        elements.append(ElementID::layer(glow));
    select(elements);
    showOnCanvas();
}

// The last step of both drawShape() and drawPath(). The operation always gives a layer and a
// command, so perform() alone decides whether the insertion took place.
void WindowActions::insertShape(const ParametricShape &shape, const QString &name, QPointF center,
                                const QString &undoName) {
    const Signposter::Interval signpost = interval("Insert shape");
    const NewLayer inserted =
        insertShapeCommand(m_state.editor(), shape, name, center, m_state.selection());
    if (!perform(inserted.command, undoName))
        return;
    m_state.setSelection(Selection(ElementID::layer(inserted.layer)));
    showOnCanvas();
}

// With `to`, the shape and its center come from the two points of the drag. Without it, the
// preset's own shape is centered on `from`.
void WindowActions::drawShape(ParametricShape::Preset preset, QPointF from, const std::optional<QPointF> &to) {
    const QString name = preset.title();
    if (to) {
        const ParametricShape::Preset::Drawn drawn = preset.drawn(from, *to);
        insertShape(drawn.shape, name, drawn.center, tr("Insert ") + name);
    } else {
        insertShape(preset.shape(), name, from, tr("Insert ") + name);
    }
}

// A closed path gets a white fill and no stroke paint, an open one a white stroke and no fill. The
// stroke's other settings are borrowed from the line preset.
void WindowActions::drawPath(const PointPath &path) {
    ParametricShape::Paints paints;
    if (path.isClosed)
        paints.fill = Fill::solid(IconColor::white());
    else
        paints.stroke = Fill::solid(IconColor::white());
    const ParametricShape::Stroke stroke = ParametricShape::Preset(ParametricShape::Preset::line).shape().stroke;
    const ParametricShape::Fitted fitted = ParametricShape::fitting(path, stroke, !path.isClosed, paints);
    // Fitting gives an origin and a size, but insertShape() wants the center: origin (10, 20) with
    // size 40 by 30 gives (30, 35).
    const QPointF center = fitted.origin + QPointF(fitted.shape.size.width(), fitted.shape.size.height()) * 0.5;
    insertShape(fitted.shape, tr("Path"), center, tr("Draw Path"));
}

void WindowActions::setGradient(const LayerID &layer, GradientTarget target, const GradientOrientation &orientation) {
    const EditorDocument &shown = m_state.editor();
    if (target != GradientTarget::layerFill) {
        // A layer without shape paints falls through to the layer's own fill below, even when the
        // target named a shape paint.
        if (std::optional<ParametricShape::Paints> paints = vorla::paints(shown, layer)) {
            // A reference into the local `paints`, so the assignment below changes the set that
            // goes into the command.
            std::optional<Fill> &paint = target == GradientTarget::shapeFill ? paints->fill : paints->stroke;
            paint = movedGradient(paint, orientation);
            // A shape's paints are the same in every appearance.
            perform(setPaintsCommand(shown, *paints, layer), tr("Move Gradient"));
            return;
        }
    }
    std::optional<IconLayer> changed = shown.layer(layer);
    if (!changed)
        return;
    const Appearance appearance = m_state.appearance();
    // The state's value is an optional within an optional; a missing value and a value of no fill
    // both become no fill here, and there is no gradient to move.
    const std::optional<Fill> fill = fillState(*changed, appearance).value().value_or(std::nullopt);
    if (!fill || fill->kind() != Fill::Kind::linearGradient)
        return;
    // Sets the moved gradient for the current appearance, which is why this undo name carries the
    // appearance's suffix and the shape's does not.
    changed->fill = settingFill(changed->fill, movedGradient(fill, orientation), appearance);
    perform(EditorCommand::setLayer(layer, *changed),
            tr("Move Gradient") + UndoWords::suffix(appearance, QList<ElementID>{layer}));
}

} // namespace vorla
