/*
 * Reads, writes and hashes a shadow as a closed object of two required members. An unfamiliar kind
 * text is still accepted and kept as `other`, whereas an unfamiliar key makes reading fail.
 */
#include "IconFormat/Shadow.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

namespace vorla {

Shadow Shadow::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    Shadow shadow{reader.decodeRequired<ShadowKind>(QStringLiteral("kind")),
                  reader.decodeRequired<double>(QStringLiteral("opacity"))};
    reader.requireNoUnknownKeys();
    return shadow;
}

JSONValue Shadow::toJSON() const {
    ObjectWriter writer;
    writer.encode(kind, QStringLiteral("kind"));
    writer.encode(opacity, QStringLiteral("opacity"));
    return writer.result();
}

size_t qHash(const Shadow &shadow, size_t seed) noexcept {
    return qHashMulti(seed, shadow.kind, shadow.opacity);
}

} // namespace vorla
