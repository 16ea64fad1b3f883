#pragma once

#include "IconFormat/JSONValue.h"

#include <QByteArray>

namespace vorla {

// Reads standard JSON text (UTF-8, an optional byte order mark is skipped) into a JSONValue.
// Built for hostile input: bytes that are not UTF-8 and lone surrogate escapes are errors, nesting is
// limited to maxDepth levels, and a number beyond the double range is clamped to the largest double
// (or to zero) instead of making the whole text unreadable. Of duplicate keys in one object the last wins.
// Every failure throws DecodingError (dataCorrupted) naming the byte offset.
class JSONParser {
public:
    static constexpr int maxDepth = 512;

    static JSONValue parse(const QByteArray &text);
};

} // namespace vorla
