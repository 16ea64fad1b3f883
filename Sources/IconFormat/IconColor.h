#pragma once

#include "IconFormat/ColorSpace.h"
#include "IconFormat/JSONValue.h"
#include "Platform/PlatformColor.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace vorla {

// A colour of "icon.json" and of shape descriptions, written as a text such as
// "display-p3:1.00000,0.50000,0.00000,1.00000".
//
// Invariants: every component is finite; a named space has exactly its component count, an `other` space at
// least one component. A colour parsed from a text keeps that text and writes it back unchanged; a colour made
// from numbers writes five decimals per component. The kept text takes no part in equality or hashing.
class IconColor {
public:
    // Throw IconFormatError::malformedColor.
    static IconColor fromSpace(const ColorSpace &space, const QList<double> &components);
    static IconColor fromParsing(const QString &text);

    static IconColor white();
    static IconColor black();

    const ColorSpace &space() const { return m_space; }
    const QList<double> &components() const { return m_components; }

    // The kept text, or the space's text, a colon and each component as "%.5f" joined by commas.
    QString text() const;

    // JSON: a string holding the text; an unreadable text fails with "Malformed color <text>".
    static IconColor fromJSON(const JSONValue &value);
    JSONValue toJSON() const { return JSONValue(text()); }

    // The colour for drawing: the space of the same name (sRGB for `other` spaces), or none when the
    // number of components does not suit it; so an `other` colour draws only with four sRGB components.
    std::optional<PlatformColor> platformColor() const;

    // A picked colour: Display P3 when it fits Display P3 within 0.0001 (then clamped), else sRGB when it fits
    // 0...1, else extended sRGB with its values kept. None when that gives a component that is not finite.
    static std::optional<IconColor> fromPlatformColor(const PlatformColor &color);

    friend bool operator==(const IconColor &a, const IconColor &b) {
        // Element by element with ==, so that 0 equals -0 (QList compares plain numbers bytewise).
        return a.m_space == b.m_space && std::ranges::equal(a.m_components, b.m_components);
    }

private:
    IconColor(const ColorSpace &space, const QList<double> &components, const std::optional<QString> &sourceText);

    ColorSpace m_space;
    QList<double> m_components;
    std::optional<QString> m_sourceText;
};

size_t qHash(const IconColor &color, size_t seed = 0) noexcept;

} // namespace vorla
