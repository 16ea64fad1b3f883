/*
 * Reads, writes and hashes a layer by its ModelFields table, which holds the keys and defaults.
 */
#include "IconFormat/IconLayer.h"

namespace vorla {

IconLayer IconLayer::fromJSON(const JSONValue &value) {
    return readModelFields<IconLayer>(value);
}

JSONValue IconLayer::toJSON() const {
    return writeModelFields(*this);
}

size_t qHash(const IconLayer &layer, size_t seed) noexcept {
    return hashModelFields(layer, seed);
}

} // namespace vorla
