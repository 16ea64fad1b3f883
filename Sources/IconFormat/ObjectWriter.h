#pragma once

#include "IconFormat/JSONCoding.h"
#include "IconFormat/JSONValue.h"

#include <QSet>
#include <QString>

#include <optional>

namespace vorla {

template <typename T> class Specializable;

// Writes one JSON object of the format and records which keys the model wrote, so that raw values kept
// under other keys can be written back without overriding the model's.
class ObjectWriter {
public:
    template <typename T> void encode(const T &value, const QString &key) {
        m_object.insert_or_assign(key, JSONCoding<T>::encode(value));
        m_written.insert(key);
    }

    // Writes nothing for an absent value (never a null).
    template <typename T> void encode(const std::optional<T> &value, const QString &key) {
        if (value)
            encode(*value, key);
    }

    // A per-appearance property under key or its "-specializations" key (Specializable.h).
    template <typename T> void encodeSpecializable(const std::optional<Specializable<T>> &value, const QString &key);

    // Writes the raw values under every key the model did not write.
    void finish(const JSONValue::Object &unknown);

    JSONValue result() const { return JSONValue(m_object); }

private:
    JSONValue::Object m_object;
    QSet<QString> m_written;
};

} // namespace vorla
