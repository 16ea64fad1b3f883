#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// Which picture the canvas backdrop shows: one shipped with the renderer tool or one the user added. Stored as
// its text form ("builtIn:" or "custom:" followed by the file name); equality and hashing follow that text.
class Wallpaper {
public:
    enum class Kind { builtIn, custom };

    static Wallpaper builtIn(const QString &name) { return Wallpaper(Kind::builtIn, name); }
    static Wallpaper custom(const QString &name) { return Wallpaper(Kind::custom, name); }
    // The built-in picture chosen when nothing else is: "6 - sine-gray.jpeg".
    static Wallpaper standard();

    Kind kind() const { return m_kind; }
    bool isBuiltIn() const { return m_kind == Kind::builtIn; }
    bool isCustom() const { return m_kind == Kind::custom; }
    // A file name without a folder part (not checked here: see isPlainFileName).
    const QString &name() const { return m_name; }

    QString rawValue() const;
    // Splits at the first colon that ends a non-empty piece (leading colons are ignored, later ones belong to
    // the name); the prefix must be exactly "builtIn" or "custom" and the name a plain file name.
    static std::optional<Wallpaper> fromRawValue(QStringView text);

    // Not empty, not starting with ".", and free of NUL, "/" and "\": a name that cannot leave its folder.
    static bool isPlainFileName(QStringView name);

    friend bool operator==(const Wallpaper &, const Wallpaper &) = default;

private:
    Wallpaper(Kind kind, const QString &name) : m_kind(kind), m_name(name) {}

    Kind m_kind;
    QString m_name;
};

inline size_t qHash(const Wallpaper &wallpaper, size_t seed = 0) noexcept {
    return qHash(wallpaper.rawValue(), seed);
}

} // namespace vorla
