/*
 * Converts placements to and from JSON and hashes them. Reading is strict at both levels: the
 * object may hold no further keys, and its translation must be an array of exactly two numbers.
 */
#include "IconFormat/Position.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

namespace vorla {

Translation Translation::fromJSON(const JSONValue &value) {
    const JSONValue::Array *array = value.arrayValue();
    if (!array)
        throw DecodingError::typeMismatch(QStringLiteral("Array"), value);
    // Checks the length before each access, so [5] gives x = 5 and then fails with valueNotFound
    // at index 1.
    auto number = [array](qsizetype index) {
        if (index >= array->size())
            throw DecodingError(DecodingError::Case::valueNotFound,
                                QStringLiteral("Unkeyed container is at end: expected two numbers."));
        return JSONCoding<double>::decode(array->at(index));
    };
    const double x = number(0);
    const double y = number(1);
    // Runs after both reads: [1, 2, 3] is rejected here, while an unreadable first element is
    // reported before any wrong length.
    if (array->size() > 2)
        throw DecodingError::dataCorrupted(QStringLiteral("Expected exactly two numbers"));
    return Translation{x, y};
}

JSONValue Translation::toJSON() const {
    return JSONValue(JSONValue::Array{JSONValue(x), JSONValue(y)});
}

Position Position::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    // Braced initializers run left to right, so a missing scale is reported before a missing
    // translation.
    Position position{reader.decodeRequired<double>(QStringLiteral("scale")),
                      reader.decodeRequired<Translation>(QStringLiteral("translation-in-points"))};
    reader.requireNoUnknownKeys();
    return position;
}

JSONValue Position::toJSON() const {
    ObjectWriter writer;
    writer.encode(scale, QStringLiteral("scale"));
    writer.encode(translation, QStringLiteral("translation-in-points"));
    return writer.result();
}

size_t qHash(const Translation &translation, size_t seed) noexcept {
    return qHashMulti(seed, translation.x, translation.y);
}

size_t qHash(const Position &position, size_t seed) noexcept {
    return qHashMulti(seed, position.scale, position.translation);
}

} // namespace vorla
