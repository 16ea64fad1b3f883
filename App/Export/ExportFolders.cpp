/*
 * Writes the map of document paths to export folders as one settings text, reads it back, and
 * hands a remembered folder on when its document's path changes.
 */
#include "App/Export/ExportFolders.h"

#include <QStringList>

#include <algorithm>

namespace vorla {
namespace {

constexpr QChar recordSeparator(0x1E);
constexpr QChar unitSeparator(0x1F);

} // namespace

QString ExportFolders::rawValue() const {
    QStringList documents = folders.keys();
    // A QHash lists its keys in no fixed order; unsorted, two equal maps could compare unequal.
    std::sort(documents.begin(), documents.end());
    QStringList entries;
    for (const QString &document : documents)
        entries.append(document + unitSeparator + folders.value(document));
    return entries.join(recordSeparator);
}

ExportFolders ExportFolders::fromRawValue(QStringView text) {
    ExportFolders result;
    for (const QStringView entry : text.split(recordSeparator, Qt::SkipEmptyParts)) {
        const QList<QStringView> parts = entry.split(unitSeparator);
        if (parts.size() == 2)
            result.folders.insert(parts[0].toString(), parts[1].toString());
    }
    return result;
}

std::optional<QString> ExportFolders::folder(const QString &documentPath) const {
    const auto found = folders.constFind(documentPath);
    if (found == folders.constEnd())
        return std::nullopt;
    return *found;
}

// Reads before it removes, so moving a path onto itself keeps its folder. With nothing remembered
// for `from`, an entry left under `to` goes too.
void ExportFolders::move(const QString &from, const QString &to) {
    const std::optional<QString> remembered = folder(from);
    folders.remove(from);
    if (remembered)
        folders.insert(to, *remembered);
    else
        folders.remove(to);
}

} // namespace vorla
