#pragma once

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONValue.h"

#include <QList>
#include <QString>

namespace vorla {

// How a model type is read from and written to a JSONValue. Model types provide `static T fromJSON(const
// JSONValue &)` (throwing DecodingError) and `JSONValue toJSON() const`; the JSON kinds have their own
// specializations. The kinds never convert into each other: a number is never read as a boolean or a text.
template <typename T> struct JSONCoding {
    static T decode(const JSONValue &value) { return T::fromJSON(value); }
    static JSONValue encode(const T &value) { return value.toJSON(); }
};

template <> struct JSONCoding<JSONValue> {
    static JSONValue decode(const JSONValue &value) { return value; }
    static JSONValue encode(const JSONValue &value) { return value; }
};

template <> struct JSONCoding<bool> {
    static bool decode(const JSONValue &value) {
        if (const auto flag = value.boolValue())
            return *flag;
        throw DecodingError::typeMismatch(QStringLiteral("Bool"), value);
    }
    static JSONValue encode(bool value) { return JSONValue(value); }
};

template <> struct JSONCoding<double> {
    static double decode(const JSONValue &value) {
        if (const auto number = value.numberValue())
            return *number;
        throw DecodingError::typeMismatch(QStringLiteral("Double"), value);
    }
    static JSONValue encode(double value) { return JSONValue(value); }
};

template <> struct JSONCoding<QString> {
    static QString decode(const JSONValue &value) {
        if (const QString *text = value.stringValue())
            return *text;
        throw DecodingError::typeMismatch(QStringLiteral("String"), value);
    }
    static JSONValue encode(const QString &value) { return JSONValue(value); }
};

template <typename T> struct JSONCoding<QList<T>> {
    static QList<T> decode(const JSONValue &value) {
        const JSONValue::Array *array = value.arrayValue();
        if (!array)
            throw DecodingError::typeMismatch(QStringLiteral("Array"), value);
        QList<T> result;
        result.reserve(array->size());
        for (const JSONValue &element : *array)
            result.append(JSONCoding<T>::decode(element));
        return result;
    }
    static JSONValue encode(const QList<T> &list) {
        JSONValue::Array array;
        array.reserve(list.size());
        for (const T &element : list)
            array.append(JSONCoding<T>::encode(element));
        return JSONValue(std::move(array));
    }
};

} // namespace vorla
