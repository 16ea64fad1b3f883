#pragma once

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONCoding.h"
#include "IconFormat/JSONValue.h"

#include <QSet>
#include <QString>

#include <optional>

namespace vorla {

template <typename T> class Specializable;

// Reads one JSON object of the format and records which keys the model understood, so that everything
// else can be kept raw (open objects) or rejected (closed objects).
class ObjectReader {
public:
    // Throws DecodingError when the value is not an object.
    explicit ObjectReader(const JSONValue &value);

    // Lenient: the value, or nothing when the key is absent or its value cannot be read as T.
    template <typename T> std::optional<T> decode(const QString &key) {
        const JSONValue *member = find(key);
        if (!member)
            return std::nullopt;
        try {
            T value = JSONCoding<T>::decode(*member);
            m_understood.insert(key);
            return value;
        } catch (const DecodingError &) {
            return std::nullopt;
        }
    }

    // The value, or a DecodingError when the key is absent or its value cannot be read as T.
    template <typename T> T decodeRequired(const QString &key) {
        const JSONValue *member = find(key);
        if (!member)
            throw DecodingError::keyNotFound(key);
        T value = JSONCoding<T>::decode(*member);
        m_understood.insert(key);
        return value;
    }

    // Nothing when the key is absent; the value when present and readable; a DecodingError otherwise.
    template <typename T> std::optional<T> decodeStrict(const QString &key) {
        if (!find(key))
            return std::nullopt;
        return decodeRequired<T>(key);
    }

    // As decodeStrict, but a null value also reads as nothing: the form optional members of our own JSON take.
    template <typename T> std::optional<T> decodeIfPresent(const QString &key) {
        const std::optional<JSONValue> raw = decodeStrict<JSONValue>(key);
        if (!raw || raw->isNull())
            return std::nullopt;
        return JSONCoding<T>::decode(*raw);
    }

    // A per-appearance property under key or its "-specializations" key; never fails (Specializable.h).
    template <typename T> std::optional<Specializable<T>> decodeSpecializable(const QString &key);

    // Throws "Unexpected key <key>" for the first key (in key order) that was not understood.
    void requireNoUnknownKeys() const;

    // Every key that was not understood, with its raw value.
    JSONValue::Object unknownKeys() const;

private:
    const JSONValue *find(const QString &key) const;

    JSONValue m_value;
    const JSONValue::Object *m_object;
    QSet<QString> m_understood;
};

} // namespace vorla
