#pragma once

#include "IconFormat/JSONCoding.h"

#include <QPointF>
#include <QSizeF>

namespace vorla {

// Points and sizes in shape JSON: an array whose first two elements are numbers, x (width) first. Further
// elements are not read, as the standard coding of a point or size reads only the two it needs.
template <> struct JSONCoding<QPointF> {
    static QPointF decode(const JSONValue &value) {
        const JSONValue::Array *array = value.arrayValue();
        if (!array)
            throw DecodingError::typeMismatch(QStringLiteral("Array"), value);
        if (array->size() < 2)
            throw DecodingError(DecodingError::Case::valueNotFound, QStringLiteral("Unkeyed container is at end."));
        return {JSONCoding<double>::decode(array->at(0)), JSONCoding<double>::decode(array->at(1))};
    }
    static JSONValue encode(QPointF point) {
        return JSONValue(JSONValue::Array{JSONValue(point.x()), JSONValue(point.y())});
    }
};

template <> struct JSONCoding<QSizeF> {
    static QSizeF decode(const JSONValue &value) {
        const QPointF pair = JSONCoding<QPointF>::decode(value);
        return {pair.x(), pair.y()};
    }
    static JSONValue encode(QSizeF size) { return JSONCoding<QPointF>::encode(QPointF(size.width(), size.height())); }
};

} // namespace vorla
