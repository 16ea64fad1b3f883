#pragma once

#include "IconFormat/JSONValue.h"

#include <QByteArray>

namespace vorla {

// Writes a JSONValue as UTF-8 text with keys in ascending order at every depth (the order JSONValue keeps).
//
// The pretty layout is the one "icon.json" files have: two spaces of indent per level, `"key" : value`,
// every member and element on its own line, an empty array or object as its brackets around one blank line,
// and no newline at the end. Numbers take the shortest text that reads back as the same double, whole
// numbers without a fraction, and exponent notation only below 1e-4 or from 2^53 up.
class JSONWriter {
public:
    enum class Layout { pretty, compact };
    enum class NonFinite { fail, asStrings };

    struct Options {
        Layout layout = Layout::pretty;
        bool escapesSlashes = false;
        // asStrings writes the strings "inf", "-inf" and "nan" in place of numbers JSON cannot hold.
        NonFinite nonFinite = NonFinite::fail;
    };

    // Throws EncodingError for a number that is not finite when the options say fail.
    static QByteArray write(const JSONValue &value, const Options &options);
    static QByteArray write(const JSONValue &value) { return write(value, Options()); }
};

} // namespace vorla
