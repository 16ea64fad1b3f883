/*
 * Builds decoding errors, pairing each case with its message text.
 */
#include "IconFormat/DecodingError.h"

namespace vorla {

DecodingError DecodingError::typeMismatch(const QString &expected, const JSONValue &found) {
    if (found.isNull())
        return DecodingError(Case::valueNotFound,
                             QStringLiteral("Expected %1 value but found null instead.").arg(expected));
    // Both texts go in through one arg call: with chained calls, a place marker such as %1 inside
    // the first text would be replaced by the second.
    return DecodingError(
        Case::typeMismatch,
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, JSONValue::describe(found.kind())));
}

DecodingError DecodingError::keyNotFound(const QString &key) {
    return DecodingError(Case::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(key));
}

DecodingError DecodingError::dataCorrupted(const QString &text) {
    return DecodingError(Case::dataCorrupted, text);
}

} // namespace vorla
