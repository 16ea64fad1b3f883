/*
 * Converts a shape layer's points to canvas points for editing and turns the edited points back
 * into a shape and a layer position. Every conversion goes through shapePlacement(), so reading
 * and writing use the same mapping for an appearance. pointsCommand() inverts that mapping, fits a
 * new shape box around the path and moves the layer by the shift of the box centre, in every
 * appearance.
 */
#include "Editor/Operations/PointEditing.h"
#include "IconFormat/IconCanvas.h"

#include "Editor/GeometryRounding.h"
#include "Editor/Operations/OwnArtwork.h"
#include "Editor/Operations/Transform.h"

#include <QTransform>

#include <cmath>

namespace vorla {

namespace {

// A shape layer as drawn: the shape and the mapping from its units (its box from (0, 0) to its size) to canvas
// points, which puts the box centre on the layer's centre at the combined scale of group and layer.
struct Placement {
    ParametricShape shape;
    QTransform transform;
};

std::optional<Placement> shapePlacement(const EditorDocument &document, const LayerID &id,
                                        const Appearance &appearance) {
    const std::optional<ParametricShape> shape = document.shape(id);
    const std::optional<EditorDocument::LayerIndex> index = document.index(id);
    const std::optional<IconLayer> layer = document.layer(id);
    if (!shape || !index || !layer)
        return std::nullopt;
    const std::optional<IconGroup> group = document.group(document.groupIDs()[index->group]);
    if (!group)
        return std::nullopt;
    const std::optional<Position> gp = position(group->position, group->unknown, appearance);
    const std::optional<Position> lp = position(layer->position, layer->unknown, appearance);
    if (!gp || !lp)
        return std::nullopt;
    // The mapping is inverted later and its scale divided by, so zero, negative, infinite and NaN
    // scales are refused here.
    const double scale = gp->scale * lp->scale;
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    // The layer's translation is scaled by its group, the group's own is not: group scale 2 and
    // translation 10 with layer translation 5 put the centre 20 points from the canvas centre.
    const QPointF centre(IconCanvas::centre + gp->translation.x + gp->scale * lp->translation.x,
                         IconCanvas::centre + gp->translation.y + gp->scale * lp->translation.y);
    // Qt applies the leftmost transform first: the box centre moves to the origin, is scaled
    // there, then goes to its canvas place. For a width of 100 at scale 2, x = 0 becomes -50, then
    // -100, then 100 points left of the centre.
    const QTransform transform = QTransform::fromTranslate(-shape->size.width() / 2, -shape->size.height() / 2) *
                                 QTransform::fromScale(scale, scale) *
                                 QTransform::fromTranslate(centre.x(), centre.y());
    return Placement{*shape, transform};
}

// How corner radii and strokes scale with the mapping: the square root of its area factor.
double radiusScale(const QTransform &transform) {
    // A uniform scale of 2 has determinant 4 and gives 2 again. Zero gives 1, so that callers can
    // divide by the result.
    const double determinant = transform.determinant();
    return determinant == 0 ? 1 : std::sqrt(std::abs(determinant));
}

bool isFinite(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool isFinite(const PointPath &path) {
    return std::ranges::all_of(path.points, [](const PathPoint &point) {
        return isFinite(point.position) && (!point.handleIn || isFinite(*point.handleIn)) &&
               (!point.handleOut || isFinite(*point.handleOut)) && std::isfinite(point.cornerRadius);
    });
}

// The vector is in shape units and the translation in group units, so only the layer's own scale
// applies: 8 units at scale 0.5 move it by 4, before rounding. The group's scale is applied when
// drawing.
Position shiftedBy(const Position &position, QPointF by) {
    return Position{position.scale, Translation{roundedTranslation(position.translation.x + by.x() * position.scale),
                                                roundedTranslation(position.translation.y + by.y() * position.scale)}};
}

// Every appearance's translation moved by the shape-unit vector in its own layer scale, so that the drawing
// stays in place in every appearance.
Specializable<Position> shifted(const std::optional<Specializable<Position>> &position, QPointF by) {
    // A layer without a position is treated as scale 1 with no translation.
    if (!position)
        return Specializable<Position>::plain(shiftedBy(Position{1, Translation{0, 0}}, by));
    if (const Position *single = position->plainValue())
        return Specializable<Position>::plain(shiftedBy(*single, by));
    // Entries are changed in a copy, which keeps everything but their values.
    QList<Specialization<Position>> entries = *position->specializations();
    for (Specialization<Position> &entry : entries)
        entry.value = shiftedBy(entry.value, by);
    return Specializable<Position>::specialized(entries);
}

} // namespace

bool canEditPoints(const EditorDocument &document, const LayerID &id, const Appearance &appearance) {
    return document.shape(id) && canTransform(document, ElementID(id), appearance);
}

std::optional<PointPath> points(const EditorDocument &document, const LayerID &id, const Appearance &appearance) {
    const std::optional<Placement> placement = shapePlacement(document, id, appearance);
    if (!placement)
        return std::nullopt;
    return placement->shape.pointPath().applying(placement->transform, radiusScale(placement->transform));
}

std::optional<Path> strokeCenterLine(const EditorDocument &document, const LayerID &id, const Appearance &appearance) {
    const std::optional<Placement> placement = shapePlacement(document, id, appearance);
    if (!placement)
        return std::nullopt;
    return placement->shape.path().transformed(placement->transform);
}

std::optional<double> pointScale(const EditorDocument &document, const LayerID &id, const Appearance &appearance) {
    const std::optional<Placement> placement = shapePlacement(document, id, appearance);
    if (!placement)
        return std::nullopt;
    return radiusScale(placement->transform);
}

std::optional<EditorCommand> pointsCommand(const EditorDocument &document, const LayerID &id, const PointPath &path,
                                           const Appearance &appearance) {
    // Checked before any fitting, as one number that is not finite would spoil the box and the
    // layer position.
    if (!canEditPoints(document, id, appearance) || path.points.size() < path.minimumCount() || !isFinite(path))
        return std::nullopt;
    const std::optional<Placement> placement = shapePlacement(document, id, appearance);
    const std::optional<IconLayer> original = document.layer(id);
    const AssetName *name = original && original->imageName ? original->imageName->plainValue() : nullptr;
    if (!placement || !name)
        return std::nullopt;
    const ParametricShape &current = placement->shape;

    // The reverse of what points() does, radii included, so unedited points come back to the
    // shape's own units.
    const PointPath inShapeUnits =
        path.applying(placement->transform.inverted(), 1 / radiusScale(placement->transform));
    const ParametricShape::Fitted fitted =
        ParametricShape::fitting(inShapeUnits, current.stroke, current.isStroked(), current.paints);
    ParametricShape edited = fitted.shape;
    // fitting() is handed the stroke and paints but not the effects, so these are carried over
    // here.
    edited.effects = current.effects;
    // The distance between old and new box centres in the old shape's units. A width of 100
    // refitted to origin -20 and width 120 gives -20 + 60 - 50 = -10, so the layer moves 10 units
    // left.
    const QPointF shift(fitted.origin.x() + edited.size.width() / 2 - current.size.width() / 2,
                        fitted.origin.y() + edited.size.height() / 2 - current.size.height() / 2);
    // Moving all points alike can leave the shape equal with only a shift, which still needs the
    // layer step.
    if (edited == current && shift.x() == 0 && shift.y() == 0)
        return std::nullopt;

    IconLayer moved = *original;
    moved.position = shifted(original->position, shift);
    std::vector<EditorCommand> steps;
    // Comes before the layer step because it may change the image name in `moved`, which that step
    // then writes.
    if (edited != current)
        steps.push_back(ownArtworkCommand(document, edited.svg(), *name, moved));
    steps.push_back(EditorCommand::setLayer(id, moved));
    return EditorCommand::batch(std::move(steps));
}

} // namespace vorla
