#pragma once

#include "IconFormat/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace vorla {

// Why a JSON value could not be read as a model value. Object readers raise it and lenient reads swallow it;
// only the document level turns it into an IconFormatError.
class DecodingError : public std::exception {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    DecodingError(Kind kind, const QString &description);

    // A value of the wrong JSON kind; null gives valueNotFound.
    static DecodingError typeMismatch(const QString &expected, const JSONValue &found);
    static DecodingError keyNotFound(const QString &key);
    static DecodingError dataCorrupted(const QString &description);

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_utf8;
};

// Why a value could not be written as JSON text.
class EncodingError : public std::exception {
public:
    explicit EncodingError(const QString &description);

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace vorla
