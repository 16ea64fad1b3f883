/*
 * Converts a closed three-member JSON object to and from its struct, and hashes the same three
 * members that equality compares. Reading fails on a missing, unreadable or extra key, so no raw
 * members need carrying along for writing.
 */
#include "IconFormat/Refractivity.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

namespace vorla {

Refractivity Refractivity::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    Refractivity refractivity{reader.decodeRequired<bool>(QStringLiteral("enabled")),
                              reader.decodeRequired<double>(QStringLiteral("depth")),
                              reader.decodeRequired<double>(QStringLiteral("strength"))};
    // Comes after the three decodes, because each one marks its key as understood.
    reader.requireNoUnknownKeys();
    return refractivity;
}

JSONValue Refractivity::toJSON() const {
    ObjectWriter writer;
    writer.encode(enabled, QStringLiteral("enabled"));
    writer.encode(depth, QStringLiteral("depth"));
    writer.encode(strength, QStringLiteral("strength"));
    return writer.result();
}

size_t qHash(const Refractivity &refractivity, size_t seed) noexcept {
    return qHashMulti(seed, refractivity.enabled, refractivity.depth, refractivity.strength);
}

} // namespace vorla
