#pragma once

#include "IconFormat/JSONValue.h"

#include <QString>

namespace vorla {

// A group's specular highlight. JSON: false, true, "inside", "outside", or any other text kept as `other`.
class Specular {
public:
    enum class Kind { off, on, inside, outside, other };

    Specular(Kind kind) : m_kind(kind) {}
    static Specular other(const QString &text) { return Specular(Kind::other, text); }

    Kind kind() const { return m_kind; }
    // The text of an `other` value; empty for the other cases.
    const QString &otherText() const { return m_other; }

    static Specular fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const Specular &, const Specular &) = default;

private:
    Specular(Kind kind, const QString &text) : m_kind(kind), m_other(text) {}

    Kind m_kind;
    QString m_other;
};

size_t qHash(const Specular &specular, size_t seed = 0) noexcept;

} // namespace vorla
