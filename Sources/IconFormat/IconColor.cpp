/*
 * Parses, checks, writes and converts the colours of icon documents. The parsing and number
 * factories both end in the private constructor, which runs isValid, so no colour with a bad
 * component list comes into being. Parsed colours carry their source text along, and text()
 * prefers it to formatting the numbers. Drawing and picking go through PlatformColor, where a
 * value may be refused with nullopt instead of an exception.
 */
#include "IconFormat/IconColor.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/IconFormatError.h"
#include "IconFormat/JSONCoding.h"
#include "Platform/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

QString componentListText(const QList<double> &components) {
    QStringList texts;
    for (double component : components)
        texts.append(NumberText::shortestWithPoint(component));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// For a space without a fixed count, such as an `other` one, a single finite component is enough;
// an empty list fails.
bool isValid(const ColorSpace &space, const QList<double> &components) {
    for (double component : components) {
        if (!std::isfinite(component))
            return false;
    }
    if (const auto count = space.componentCount())
        return components.size() == *count;
    return !components.isEmpty();
}

} // namespace

IconColor::IconColor(const ColorSpace &space, const QList<double> &components, const std::optional<QString> &sourceText)
    : m_space(space), m_components(components), m_sourceText(sourceText) {
    // A parsed colour reports its text as it was read; one made from numbers reports the space and
    // a bracketed list.
    if (!isValid(space, components))
        throw IconFormatError::malformedColor(
            sourceText ? *sourceText : space.rawValue() + QLatin1Char(':') + componentListText(components));
}

IconColor IconColor::fromSpace(const ColorSpace &space, const QList<double> &components) {
    return IconColor(space, components, std::nullopt);
}

IconColor IconColor::fromParsing(const QString &text) {
    const auto malformed = [&] { return IconFormatError::malformedColor(text); };
    // Leading colons are skipped, so ":gray:1,1" gives the space "gray"; the kept text still has
    // its first colon.
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(':'))
        ++start;
    const qsizetype colon = text.indexOf(QLatin1Char(':'), start);
    // Something must follow the colon: "gray:" fails here.
    if (colon < 0 || colon + 1 >= text.size())
        throw malformed();
    const QStringView spaceText = QStringView(text).sliced(start, colon - start);
    const QStringView componentsText = QStringView(text).sliced(colon + 1);
    QList<double> components;
    // The split keeps empty pieces, so "1,,1" hands parseDouble an empty one.
    for (QStringView piece : componentsText.split(QLatin1Char(','))) {
        const std::optional<double> number = NumberText::parseDouble(piece);
        if (!number || !std::isfinite(*number))
            throw malformed();
        components.append(*number);
    }
    // The count is not checked here; the constructor throws when it does not suit the space.
    return IconColor(ColorSpace(spaceText.toString()), components, text);
}

IconColor IconColor::white() {
    return fromSpace(ColorSpace::Kind::sRGB, {1, 1, 1, 1});
}

IconColor IconColor::black() {
    return fromSpace(ColorSpace::Kind::sRGB, {0, 0, 0, 1});
}

QString IconColor::text() const {
    if (m_sourceText)
        return *m_sourceText;
    // Five decimals round the value: 0.123456 is written as 0.12346.
    QStringList texts;
    for (double component : m_components)
        texts.append(NumberText::fixed(component, 5));
    return m_space.rawValue() + QLatin1Char(':') + texts.join(QLatin1Char(','));
}

std::optional<PlatformColor> IconColor::platformColor() const {
    // Other tools write plain greys as "gray:<grey>,<alpha>". A plain grey has no extended range: it draws as the
    // extended grey of its values held to 0...1.
    if (m_space.rawValue() == QLatin1String("gray")) {
        // Clamps a copy, so {1.2, 0.5} draws as {1, 0.5} while the colour itself, and what it
        // saves, stays 1.2.
        QList<double> clamped = m_components;
        for (double &component : clamped)
            component = std::clamp(component, 0.0, 1.0);
        return PlatformColor::make(PlatformColor::Space::extendedGray, clamped);
    }
    const PlatformColor::Space space = [this] {
        switch (m_space.kind()) {
        case ColorSpace::Kind::displayP3:
            return PlatformColor::Space::displayP3;
        case ColorSpace::Kind::extendedSRGB:
            return PlatformColor::Space::extendedSRGB;
        case ColorSpace::Kind::extendedGray:
            return PlatformColor::Space::extendedGray;
        case ColorSpace::Kind::sRGB:
        case ColorSpace::Kind::other:
            break;
        }
        return PlatformColor::Space::sRGB;
    }();
    return PlatformColor::make(space, m_components);
}

std::optional<IconColor> IconColor::fromPlatformColor(const PlatformColor &color) {
    static constexpr double tolerance = 0.0001;
    // Checks before calling fromSpace, which would throw; a non-finite conversion result becomes
    // nullopt.
    const auto made = [](ColorSpace::Kind space, const QList<double> &components) -> std::optional<IconColor> {
        if (!isValid(space, components))
            return std::nullopt;
        return fromSpace(space, components);
    };
    // The range test below relies on values outside 0...1, so other colours are converted to the
    // extended form of Display P3.
    const PlatformColor p3 = color.space() == PlatformColor::Space::displayP3
                                 ? color
                                 : color.converted(PlatformColor::Space::extendedDisplayP3);
    QList<double> components = p3.components();
    // 1.00005 passes and is clamped to 1; 1.001 does not. NaN fails both comparisons and so moves
    // on to the sRGB branch.
    const bool fitsP3 = std::ranges::all_of(
        components, [](double component) { return component >= -tolerance && component <= 1 + tolerance; });
    if (fitsP3) {
        for (double &component : components)
            component = std::clamp(component, 0.0, 1.0);
        return made(ColorSpace::Kind::displayP3, components);
    }
    // Starts again from the given colour, not from its P3 form. This test has no tolerance:
    // 1.00005 makes the colour extended sRGB.
    components = color.converted(PlatformColor::Space::extendedSRGB).components();
    const bool fitsSRGB =
        std::ranges::all_of(components, [](double component) { return component >= 0 && component <= 1; });
    return made(fitsSRGB ? ColorSpace::Kind::sRGB : ColorSpace::Kind::extendedSRGB, components);
}

IconColor IconColor::fromJSON(const JSONValue &value) {
    const QString text = JSONCoding<QString>::decode(value);
    // Rethrown as DecodingError, the type IconDocument::fromJsonData catches and turns into
    // malformedDocument.
    try {
        return fromParsing(text);
    } catch (const IconFormatError &) {
        throw DecodingError::dataCorrupted(QStringLiteral("Malformed color ") + text);
    }
}

// Qt hashes 0 and -0 alike, which this needs because equality treats them as equal.
size_t qHash(const IconColor &color, size_t seed) noexcept {
    seed = qHashMulti(seed, color.space(), color.components().size());
    for (double component : color.components())
        seed = qHashMulti(seed, component);
    return seed;
}

} // namespace vorla
