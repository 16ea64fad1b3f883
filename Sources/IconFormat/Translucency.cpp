/*
 * Reads and writes a closed JSON object with two required members and hashes both. The key check
 * runs last, once the decodes have marked their keys, so a missing member is reported before an
 * unexpected one.
 */
#include "IconFormat/Translucency.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

namespace vorla {

Translucency Translucency::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    Translucency translucency{reader.decodeRequired<bool>(QStringLiteral("enabled")),
                              reader.decodeRequired<double>(QStringLiteral("value"))};
    reader.requireNoUnknownKeys();
    return translucency;
}

JSONValue Translucency::toJSON() const {
    ObjectWriter writer;
    writer.encode(enabled, QStringLiteral("enabled"));
    writer.encode(value, QStringLiteral("value"));
    return writer.result();
}

size_t qHash(const Translucency &translucency, size_t seed) noexcept {
    return qHashMulti(seed, translucency.enabled, translucency.value);
}

} // namespace vorla
