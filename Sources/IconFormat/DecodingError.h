#pragma once

#include "IconFormat/JSONValue.h"
#include "Platform/Error.h"

#include <QString>

namespace vorla {

// Why a JSON value could not be read as a model value. Object readers raise it and lenient reads swallow it;
// only the document level turns it into an IconFormatError.
class DecodingError : public Error {
public:
    enum class Case { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    DecodingError(Case which, const QString &text) : Error(text), m_case(which) {}

    // A value of the wrong JSON kind; null gives valueNotFound.
    static DecodingError typeMismatch(const QString &expected, const JSONValue &found);
    static DecodingError keyNotFound(const QString &key);
    static DecodingError dataCorrupted(const QString &text);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};

// Why a value could not be written as JSON text.
class EncodingError : public Error {
public:
    explicit EncodingError(const QString &text) : Error(text) {}
};

} // namespace vorla
