/*
 * Brings a shape's numbers into finite, bounded ranges, compares and hashes shapes exactly, and
 * maps the small enums to their stored texts and Qt pen styles. sanitized() works on a copy: size
 * and stroke first, then the kind through sanitizedKind(), then the paints, which depend on the
 * new kind, and the effects. The helpers at the top repair, clamp or drop bad values so that a
 * second pass changes nothing. qHash() threads one seed through the same members that operator==
 * compares, so the two have to change together.
 */
#include "Shapes/ParametricShape.h"

#include "Shapes/PlaneVector.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The 512 side and the 24 stroke width equal the defaults of size and Stroke::width in the header,
// so a non-finite number falls back to what a new shape has.
constexpr double fallbackSide = 512;
constexpr double minimumSide = 1;
constexpr double maximumSide = 100000;
constexpr double fallbackStrokeWidth = 24;
constexpr double minimumStrokeWidth = 0.5;
constexpr double maximumStrokeWidth = 10000;
constexpr double maximumCornerRadius = 100000;
constexpr double maximumArcAngle = 3600;
constexpr double fallbackArcSweep = 270;
constexpr double maximumChartMagnitude = 1e12;
constexpr qsizetype maximumChartValues = 1000;
constexpr qsizetype maximumPathPoints = 1000;
// Handles may reach a little outside the box, so a curve can bulge beyond its anchors.
constexpr double minimumHandle = -10;
constexpr double maximumHandle = 11;

// Clamps into lo...hi; a zero result is +0 so that no "-0" reaches the stored text.
double clamped(double value, double lo, double hi) {
    // std::clamp is no guard against NaN and needs lo not above hi, so callers replace or drop
    // non-finite values first.
    const double result = std::clamp(value, lo, hi);
    return result == 0 ? 0.0 : result;
}

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Infinity and NaN become 512 rather than the nearest limit; finite sides are clamped, so -20
// gives 1 and 250000 gives 100000.
double sanitizedSide(double side) {
    return std::isfinite(side) ? clamped(side, minimumSide, maximumSide) : fallbackSide;
}

bool isFinite(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// An absent handle counts as finite, so a point without handles is judged by its position and
// radius alone.
bool isFinite(const std::optional<QPointF> &point) {
    return !point || isFinite(*point);
}

QPointF clampedPoint(QPointF point, double lo, double hi) {
    return {clamped(point.x(), lo, hi), clamped(point.y(), lo, hi)};
}

// Repairs each coordinate on its own: (NaN, 1.5) becomes (0, 1). A line needs both ends, so an end
// is mended where a pen point would be dropped.
QPointF finiteClampedUnitPoint(QPointF point) {
    return {clamped(finiteOr(point.x(), 0), 0, 1), clamped(finiteOr(point.y(), 0), 0, 1)};
}

// One non-finite number rejects the whole point. The test covers every number clampedPathPoint()
// clamps, so it has to run first.
bool isUsable(const PathPoint &point) {
    return isFinite(point.position) && isFinite(point.handleIn) && isFinite(point.handleOut) &&
           std::isfinite(point.cornerRadius);
}

PathPoint clampedPathPoint(PathPoint point) {
    point.position = clampedPoint(point.position, 0, 1);
    if (point.handleIn)
        point.handleIn = clampedPoint(*point.handleIn, minimumHandle, maximumHandle);
    if (point.handleOut)
        point.handleOut = clampedPoint(*point.handleOut, minimumHandle, maximumHandle);
    point.cornerRadius = clamped(point.cornerRadius, 0, maximumCornerRadius);
    return point;
}

// Replaces charts and paths with too little usable data. Two finite values pass sanitizedChart()
// unchanged, which keeps sanitizing idempotent.
ParametricShape::Kind fallbackChart() {
    return ParametricShape::Kind::Chart{{0, 1}};
}

ParametricShape::Kind sanitizedChart(const ParametricShape::Kind::Chart &chart) {
    ParametricShape::Kind::Chart result;
    for (double value : chart.values) {
        // Counts the values kept, so dropped ones do not use up the limit.
        if (result.values.size() == maximumChartValues)
            break;
        // Values out of range are dropped, not clamped, and 1e12 itself is already out. {5, NaN,
        // 2e12, 7} becomes {5, 7}, while {5, NaN} keeps one value and ends as the fallback chart.
        if (std::isfinite(value) && std::abs(value) < maximumChartMagnitude)
            result.values.append(value == 0 ? 0.0 : value);
    }
    if (result.values.size() < 2)
        return fallbackChart();
    return result;
}

ParametricShape::Kind sanitizedArc(const ParametricShape::Kind::Arc &arc) {
    const double start = clamped(finiteOr(arc.start, 0), -maximumArcAngle, maximumArcAngle);
    // The end is bounded relative to the clamped start, which keeps the sweep between 1 and 360
    // degrees. Start 4000 and end 4100 become 3600 and 3960; start 30 with a NaN end gives 300.
    const double end = std::isfinite(arc.end) ? clamped(arc.end, start + 1, start + 360) : start + fallbackArcSweep;
    return ParametricShape::Kind::Arc{start, end};
}

ParametricShape::Kind sanitizedPath(const ParametricShape::Kind::Path &path) {
    ParametricShape::Kind::Path result;
    result.closed = path.closed;
    // An open path is always stroked: it has no interior to show otherwise.
    result.stroked = path.stroked || !path.closed;
    // The limit counts points before any is dropped, so a hostile list costs bounded work.
    const qsizetype looked = std::min(path.points.size(), maximumPathPoints);
    for (qsizetype i = 0; i < looked; ++i) {
        if (isUsable(path.points[i]))
            result.points.append(clampedPathPoint(path.points[i]));
    }
    // Applies to the points that survived: four points with two unusable ones are still enough for
    // an open path, but a closed one becomes the fallback chart.
    const qsizetype needed = path.closed ? 3 : 2;
    if (result.points.size() < needed)
        return fallbackChart();
    return result;
}

ParametricShape::Kind sanitizedKind(const ParametricShape::Kind &kind) {
    using Kind = ParametricShape::Kind;
    if (const auto *rectangle = kind.as<Kind::Rectangle>())
        return Kind::Rectangle{clamped(finiteOr(rectangle->cornerRadius, 0), 0, maximumCornerRadius),
                               rectangle->continuous};
    if (const auto *line = kind.as<Kind::Line>())
        return Kind::Line{finiteClampedUnitPoint(line->from), finiteClampedUnitPoint(line->to)};
    if (const auto *chart = kind.as<Kind::Chart>())
        return sanitizedChart(*chart);
    if (const auto *arc = kind.as<Kind::Arc>())
        return sanitizedArc(*arc);
    if (const auto *path = kind.as<Kind::Path>())
        return sanitizedPath(*path);
    // Ellipse, capsule and ring hold no numbers. A new kind with parameters needs its own branch
    // above, or its values pass through unbounded.
    return kind;
}

// Mixes in a presence flag, so that an absent value and a present zero feed different input to the
// hash.
template <typename T> size_t hashOptional(const std::optional<T> &value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

size_t hashKind(const ParametricShape::Kind &kind, size_t seed) {
    using Kind = ParametricShape::Kind;
    // The case goes in first; it is all that tells ellipse, capsule and ring apart.
    seed = qHashMulti(seed, int(kind.kindCase()));
    if (const auto *rectangle = kind.as<Kind::Rectangle>())
        return qHashMulti(seed, rectangle->cornerRadius, rectangle->continuous);
    if (const auto *line = kind.as<Kind::Line>())
        return PlaneVector::hash(line->to, PlaneVector::hash(line->from, seed));
    if (const auto *chart = kind.as<Kind::Chart>())
        return qHashRange(chart->values.begin(), chart->values.end(), seed);
    if (const auto *arc = kind.as<Kind::Arc>())
        return qHashMulti(seed, arc->start, arc->end);
    if (const auto *path = kind.as<Kind::Path>())
        return qHashMulti(qHashRange(path->points.begin(), path->points.end(), seed), path->closed, path->stroked);
    return seed;
}

size_t hashStroke(const ParametricShape::Stroke &stroke, size_t seed) {
    return hashOptional(stroke.profile, qHashMulti(seed, stroke.width, int(stroke.cap), int(stroke.join)));
}

size_t hashPaints(const ParametricShape::Paints &paints, size_t seed) {
    // The position hashes as its text, as equal positions have equal texts.
    return qHashMulti(hashOptional(paints.stroke, hashOptional(paints.fill, seed)), paints.strokePosition.rawValue());
}

size_t hashEffects(const ParametricShape::Effects &effects, size_t seed) {
    return hashOptional(effects.spread, hashOptional(effects.intensity, hashOptional(effects.layerBlur, seed)));
}

} // namespace

size_t qHash(const ParametricShape &shape, size_t seed) noexcept {
    seed = hashKind(shape.kind, seed);
    seed = qHashMulti(seed, shape.size.width(), shape.size.height());
    seed = hashStroke(shape.stroke, seed);
    // Missing paints and a Paints with nothing set are unequal to operator==, so the flag
    // separates them here too.
    seed = shape.paints ? hashPaints(*shape.paints, qHashMulti(seed, true)) : qHashMulti(seed, false);
    return shape.effects ? hashEffects(*shape.effects, qHashMulti(seed, true)) : qHashMulti(seed, false);
}

// Stores the values as given; callers that need bounded numbers call sanitized() themselves.
ParametricShape::ParametricShape(Kind kind, QSizeF size, Stroke stroke, std::optional<Paints> paints,
                                 std::optional<Effects> effects)
    : kind(std::move(kind)), size(size), stroke(std::move(stroke)), paints(std::move(paints)), effects(effects) {}

bool ParametricShape::operator==(const ParametricShape &other) const {
    // The asset code takes a shape as sane when it equals its sanitized copy. A fuzzy size
    // comparison would let a side slightly out of range pass that test.
    return kind == other.kind && size.width() == other.size.width() && size.height() == other.size.height() &&
           stroke == other.stroke && paints == other.paints && effects == other.effects;
}

bool ParametricShape::Kind::Line::operator==(const Line &other) const {
    return from.x() == other.from.x() && from.y() == other.from.y() && to.x() == other.to.x() && to.y() == other.to.y();
}

ParametricShape ParametricShape::sanitized() const {
    ParametricShape result = *this;
    // Cap and join have no range to enforce and stay as copied.
    result.size = QSizeF(sanitizedSide(size.width()), sanitizedSide(size.height()));
    result.stroke.width = std::isfinite(stroke.width) ? clamped(stroke.width, minimumStrokeWidth, maximumStrokeWidth)
                                                      : fallbackStrokeWidth;
    if (stroke.profile)
        result.stroke.profile = stroke.profile->sanitized();
    result.kind = sanitizedKind(kind);
    // Paints follow the sanitized kind, so a path that became a chart is painted as a chart.
    if (paints)
        result.paints = result.sanitizing(*paints);
    // The effects' own sanitized() returns an optional, so effects without a layer blur vanish
    // here instead of staying as an empty set.
    if (effects)
        result.effects = effects->sanitized();
    return result;
}

// kindCase() casts the variant's index to Case, so the enumerators must keep the order of the
// variant's alternatives or shapes get each other's names.
QString ParametricShape::Kind::caseName(Case kindCase) {
    switch (kindCase) {
    case rectangle:
        return QStringLiteral("rectangle");
    case ellipse:
        return QStringLiteral("ellipse");
    case capsule:
        return QStringLiteral("capsule");
    case line:
        return QStringLiteral("line");
    case chart:
        return QStringLiteral("chart");
    case arc:
        return QStringLiteral("arc");
    case ring:
        return QStringLiteral("ring");
    case path:
        return QStringLiteral("path");
    }
    // Reaching this is undefined behaviour, so a new case needs its own branch above. The return
    // only gives the function a value on paper.
    Q_UNREACHABLE();
    return {};
}

QList<ParametricShape::StrokePosition> ParametricShape::StrokePosition::allCases() {
    return {inside, center, outside};
}

// Compares with each rawValue() exactly, so "Center" or an empty text gives none. A position left
// out of allCases() could be written but not read back.
std::optional<ParametricShape::StrokePosition> ParametricShape::StrokePosition::fromRawValue(QStringView text) {
    for (StrokePosition position : allCases()) {
        if (position.rawValue() == text)
            return position;
    }
    return std::nullopt;
}

QString ParametricShape::StrokePosition::rawValue() const {
    switch (m_value) {
    case inside:
        return QStringLiteral("inside");
    case center:
        return QStringLiteral("center");
    case outside:
        return QStringLiteral("outside");
    }
    Q_UNREACHABLE();
    return {};
}

QList<ParametricShape::Stroke::Cap> ParametricShape::Stroke::Cap::allCases() {
    return {butt, round, square};
}

std::optional<ParametricShape::Stroke::Cap> ParametricShape::Stroke::Cap::fromRawValue(QStringView text) {
    for (Cap cap : allCases()) {
        if (cap.rawValue() == text)
            return cap;
    }
    return std::nullopt;
}

// These texts also go straight into the stroke-linecap attribute of the SVG, so they have to stay
// valid SVG keywords.
QString ParametricShape::Stroke::Cap::rawValue() const {
    switch (m_value) {
    case butt:
        return QStringLiteral("butt");
    case round:
        return QStringLiteral("round");
    case square:
        return QStringLiteral("square");
    }
    Q_UNREACHABLE();
    return {};
}

// Qt's cap constants are not numbered like Value, so a switch maps them where a cast would give
// wrong styles.
Qt::PenCapStyle ParametricShape::Stroke::Cap::penCapStyle() const {
    switch (m_value) {
    case butt:
        return Qt::FlatCap;
    case round:
        return Qt::RoundCap;
    case square:
        return Qt::SquareCap;
    }
    Q_UNREACHABLE();
    return Qt::FlatCap;
}

QList<ParametricShape::Stroke::Join> ParametricShape::Stroke::Join::allCases() {
    return {miter, round, bevel};
}

std::optional<ParametricShape::Stroke::Join> ParametricShape::Stroke::Join::fromRawValue(QStringView text) {
    for (Join join : allCases()) {
        if (join.rawValue() == text)
            return join;
    }
    return std::nullopt;
}

// Doubles as the stroke-linejoin attribute in the SVG, so the texts are bound to SVG's keywords as
// well as to stored shapes.
QString ParametricShape::Stroke::Join::rawValue() const {
    switch (m_value) {
    case miter:
        return QStringLiteral("miter");
    case round:
        return QStringLiteral("round");
    case bevel:
        return QStringLiteral("bevel");
    }
    Q_UNREACHABLE();
    return {};
}

Qt::PenJoinStyle ParametricShape::Stroke::Join::penJoinStyle() const {
    switch (m_value) {
    case miter:
        return Qt::MiterJoin;
    case round:
        return Qt::RoundJoin;
    case bevel:
        return Qt::BevelJoin;
    }
    Q_UNREACHABLE();
    return Qt::MiterJoin;
}

} // namespace vorla
