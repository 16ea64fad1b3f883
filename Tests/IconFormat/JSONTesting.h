#pragma once

#include "IconFormat/DecodingError.h"
#include "IconFormat/IconColor.h"
#include "IconFormat/JSONCoding.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/JSONWriter.h"
#include "Support/QtPrinters.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <ostream>

namespace vorla {
inline void PrintTo(const IconColor &color, std::ostream *out) {
    *out << color.text().toStdString();
}
} // namespace vorla

namespace vorla::test {

inline JSONValue json(const char *text) {
    return JSONParser::parse(QByteArray(text));
}

// The compact text of a value, for short exact comparisons.
inline QByteArray compact(const JSONValue &value) {
    return JSONWriter::write(value, {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail});
}

// The description of the error that reading the JSON text as T raises, or nothing when it reads.
template <typename T> std::optional<QString> decodingError(const char *text) {
    try {
        JSONCoding<T>::decode(json(text));
        return std::nullopt;
    } catch (const DecodingError &error) {
        return error.text();
    }
}

// Reads the JSON text as T and writes it back compactly.
template <typename T> QByteArray roundTrip(const char *text) {
    return compact(JSONCoding<T>::encode(JSONCoding<T>::decode(json(text))));
}

} // namespace vorla::test
