#pragma once

#include "Platform/Error.h"
#include "Platform/FileTreeFingerprint.h"

#include <QString>

#include <optional>

namespace vorla {

// The error of the icon format module. Four cases carry a text describing the failure, which is their
// `text()`; the two without one have a fixed sentence. `what()` names the case and its text.
class IconFormatError : public Error {
public:
    enum class Case { malformedColor, missingDocument, malformedDocument, unencodableDocument, notABundle, fileSystem };

    IconFormatError(Case which, const QString &text = {});

    static IconFormatError malformedColor(const QString &text) { return {Case::malformedColor, text}; }
    static IconFormatError missingDocument() { return IconFormatError(Case::missingDocument); }
    static IconFormatError malformedDocument(const QString &text) { return {Case::malformedDocument, text}; }
    static IconFormatError unencodableDocument(const QString &text) { return {Case::unencodableDocument, text}; }
    static IconFormatError notABundle() { return IconFormatError(Case::notABundle); }
    static IconFormatError fileSystem(const QString &text) { return {Case::fileSystem, text}; }
    // A write that failed and left its new version to be put in place (FileWrapperError::newVersionKept).
    static IconFormatError fileSystem(const QString &text, std::optional<FileTreeFingerprint> newVersionKept) {
        IconFormatError error(Case::fileSystem, text);
        error.m_newVersionKept = std::move(newVersionKept);
        return error;
    }

    Case errorCase() const { return m_case; }
    const std::optional<FileTreeFingerprint> &newVersionKept() const { return m_newVersionKept; }

    friend bool operator==(const IconFormatError &a, const IconFormatError &b) {
        return a.m_case == b.m_case && a.text() == b.text();
    }

private:
    Case m_case;
    std::optional<FileTreeFingerprint> m_newVersionKept;
};

size_t qHash(const IconFormatError &error, size_t seed = 0) noexcept;

} // namespace vorla
