/*
 * Reads, writes and hashes a group through its ModelFields table, so a new property belongs there.
 */
#include "IconFormat/IconGroup.h"

namespace vorla {

IconGroup IconGroup::fromJSON(const JSONValue &value) {
    return readModelFields<IconGroup>(value);
}

JSONValue IconGroup::toJSON() const {
    return writeModelFields(*this);
}

size_t qHash(const IconGroup &group, size_t seed) noexcept {
    return hashModelFields(group, seed);
}

} // namespace vorla
