/*
 * Converts a reference to and from its travelling JSON form and compares two references exactly.
 * The frame goes through a small pair type, so it nests as two arrays of two numbers, and a wrong
 * count at either level throws just as a missing key does. Reading and writing must stay mirror
 * images: a key or an order changed on one side alone breaks the round trip.
 */
#include "Editor/Reference.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

namespace vorla {

namespace {

struct NumberPair {
    double first;
    double second;

    static NumberPair fromJSON(const JSONValue &json) {
        const auto numbers = JSONCoding<QList<double>>::decode(json);
        if (numbers.size() != 2)
            throw DecodingError::dataCorrupted(QStringLiteral("Expected exactly two numbers"));
        return {numbers[0], numbers[1]};
    }
    JSONValue toJSON() const { return JSONCoding<QList<double>>::encode({first, second}); }
};

} // namespace

Reference Reference::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    Reference reference;
    reference.name = reader.decodeRequired<QString>(QStringLiteral("name"));
    reference.image = reader.decodeRequired<QString>(QStringLiteral("image"));
    const auto frame = reader.decodeRequired<QList<NumberPair>>(QStringLiteral("frame"));
    if (frame.size() != 2)
        throw DecodingError::dataCorrupted(QStringLiteral("Expected an origin and a size"));
    // [[10, 20], [30, 40]] becomes x 10, y 20, width 30, height 40.
    reference.frame = QRectF(frame[0].first, frame[0].second, frame[1].first, frame[1].second);
    reference.opacity = reader.decodeRequired<double>(QStringLiteral("opacity"));
    reference.isHidden = reader.decodeRequired<bool>(QStringLiteral("isHidden"));
    reference.isLocked = reader.decodeRequired<bool>(QStringLiteral("isLocked"));
    return reference;
}

JSONValue Reference::toJSON() const {
    ObjectWriter writer;
    writer.encode(name, QStringLiteral("name"));
    writer.encode(image, QStringLiteral("image"));
    // The frame goes out as it stands, without normalizing, so a negative width or height survives
    // the round trip.
    writer.encode(QList<NumberPair>{{frame.x(), frame.y()}, {frame.width(), frame.height()}}, QStringLiteral("frame"));
    writer.encode(opacity, QStringLiteral("opacity"));
    writer.encode(isHidden, QStringLiteral("isHidden"));
    writer.encode(isLocked, QStringLiteral("isLocked"));
    return writer.result();
}

// NaN in a frame or in the opacity makes a reference unequal even to itself.
bool operator==(const Reference &a, const Reference &b) {
    return a.name == b.name && a.image == b.image && a.frame.x() == b.frame.x() && a.frame.y() == b.frame.y() &&
           a.frame.width() == b.frame.width() && a.frame.height() == b.frame.height() && a.opacity == b.opacity &&
           a.isHidden == b.isHidden && a.isLocked == b.isLocked;
}

} // namespace vorla
