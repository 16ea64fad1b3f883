/*
 * Looks up members of one JSON object and afterwards sorts out the keys that no decode recorded as
 * understood, either rejecting or returning them. Both checks must follow the last decode, or
 * readable keys still count as unknown.
 */
#include "IconFormat/ObjectReader.h"

namespace vorla {

// m_object is taken from the reader's own copy, so m_value must stay declared first.
ObjectReader::ObjectReader(const JSONValue &value) : m_value(value), m_object(m_value.objectValue()) {
    if (!m_object)
        throw DecodingError::typeMismatch(QStringLiteral("Dictionary"), value);
}

const JSONValue *ObjectReader::find(const QString &key) const {
    const auto found = m_object->find(key);
    return found == m_object->end() ? nullptr : &found->second;
}

void ObjectReader::requireNoUnknownKeys() const {
    for (const auto &[key, member] : *m_object) {
        if (!m_understood.contains(key))
            throw DecodingError::dataCorrupted(QStringLiteral("Unexpected key ") + key);
    }
}

JSONValue::Object ObjectReader::unknownKeys() const {
    JSONValue::Object unknown;
    for (const auto &[key, member] : *m_object) {
        if (!m_understood.contains(key))
            unknown.emplace_hint(unknown.end(), key, member);
    }
    return unknown;
}

} // namespace vorla
