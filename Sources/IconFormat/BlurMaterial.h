#pragma once

#include "IconFormat/JSONValue.h"

#include <optional>

namespace vorla {

// A group's blur material: an amount, or off. JSON: a number, or null for off; so null is a value here, and
// only an absent key leaves the material unset.
class BlurMaterial {
public:
    static BlurMaterial amount(double value) { return BlurMaterial(value); }
    static BlurMaterial off() { return BlurMaterial(std::nullopt); }

    bool isOff() const { return !m_amount; }
    // The amount; nothing when off.
    std::optional<double> amountValue() const { return m_amount; }

    static BlurMaterial fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const BlurMaterial &, const BlurMaterial &) = default;

private:
    explicit BlurMaterial(std::optional<double> amount) : m_amount(amount) {}

    std::optional<double> m_amount;
};

size_t qHash(const BlurMaterial &material, size_t seed = 0) noexcept;

} // namespace vorla
