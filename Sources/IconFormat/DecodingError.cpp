#include "IconFormat/DecodingError.h"

namespace vorla {

DecodingError::DecodingError(Kind kind, const QString &description)
    : m_kind(kind), m_description(description), m_utf8(description.toUtf8()) {}

DecodingError DecodingError::typeMismatch(const QString &expected, const JSONValue &found) {
    if (found.isNull())
        return DecodingError(Kind::valueNotFound,
                             QStringLiteral("Expected %1 value but found null instead.").arg(expected));
    return DecodingError(
        Kind::typeMismatch,
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, JSONValue::describe(found.kind())));
}

DecodingError DecodingError::keyNotFound(const QString &key) {
    return DecodingError(Kind::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(key));
}

DecodingError DecodingError::dataCorrupted(const QString &description) {
    return DecodingError(Kind::dataCorrupted, description);
}

EncodingError::EncodingError(const QString &description) : m_description(description), m_utf8(description.toUtf8()) {}

} // namespace vorla
