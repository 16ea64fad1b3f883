#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// The folder each saved document was last exported into, by the document's path. Stored as entries of
// "<document path>" U+001F "<folder path>" joined by U+001E; equality follows that text. A path holding either
// separator cannot be found again, which costs only the remembered folder.
struct ExportFolders {
    QHash<QString, QString> folders;

    // Entries in the order of their document paths, so that equal maps give equal texts.
    QString rawValue() const;
    // Never fails: a piece without exactly two parts is skipped; a later entry for the same document wins.
    static ExportFolders fromRawValue(QStringView text);

    // The folder remembered for the document, not checked to exist.
    std::optional<QString> folder(const QString &documentPath) const;
    // The document was renamed or moved: what was remembered for it is remembered under its new path alone.
    void move(const QString &from, const QString &to);

    friend bool operator==(const ExportFolders &a, const ExportFolders &b) { return a.rawValue() == b.rawValue(); }
};

} // namespace vorla
