/*
 * Converts a blur material to and from JSON and hashes it, keeping off (null) distinct from an
 * amount of 0.
 */
#include "IconFormat/BlurMaterial.h"

#include "IconFormat/JSONCoding.h"

#include <QHashFunctions>

namespace vorla {

BlurMaterial BlurMaterial::fromJSON(const JSONValue &value) {
    if (value.isNull())
        return off();
    return amount(JSONCoding<double>::decode(value));
}

JSONValue BlurMaterial::toJSON() const {
    return m_amount ? JSONValue(*m_amount) : JSONValue();
}

size_t qHash(const BlurMaterial &material, size_t seed) noexcept {
    // The leading 0 or 1 tells off from an amount.
    return material.isOff() ? qHashMulti(seed, 0) : qHashMulti(seed, 1, *material.amountValue());
}

} // namespace vorla
