/*
 * Maps each rendition to its raw text, title and appearance. The enumerator's value indexes the
 * name table, which serves both reading and writing of raw texts.
 */
#include "Rendering/Rendition.h"

namespace vorla {

namespace {

struct Names {
    const char *raw;
    const char *title;
};

// Rows must follow the order of Rendition::Case: clearDark is 3 and so reads the fourth row. A new
// case needs its row at the same position.
constexpr Names names[] = {
    {"Default", "Default"},          {"Dark", "Dark"},
    {"ClearLight", "Clear Light"},   {"ClearDark", "Clear Dark"},
    {"TintedLight", "Tinted Light"}, {"TintedDark", "Tinted Dark"},
};

} // namespace

std::optional<Rendition> Rendition::fromRawValue(QStringView text) {
    for (const Rendition rendition : allCases()) {
        if (text == QLatin1String(names[rendition.value()].raw))
            return rendition;
    }
    return std::nullopt;
}

const std::array<Rendition, 6> &Rendition::allCases() {
    // Static, because callers receive a reference to it.
    static constexpr std::array<Rendition, 6> cases = {default_, dark, clearLight, clearDark, tintedLight, tintedDark};
    return cases;
}

QString Rendition::rawValue() const {
    return QString::fromLatin1(names[m_case].raw);
}

QString Rendition::title() const {
    return QString::fromLatin1(names[m_case].title);
}

Appearance Rendition::appearance() const {
    switch (m_case) {
    case default_:
        return Appearance::Kind::light;
    case dark:
        return Appearance::Kind::dark;
    default:
        return Appearance::Kind::tinted;
    }
}

} // namespace vorla
