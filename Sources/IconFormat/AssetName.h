#pragma once

#include "IconFormat/JSONCoding.h"
#include "IconFormat/JSONValue.h"

#include <QHashFunctions>
#include <QString>

namespace vorla {

// The file name of an artwork asset in the bundle's "Assets" folder. Not checked to be a valid or existing
// file name: the bundle keeps assets and names apart. JSON: a string.
struct AssetName {
    QString rawValue;

    AssetName() = default;
    AssetName(const QString &rawValue) : rawValue(rawValue) {}
    AssetName(const char *utf8) : rawValue(QString::fromUtf8(utf8)) {}

    static AssetName fromJSON(const JSONValue &value) { return AssetName(JSONCoding<QString>::decode(value)); }
    JSONValue toJSON() const { return JSONValue(rawValue); }

    friend bool operator==(const AssetName &, const AssetName &) = default;
    friend bool operator<(const AssetName &a, const AssetName &b) { return a.rawValue < b.rawValue; }
};

inline size_t qHash(const AssetName &name, size_t seed = 0) noexcept {
    return qHashMulti(seed, name.rawValue);
}

} // namespace vorla
