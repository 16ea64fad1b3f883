#pragma once

#include "IconFormat/Appearance.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vorla {

// One of the six looks of an icon. The raw texts are external: they are the renderer's "--rendition"
// argument, part of exported file names and stored in the export choices.
class Rendition {
public:
    // `default_` because `default` is a keyword.
    enum Case { default_, dark, clearLight, clearDark, tintedLight, tintedDark };

    constexpr Rendition(Case value) : m_case(value) {}

    // Exactly one of the six raw texts (case-sensitive, whole text); anything else gives none.
    static std::optional<Rendition> fromRawValue(QStringView text);
    // Default, dark, clear light, clear dark, tinted light, tinted dark: the order every list follows.
    static const std::array<Rendition, 6> &allCases();

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    // The name shown to the user.
    QString title() const;
    // The appearance shown and edited: the four clear and tinted renditions share the tinted one.
    Appearance appearance() const;
    // Only these two carry a tint to the renderer.
    constexpr bool isTinted() const { return m_case == tintedLight || m_case == tintedDark; }

    friend constexpr bool operator==(const Rendition &, const Rendition &) = default;

private:
    Case m_case;
};

inline size_t qHash(const Rendition &rendition, size_t seed = 0) noexcept {
    return ::qHash(int(rendition.value()), seed);
}

} // namespace vorla
