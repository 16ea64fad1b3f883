/*
 * Maps a JSON value that is either a boolean or a text to one case and back, keeping unrecognized
 * text for writing.
 */
#include "IconFormat/Specular.h"

#include "IconFormat/JSONCoding.h"

#include <QHashFunctions>

namespace vorla {

Specular Specular::fromJSON(const JSONValue &value) {
    if (const auto flag = value.boolValue())
        return *flag ? Kind::on : Kind::off;
    const QString text = JSONCoding<QString>::decode(value);
    if (text == QLatin1String("inside"))
        return Kind::inside;
    if (text == QLatin1String("outside"))
        return Kind::outside;
    // The match is exact, so the text "on" lands here and is written back as text, not as true.
    return other(text);
}

JSONValue Specular::toJSON() const {
    switch (m_kind) {
    case Kind::off:
        return JSONValue(false);
    case Kind::on:
        return JSONValue(true);
    case Kind::inside:
        return JSONValue("inside");
    case Kind::outside:
        return JSONValue("outside");
    case Kind::other:
        break;
    }
    return JSONValue(m_other);
}

// Named cases all have empty text, so the kind must be hashed too.
size_t qHash(const Specular &specular, size_t seed) noexcept {
    return qHashMulti(seed, int(specular.kind()), specular.otherText());
}

} // namespace vorla
