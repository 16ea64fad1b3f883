#pragma once

#include "IconFormat/JSONCoding.h"
#include "IconFormat/JSONValue.h"

#include <QHashFunctions>
#include <QString>

#include <iterator>

namespace vorla {

// An enumeration whose JSON form is a text and which keeps any text it does not know as the case `other`,
// so that values written by newer tools survive a round trip. Values compare and hash by their text.
//
// Cases supplies `enum class Kind { ..., other }` with `other` last, and `names`, the texts of the cases
// before `other` in order. Derived is the enumeration type itself.
template <typename Derived, typename Cases> class TextEnumeration {
public:
    using Kind = typename Cases::Kind;

    // A named case; `Kind::other` gives `other` with the empty text.
    TextEnumeration(Kind kind) : m_kind(kind), m_raw(nameOf(kind)) {}

    // Never fails: the names give their cases (exact, case-sensitive); any other text gives `other`.
    explicit TextEnumeration(const QString &rawValue) : m_kind(kindOf(rawValue)), m_raw(rawValue) {}

    Kind kind() const { return m_kind; }
    const QString &rawValue() const { return m_raw; }

    static Derived fromJSON(const JSONValue &value) { return Derived(JSONCoding<QString>::decode(value)); }
    JSONValue toJSON() const { return JSONValue(m_raw); }

    friend bool operator==(const Derived &a, const Derived &b) { return a.rawValue() == b.rawValue(); }
    friend size_t qHash(const Derived &value, size_t seed = 0) noexcept { return qHashMulti(seed, value.rawValue()); }

private:
    static constexpr int namedCount = int(std::size(Cases::names));
    static_assert(namedCount == int(Kind::other));

    static QString nameOf(Kind kind) {
        return int(kind) < namedCount ? QString::fromLatin1(Cases::names[int(kind)]) : QString();
    }

    static Kind kindOf(const QString &text) {
        for (int index = 0; index < namedCount; ++index) {
            if (text == QLatin1String(Cases::names[index]))
                return Kind(index);
        }
        return Kind::other;
    }

    Kind m_kind;
    QString m_raw;
};

} // namespace vorla
