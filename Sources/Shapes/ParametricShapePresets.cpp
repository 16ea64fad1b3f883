/*
 * Builds shapes from four presets, from a drag between two points, and from pen paths. A drag with
 * the line preset becomes a two-point pen path, while the other presets keep their kind and take
 * the drag's size. Pen paths, including those given to fitting, pass through one sequence: find a
 * box, rewrite the points relative to it, then sanitize the shape. The box gives both the unit
 * coordinates and the size, so the same box must serve both steps and the returned position.
 */
#include "Shapes/ParametricShape.h"

#include "Platform/Path.h"
#include "Shapes/PointPath.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

constexpr double presetSide = 512;
constexpr double presetCornerRadius = 96;

ParametricShape::Paints whiteFill() {
    return {Fill::solid(IconColor::white()), std::nullopt, ParametricShape::StrokePosition::center};
}

ParametricShape::Paints whiteStroke() {
    return {std::nullopt, Fill::solid(IconColor::white()), ParametricShape::StrokePosition::center};
}

ParametricShape::Stroke roundStroke(double width) {
    // No width profile is set, so a preset's stroke is equally wide along its whole length.
    return {width, ParametricShape::Stroke::Cap::round, ParametricShape::Stroke::Join::round, std::nullopt};
}

// The box a pen path is drawn in: the tight bounds of its sharp-cornered outline, grown about its centre to
// at least 1 on each side, so that the unit coordinates of its points stay finite.
QRectF fittingBox(const PointPath &path) {
    QRectF box = path.cgPath(false).boundingRect().value_or(QRectF(0, 0, 1, 1));
    // This must come before the growing below: std::min(0.0, NaN) is 0.0, so a NaN side would pass
    // through it unchanged.
    if (!std::isfinite(box.width()) || !std::isfinite(box.height()))
        box = QRectF(0, 0, 1, 1);
    // Zero or negative, so adjusted moves the edges outward or not at all: a height of 0 gives dy
    // = -0.5 and a new height of 1, while a height of 40 gives 0.
    const double dx = std::min(0.0, box.width() - 1) / 2;
    const double dy = std::min(0.0, box.height() - 1) / 2;
    return box.adjusted(dx, dy, -dx, -dy);
}

// The pen path in unit coordinates of the box; corner radii stay in points.
QList<PathPoint> unitPoints(const PointPath &path, const QRectF &box) {
    // The translation applies first, then the scale. The divisions rely on a box from fittingBox,
    // whose sides are at least 1.
    const QTransform toUnit =
        QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(1 / box.width(), 1 / box.height());
    return path.applying(toUnit, 1).points;
}

ParametricShape fittedShape(const PointPath &path, const QRectF &box, bool closed, bool stroked,
                            const ParametricShape::Stroke &stroke,
                            const std::optional<ParametricShape::Paints> &paints) {
    return ParametricShape(ParametricShape::Kind::Path{unitPoints(path, box), closed, stroked}, box.size(), stroke,
                           paints, std::nullopt)
        .sanitized();
}

} // namespace

QList<ParametricShape::Preset> ParametricShape::Preset::allCases() {
    // fromRawValue searches this list, so a preset left out of it could not be read back from its
    // raw value.
    return {rectangle, ellipse, line, arc};
}

std::optional<ParametricShape::Preset> ParametricShape::Preset::fromRawValue(QStringView text) {
    for (Preset preset : allCases()) {
        // The comparison is exact and case-sensitive: "arc" matches, but the title "Arc" gives no
        // preset.
        if (preset.rawValue() == text)
            return preset;
    }
    return std::nullopt;
}

QString ParametricShape::Preset::rawValue() const {
    switch (m_value) {
    case rectangle:
        return QStringLiteral("rectangle");
    case ellipse:
        return QStringLiteral("ellipse");
    case line:
        return QStringLiteral("line");
    case arc:
        return QStringLiteral("arc");
    }
    Q_UNREACHABLE();
    return {};
}

QString ParametricShape::Preset::title() const {
    switch (m_value) {
    case rectangle:
        return QStringLiteral("Rectangle");
    case ellipse:
        return QStringLiteral("Ellipse");
    case line:
        return QStringLiteral("Line");
    case arc:
        return QStringLiteral("Arc");
    }
    Q_UNREACHABLE();
    return {};
}

ParametricShape ParametricShape::Preset::shape() const {
    const QSizeF size(presetSide, presetSide);
    switch (m_value) {
    case rectangle:
        // The stroke has a width but no paint here, since whiteFill leaves the stroke paint empty.
        return {Kind::Rectangle{presetCornerRadius, true}, size, roundStroke(24), whiteFill(), std::nullopt};
    case ellipse:
        return {Kind::Ellipse{}, size, roundStroke(24), whiteFill(), std::nullopt};
    case line:
        // A rising diagonal.
        return {Kind::Chart{{0, 1}}, size, roundStroke(24), whiteStroke(), std::nullopt};
    case arc:
        return {Kind::Arc{0, 270}, size, roundStroke(64), whiteStroke(), std::nullopt};
    }
    Q_UNREACHABLE();
    return {};
}

ParametricShape::Preset::Drawn ParametricShape::Preset::drawn(QPointF from, QPointF to) const {
    if (m_value == line) {
        // The preset's own kind is not used for a drag; only its stroke and paints carry over to
        // the pen path.
        const PointPath pen({PathPoint(from), PathPoint(to)}, false);
        const QRectF box = fittingBox(pen);
        const ParametricShape preset = shape();
        const ParametricShape result = fittedShape(pen, box, false, true, preset.stroke, preset.paints);
        // For a drag from (0, 0) to (100, 0) the box is 100 by 1 with its top at -0.5, so with
        // that size kept the centre is (50, 0).
        return {result, box.topLeft() + QPointF(result.size.width() / 2, result.size.height() / 2)};
    }
    // A drag may run in any direction or not move at all; each side is at least 1.
    const QSizeF size(std::max(1.0, std::abs(to.x() - from.x())), std::max(1.0, std::abs(to.y() - from.y())));
    ParametricShape result = shape();
    result.size = size;
    // Null for kinds other than a rectangle, which have no radius to scale. A drag of 200 by 100
    // gives 96 * 100 / 512 = 18.75, rounded to 19.
    if (auto *rectangle = result.kind.as<Kind::Rectangle>()) {
        // The preset's radius in proportion to the smaller side; std::round takes halves away from zero.
        rectangle->cornerRadius = std::round(presetCornerRadius * std::min(size.width(), size.height()) / presetSide);
    }
    // The smaller coordinates give the top-left corner whichever way the drag ran: from (30, 40)
    // to (10, 40) the origin is (10, 40), the size 20 by 1 and the centre (20, 40.5).
    const QPointF origin(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
    // The centre follows the drag itself, even where sanitizing limits the size.
    return {result.sanitized(), origin + QPointF(size.width() / 2, size.height() / 2)};
}

ParametricShape::Fitted ParametricShape::fitting(const PointPath &path, const Stroke &stroke, bool stroked,
                                                 const std::optional<Paints> &paints) {
    const QRectF box = fittingBox(path);
    // The second value is where the unit point (0, 0) lies in the path's own coordinates, which
    // the caller needs to put the shape back in place.
    return {fittedShape(path, box, path.isClosed, stroked, stroke, paints), box.topLeft()};
}

} // namespace vorla
