/*
 * Builds a pen point, works out how its handles are coupled, and carries it to and from JSON,
 * equality and hashing. The constructor either keeps the mirroring it is given or derives one from
 * the handles, and style() reads that stored value rather than measuring the handles again.
 * fromJSON() hands the constructor an explicit mirroring, so a saved point comes back with its
 * coupling as written even where the handles would suggest another. Equality and hashing go over
 * the same five fields and must be changed together.
 */
#include "Shapes/PathPoint.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"
#include "Shapes/GeometryJSONCoding.h"
#include "Shapes/PlaneVector.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// toJSON() writes and fromJSON() reads through these same constants, so they are the saved format:
// if an optional key were renamed, values saved under the old name would read as their defaults.
const QString positionKey = QStringLiteral("position");
const QString handleInKey = QStringLiteral("handleIn");
const QString handleOutKey = QStringLiteral("handleOut");
const QString mirroringKey = QStringLiteral("mirroring");
const QString cornerRadiusKey = QStringLiteral("cornerRadius");

// Handles this close to one line count as aligned, and lengths this close (relative) as equal.
constexpr double alignmentTolerance = 0.001;
constexpr double lengthTolerance = 0.001;

using PlaneVector::exactlyEqual;
using PlaneVector::length;

bool exactlyEqual(const std::optional<QPointF> &a, const std::optional<QPointF> &b) {
    return a.has_value() == b.has_value() && (!a || exactlyEqual(*a, *b));
}

} // namespace

PathPoint::PathPoint(QPointF position, std::optional<QPointF> handleIn, std::optional<QPointF> handleOut,
                     std::optional<Mirroring> mirroring, double cornerRadius)
    : position(position), handleIn(handleIn), handleOut(handleOut), cornerRadius(cornerRadius) {
    // Inference reads the position and handle members, which the initializer list has filled by
    // now.
    this->mirroring = mirroring ? *mirroring : inferredMirroring();
}

PathPoint::Style PathPoint::style() const {
    // Mirroring is ignored without handles, so a corner with a stored coupling is still straight.
    if (!isCurved())
        return Style::straight;
    switch (mirroring) {
    case Mirroring::angleAndLength:
        return Style::mirrorAngleAndLength;
    case Mirroring::angle:
        return Style::mirrorAngle;
    case Mirroring::none:
        break;
    }
    return Style::noMirroring;
}

PathPoint::Mirroring PathPoint::inferredMirroring() const {
    if (!handleIn || !handleOut)
        return Mirroring::none;
    // Both vectors point the way the path runs.
    const QPointF out = *handleOut - position;
    const QPointF in = position - *handleIn;
    const double outLength = length(out);
    const double inLength = length(in);
    const double lengths = outLength * inLength;
    // Catches a handle on its anchor before the division below; the negated test also stops NaN.
    if (!(lengths > 0))
        return Mirroring::none;
    const double sine = std::abs(in.x() * out.y() - out.x() * in.y()) / lengths;
    const double dot = out.x() * in.x() + out.y() * in.y();
    // A sine near zero also fits two handles on the same side of the anchor; the positive dot
    // product rules these out.
    if (!(sine < alignmentTolerance && dot > 0))
        return Mirroring::none;
    // Relative to the longer handle: lengths 10 and 10.009 differ by less than 0.010009 and count
    // as equal, while 10 and 10.02 give only angle.
    if (std::abs(outLength - inLength) <= lengthTolerance * std::max(outLength, inLength))
        return Mirroring::angleAndLength;
    return Mirroring::angle;
}

PathPoint PathPoint::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    const QPointF position = reader.decodeRequired<QPointF>(positionKey);
    const std::optional<QPointF> handleIn = reader.decodeIfPresent<QPointF>(handleInKey);
    const std::optional<QPointF> handleOut = reader.decodeIfPresent<QPointF>(handleOutKey);
    Mirroring mirroring = Mirroring::none;
    if (const auto text = reader.decodeIfPresent<QString>(mirroringKey)) {
        const auto known = mirroringFromRawValue(*text);
        if (!known)
            throw DecodingError::dataCorrupted(
                QStringLiteral("Cannot initialize Mirroring from invalid String value %1").arg(*text));
        mirroring = *known;
    }
    const double cornerRadius = reader.decodeIfPresent<double>(cornerRadiusKey).value_or(0);
    return PathPoint(position, handleIn, handleOut, mirroring, cornerRadius);
}

JSONValue PathPoint::toJSON() const {
    ObjectWriter writer;
    writer.encode(position, positionKey);
    if (handleIn)
        writer.encode(*handleIn, handleInKey);
    if (handleOut)
        writer.encode(*handleOut, handleOutKey);
    if (mirroring != Mirroring::none)
        writer.encode(rawValue(mirroring), mirroringKey);
    // A negative or NaN radius is left out as well and reads back as 0.
    if (cornerRadius > 0)
        writer.encode(cornerRadius, cornerRadiusKey);
    return writer.result();
}

QString PathPoint::rawValue(Mirroring mirroring) {
    switch (mirroring) {
    case Mirroring::angle:
        return QStringLiteral("angle");
    case Mirroring::angleAndLength:
        return QStringLiteral("angleAndLength");
    case Mirroring::none:
        break;
    }
    return QStringLiteral("none");
}

// Searches by rawValue(), so the match is exact and case-sensitive; a new enumerator must be added
// to this list to be readable.
std::optional<PathPoint::Mirroring> PathPoint::mirroringFromRawValue(QStringView text) {
    for (const Mirroring mirroring : {Mirroring::none, Mirroring::angle, Mirroring::angleAndLength}) {
        if (text == rawValue(mirroring))
            return mirroring;
    }
    return std::nullopt;
}

QList<PathPoint::Style> PathPoint::allStyles() {
    return {Style::straight, Style::mirrorAngleAndLength, Style::mirrorAngle, Style::noMirroring};
}

bool operator==(const PathPoint &a, const PathPoint &b) {
    return exactlyEqual(a.position, b.position) && exactlyEqual(a.handleIn, b.handleIn) &&
           exactlyEqual(a.handleOut, b.handleOut) && a.mirroring == b.mirroring && a.cornerRadius == b.cornerRadius;
}

size_t qHash(const PathPoint &point, size_t seed) noexcept {
    seed = PlaneVector::hash(point.position, seed);
    // Hashing the presence flag keeps a lone handleIn apart from a lone handleOut at the same
    // place.
    seed = qHashMulti(seed, point.handleIn.has_value());
    if (point.handleIn)
        seed = PlaneVector::hash(*point.handleIn, seed);
    seed = qHashMulti(seed, point.handleOut.has_value());
    if (point.handleOut)
        seed = PlaneVector::hash(*point.handleOut, seed);
    return qHashMulti(seed, int(point.mirroring), point.cornerRadius);
}

} // namespace vorla
