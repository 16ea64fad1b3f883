/*
 * Carries a paint edit made on one shape over to another shape with paints of its own. For fill
 * and stroke alike, paint() compares the values before and after the edit and picks the narrowest
 * change that explains the difference: nothing, swapped stops, a turn to a free angle, or a
 * general merge. The result is built from the other shape's own paint, so what the edit left alone
 * survives.
 */
#include "Editor/PaintEditing.h"

#include "Editor/GradientEditing.h"

namespace vorla {

namespace {

bool isLinear(const std::optional<Fill> &fill) {
    return fill && fill->kind() == Fill::Kind::linearGradient;
}

// An orientation the inspector sets by a button: carrying it over sets exactly it, not an angle.
bool isQuickOrientation(const GradientOrientation &orientation) {
    const QList<QuickDirection> directions = QuickDirection::allCases();
    return std::ranges::any_of(directions,
                               [&](QuickDirection direction) { return direction.orientation() == orientation; });
}

// Whether the edit only turned a linear gradient to a free angle.
bool turnedToFreeAngle(const Fill &edited, const Fill &before) {
    // The colours must be unchanged: an edit that alters them as well is no pure turn and goes to
    // the general merge.
    return edited.kind() == Fill::Kind::linearGradient && before.kind() == Fill::Kind::linearGradient &&
           edited.orientation() && edited.colors() == before.colors() && !isQuickOrientation(*edited.orientation());
}

std::optional<Fill> paint(const std::optional<Fill> &own, const std::optional<Fill> &edited,
                          const std::optional<Fill> &before, QSizeF ownSize, QSizeF editedSize) {
    if (edited == before)
        return own;
    // With one of the three missing there is nothing to compare in detail, so the edited paint is
    // taken whole, even when it is none.
    if (!own || !edited || !before)
        return edited;
    // The swap is repeated on the shape's own stops, so its colours stay its own and only their
    // order turns round.
    if (isLinear(own) && *edited == swappingStops(*before))
        return swappingStops(*own);
    // The angle is measured in the edited shape's box and applied in this shape's box. Copying the
    // orientation itself would give another visual angle where the proportions differ.
    if (isLinear(own) && turnedToFreeAngle(*edited, *before)) {
        const double degrees = angle(*edited->orientation(), editedSize);
        const GradientOrientation ownOrientation = own->orientation().value_or(GradientOrientation::standard());
        return Fill::linearGradient(own->colors(), rotated(ownOrientation, degrees, ownSize));
    }
    return taking(*own, *edited, *before);
}

} // namespace

ParametricShape::Paints taking(const ParametricShape::Paints &own, const ParametricShape::Paints &edited,
                               const ParametricShape::Paints &changedFrom, QSizeF ownSize, QSizeF editedSize) {
    // The stroke position has no parts to merge, so it is replaced only if the edit changed it.
    return {paint(own.fill, edited.fill, changedFrom.fill, ownSize, editedSize),
            paint(own.stroke, edited.stroke, changedFrom.stroke, ownSize, editedSize),
            edited.strokePosition != changedFrom.strokePosition ? edited.strokePosition : own.strokePosition};
}

Fill picking(const std::optional<Fill> &fill, const IconColor &color) {
    if (fill && fill->kind() == Fill::Kind::automaticGradient)
        return Fill::automaticGradient(color, fill->orientation());
    return Fill::solid(color);
}

} // namespace vorla
