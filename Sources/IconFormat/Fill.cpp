/*
 * Converts fills and their gradient geometry to and from JSON, and hashes them. Each fromJSON asks
 * an ObjectReader for the keys it knows and then has it reject the rest, so the check must follow
 * the last read. A fill nests the same scheme: its orientation reads two points, each closed in
 * the same way. Writing mirrors this with an ObjectWriter, except that an empty fill is a bare
 * string.
 */
#include "IconFormat/Fill.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

namespace vorla {

namespace {

// Shared by reading and writing, so the two cannot drift apart.
const QString solidKey = QStringLiteral("solid");
const QString automaticGradientKey = QStringLiteral("automatic-gradient");
const QString linearGradientKey = QStringLiteral("linear-gradient");
const QString orientationKey = QStringLiteral("orientation");

} // namespace

GradientPoint GradientPoint::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    // Braces evaluate left to right, so x is read before y, and a failure in x is the one reported
    // when both are bad.
    GradientPoint point{reader.decodeRequired<double>(QStringLiteral("x")),
                        reader.decodeRequired<double>(QStringLiteral("y"))};
    reader.requireNoUnknownKeys();
    return point;
}

JSONValue GradientPoint::toJSON() const {
    ObjectWriter writer;
    writer.encode(x, QStringLiteral("x"));
    writer.encode(y, QStringLiteral("y"));
    return writer.result();
}

GradientOrientation GradientOrientation::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    GradientOrientation orientation{reader.decodeRequired<GradientPoint>(QStringLiteral("start")),
                                    reader.decodeRequired<GradientPoint>(QStringLiteral("stop"))};
    reader.requireNoUnknownKeys();
    return orientation;
}

JSONValue GradientOrientation::toJSON() const {
    ObjectWriter writer;
    writer.encode(start, QStringLiteral("start"));
    writer.encode(stop, QStringLiteral("stop"));
    return writer.result();
}

// The case keys are tried in a fixed order and every key left unread fails the fill, so an object with two
// case keys, or an orientation beside "solid", is rejected as a whole.
Fill Fill::fromJSON(const JSONValue &value) {
    // A string is settled before any object reading; "none" must match exactly, so "None" is an
    // error.
    if (const QString *text = value.stringValue()) {
        if (*text == QLatin1String("none"))
            return noFill();
        throw DecodingError::dataCorrupted(QStringLiteral("Unknown fill ") + *text);
    }
    ObjectReader reader(value);
    // The lambda lets each case return early while the unknown key check below still runs for all
    // of them.
    const Fill fill = [&] {
        if (const auto color = reader.decode<IconColor>(solidKey))
            return solid(*color);
        if (const auto color = reader.decode<IconColor>(automaticGradientKey))
            return automaticGradient(*color, reader.decode<GradientOrientation>(orientationKey));
        // Required, being the last case left: an object with no case key fails here, as lacking
        // "linear-gradient". An empty colour list is accepted as a gradient without colours.
        const auto colors = reader.decodeRequired<QList<IconColor>>(linearGradientKey);
        return linearGradient(colors, reader.decode<GradientOrientation>(orientationKey));
    }();
    reader.requireNoUnknownKeys();
    return fill;
}

JSONValue Fill::toJSON() const {
    ObjectWriter writer;
    switch (m_kind) {
    case Kind::noFill:
        return JSONValue("none");
    case Kind::solid:
        // first() needs a colour to be there; the solid and automaticGradient factories always
        // store exactly one.
        writer.encode(m_colors.first(), solidKey);
        break;
    case Kind::automaticGradient:
        writer.encode(m_colors.first(), automaticGradientKey);
        break;
    case Kind::linearGradient:
        writer.encode(m_colors, linearGradientKey);
        break;
    }
    // Reached by solid fills too, whose orientation is always absent; this relies on the writer
    // leaving out an empty optional.
    writer.encode(m_orientation, orientationKey);
    return writer.result();
}

size_t qHash(const GradientPoint &point, size_t seed) noexcept {
    return qHashMulti(seed, point.x, point.y);
}

size_t qHash(const GradientOrientation &orientation, size_t seed) noexcept {
    return qHashMulti(seed, orientation.start, orientation.stop);
}

size_t qHash(const Fill &fill, size_t seed) noexcept {
    // The kind goes in first, so a solid and an automatic gradient of the same colour hash
    // differently.
    seed = qHashMulti(seed, int(fill.kind()));
    // Only this kind has a list of varying length, so its count is mixed in ahead of the colours.
    if (fill.kind() == Fill::Kind::linearGradient)
        seed = qHashMulti(seed, fill.colors().size());
    for (const IconColor &color : fill.colors())
        seed = qHashMulti(seed, color);
    if (fill.kind() == Fill::Kind::automaticGradient || fill.kind() == Fill::Kind::linearGradient) {
        // The flag separates an absent orientation from a present one, matching operator==, which
        // tells them apart as well.
        seed = qHashMulti(seed, fill.orientation().has_value());
        if (fill.orientation())
            seed = qHashMulti(seed, *fill.orientation());
    }
    return seed;
}

} // namespace vorla
