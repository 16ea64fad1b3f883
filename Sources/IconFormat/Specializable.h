#pragma once

#include "IconFormat/Appearance.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

#include <QHashFunctions>
#include <QList>

#include <optional>
#include <variant>

namespace vorla {

// One per-appearance entry. An absent appearance makes the entry apply to every appearance without an entry
// of its own. Open JSON object: "appearance" (when present), "value", and the entry's unknown keys.
template <typename T> struct Specialization {
    std::optional<Appearance> appearance;
    T value;
    JSONValue::Object unknown;

    static Specialization fromJSON(const JSONValue &json) {
        ObjectReader reader(json);
        auto appearance = reader.decode<Appearance>(QStringLiteral("appearance"));
        T value = reader.decodeRequired<T>(QStringLiteral("value"));
        return Specialization{std::move(appearance), std::move(value), reader.unknownKeys()};
    }

    JSONValue toJSON() const {
        ObjectWriter writer;
        writer.encode(appearance, QStringLiteral("appearance"));
        writer.encode(value, QStringLiteral("value"));
        writer.finish(unknown);
        return writer.result();
    }

    friend bool operator==(const Specialization &, const Specialization &) = default;
};

// A property that is either one value for every appearance (plain) or a list of per-appearance entries in
// file order (specialized, possibly empty). A plain value never equals a list, even one holding the same
// value: the two are written differently.
template <typename T> class Specializable {
public:
    static Specializable plain(const T &value) { return Specializable(value); }
    static Specializable specialized(const QList<Specialization<T>> &entries) { return Specializable(entries); }

    bool isPlain() const { return m_storage.index() == 0; }
    // The plain value, or null for a list.
    const T *plainValue() const { return std::get_if<T>(&m_storage); }
    // The entries, or null for a plain value.
    const QList<Specialization<T>> *specializations() const {
        return std::get_if<QList<Specialization<T>>>(&m_storage);
    }

    // The plain value; else the first entry for exactly this appearance; else the first entry without an
    // appearance; else nothing. No appearance falls back to another (an entry for light is not used for dark).
    std::optional<T> value(const Appearance &appearance) const {
        if (const T *single = plainValue())
            return *single;
        const QList<Specialization<T>> &entries = *specializations();
        for (const Specialization<T> &entry : entries) {
            if (entry.appearance == appearance)
                return entry.value;
        }
        for (const Specialization<T> &entry : entries) {
            if (!entry.appearance)
                return entry.value;
        }
        return std::nullopt;
    }

    friend bool operator==(const Specializable &, const Specializable &) = default;

private:
    explicit Specializable(const T &value) : m_storage(value) {}
    explicit Specializable(const QList<Specialization<T>> &entries) : m_storage(entries) {}

    std::variant<T, QList<Specialization<T>>> m_storage;
};

template <typename T> size_t qHash(const Specialization<T> &entry, size_t seed = 0) noexcept {
    seed = qHashMulti(seed, entry.appearance.has_value());
    if (entry.appearance)
        seed = qHashMulti(seed, *entry.appearance);
    return qHashMulti(seed, entry.value, entry.unknown);
}

template <typename T> size_t qHash(const Specializable<T> &property, size_t seed = 0) noexcept {
    if (const T *single = property.plainValue())
        return qHashMulti(seed, 0, *single);
    seed = qHashMulti(seed, 1);
    for (const Specialization<T> &entry : *property.specializations())
        seed = qHashMulti(seed, entry);
    return seed;
}

// Properties are optional: an absent one hashes differently from any present one. Found by argument-dependent
// lookup for optionals of the module's own types.
template <typename T> size_t qHash(const std::optional<T> &property, size_t seed = 0) noexcept {
    return property ? qHashMulti(seed, 1, *property) : qHashMulti(seed, 0);
}

inline QString specializationsKey(const QString &key) {
    return key + QStringLiteral("-specializations");
}

// The list under key + "-specializations" when it reads as a whole; else the plain key. A list with one bad
// entry stays raw under its key (and the plain key is read instead); a plain key beside a readable list is
// not read, so it too is kept raw and written back.
template <typename T> std::optional<Specializable<T>> ObjectReader::decodeSpecializable(const QString &key) {
    if (auto entries = decode<QList<Specialization<T>>>(specializationsKey(key)))
        return Specializable<T>::specialized(*entries);
    if (auto value = decode<T>(key))
        return Specializable<T>::plain(*value);
    return std::nullopt;
}

// Writes only one of the two keys; a raw value kept under the other is written back by finish().
template <typename T>
void ObjectWriter::encodeSpecializable(const std::optional<Specializable<T>> &value, const QString &key) {
    if (!value)
        return;
    if (const T *single = value->plainValue())
        encode(*single, key);
    else
        encode(*value->specializations(), specializationsKey(key));
}

} // namespace vorla
