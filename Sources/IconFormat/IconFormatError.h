#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace vorla {

// The error of the icon format module. Four cases carry a text describing the failure; the texts are for
// logs and tests, not user-facing wording.
class IconFormatError : public std::exception {
public:
    enum class Case { malformedColor, missingDocument, malformedDocument, unencodableDocument, notABundle, fileSystem };

    IconFormatError(Case which, const QString &text = {});

    static IconFormatError malformedColor(const QString &text) { return {Case::malformedColor, text}; }
    static IconFormatError missingDocument() { return IconFormatError(Case::missingDocument); }
    static IconFormatError malformedDocument(const QString &text) { return {Case::malformedDocument, text}; }
    static IconFormatError unencodableDocument(const QString &text) { return {Case::unencodableDocument, text}; }
    static IconFormatError notABundle() { return IconFormatError(Case::notABundle); }
    static IconFormatError fileSystem(const QString &text) { return {Case::fileSystem, text}; }

    Case errorCase() const { return m_case; }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const IconFormatError &a, const IconFormatError &b) {
        return a.m_case == b.m_case && a.m_text == b.m_text;
    }

private:
    Case m_case;
    QString m_text;
    QByteArray m_what;
};

size_t qHash(const IconFormatError &error, size_t seed = 0) noexcept;

} // namespace vorla
