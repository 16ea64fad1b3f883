/*
 * Turns a wallpaper choice into its stored text and back, refusing text with an unknown prefix or
 * a name that is not a plain file name.
 */
#include "App/Previews/Wallpaper.h"

#include <algorithm>

namespace vorla {
namespace {

const QString builtInPrefix = QStringLiteral("builtIn");
const QString customPrefix = QStringLiteral("custom");

} // namespace

Wallpaper Wallpaper::standard() {
    return builtIn(QStringLiteral("6 - sine-gray.jpeg"));
}

QString Wallpaper::rawValue() const {
    return (m_kind == Kind::builtIn ? builtInPrefix : customPrefix) + QLatin1Char(':') + m_name;
}

std::optional<Wallpaper> Wallpaper::fromRawValue(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(':'))
        ++start;
    // The search starts after the leading colons: "::custom:a:b.png" has start 2 and colon 8, so
    // the prefix is "custom" and the name "a:b.png".
    const qsizetype colon = text.indexOf(QLatin1Char(':'), start);
    if (colon < 0)
        return std::nullopt;
    const QStringView prefix = text.mid(start, colon - start);
    const QStringView name = text.mid(colon + 1);
    if (!isPlainFileName(name))
        return std::nullopt;
    if (prefix == builtInPrefix)
        return builtIn(name.toString());
    if (prefix == customPrefix)
        return custom(name.toString());
    return std::nullopt;
}

bool Wallpaper::isPlainFileName(QStringView name) {
    // The empty test must come first, since front() needs a character. Refusing a leading dot also
    // rules out "." and "..".
    if (name.isEmpty() || name.front() == QLatin1Char('.'))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QChar(u'\0') || c == QLatin1Char('/') || c == QLatin1Char('\\');
    });
}

} // namespace vorla
