/*
 * Keeps a folder's listing as a table of name, size, kind and date, read away from the window's
 * thread. A listing is asked for, taken in and announced; if it holds links, a second piece of
 * work resolves them and the rows are laid out again. What was read stays whole in m_listing,
 * while m_rows is the part that passes the filters, in sorted order, so filters and sorting change
 * without another read. Both answers are matched against the generation they were asked under, and
 * one that comes after a newer request is dropped.
 */
#include "App/Shell/FileDialog/FolderModel.h"

#include "App/Shell/QueuedResult.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/StagingCopies.h"

#include <QApplication>
#include <QCollator>
#include <QFileIconProvider>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorla {

namespace {

// Names compared as the desktop's file choosers compare them, whatever the language: letter case aside, digits by
// their number ("folder 2" before "folder 10"). Qt's collator compares code points in the C locale, capitals first
// and "folder 10" before "folder 2", so there it collates as English does, which is the common collation.
QCollator nameCollator() {
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

FolderModel::FolderModel(QObject *parent) : QAbstractTableModel(parent), m_collator(nameCollator()) {
    // Icons by kind alone: Qt's by file would ask the disk.
    const QFileIconProvider icons;
    m_folderIcon = icons.icon(QAbstractFileIconProvider::Folder);
    m_fileIcon = icons.icon(QAbstractFileIconProvider::File);
    m_driveIcon = icons.icon(QAbstractFileIconProvider::Drive);
    m_bundleIcon = QApplication::windowIcon().isNull() ? m_fileIcon : QApplication::windowIcon();
}

// The rows are emptied at once, so nothing of the folder before can be picked while the new one is
// read. Until the answer comes, m_listed is false, which tells a folder still being read from an
// empty one.
void FolderModel::list(const QString &folder) {
    const quint64 generation = ++m_generation;
    beginResetModel();
    m_listing = FolderListing{folder, {}, 0, std::nullopt};
    m_kept.clear();
    m_rows.clear();
    endResetModel();
    m_listed = false;
    const bool recovers = m_recoversCopies;
    using Read = std::pair<FolderListing, QList<StagingCopies::Kept>>;
    QueuedResult::deliver(this,
                          DiskWork::run(folder,
                                        [folder, recovers] {
                                            QList<StagingCopies::Kept> kept;
                                            // Recovery comes before the read, so that the listing
                                            // shows the folder as recovery left it.
                                            if (recovers)
                                                kept = StagingCopies::recoverMissing(folder).kept;
                                            return Read{FolderListing::read(folder), std::move(kept)};
                                        }),
                          [this, generation](DiskWork::Outcome<Read> outcome) {
                              if (generation != m_generation)
                                  return;
                              if (outcome.value) {
                                  // Set before take(), which emits listed(): a slot called
                                  // directly by it then finds the copies kept in this folder.
                                  m_kept = outcome.value->second;
                                  take(outcome.value->first);
                              } else {
                                  // With no value there is no listing to take. An empty one with
                                  // EIO stands in, so that listed() is emitted here as well and
                                  // nobody is left waiting for it.
                                  take(FolderListing{m_listing.folder, {}, EIO, std::nullopt});
                              }
                              // If a slot of listed() has called list() again, m_listing is empty
                              // by now and this returns at once.
                              resolveLinks();
                          });
}

void FolderModel::take(const FolderListing &listing) {
    m_listing = listing;
    m_listed = true;
    arrange();
    emit listed(m_listing.folder);
}

void FolderModel::resolveLinks() {
    if (std::none_of(m_listing.entries.begin(), m_listing.entries.end(),
                     [](const FolderListing::Entry &entry) { return entry.link; }))
        return;
    const quint64 generation = m_generation;
    QueuedResult::deliver(this, DiskWork::run([listing = m_listing] { return listing.resolved(); }),
                          [this, generation](DiskWork::Outcome<FolderListing> outcome) {
                              if (generation != m_generation || !outcome.value)
                                  return;
                              // A link now known to lead to a folder moves up among the folders,
                              // and one to a file may be filtered out, so the rows are laid out
                              // anew. The folder is the same, so listed() is not emitted again.
                              m_listing = *outcome.value;
                              arrange();
                          });
}

void FolderModel::setNameFilters(const QStringList &patterns) {
    m_patterns.clear();
    // The expressions match whole names: "*.png" takes "A.PNG" but not "a.png.txt".
    for (const QString &pattern : patterns)
        m_patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                             QRegularExpression::CaseInsensitiveOption));
    arrange();
}

void FolderModel::setFoldersOnly(bool foldersOnly) {
    m_foldersOnly = foldersOnly;
    arrange();
}

void FolderModel::setShowsHidden(bool shows) {
    m_showsHidden = shows;
    arrange();
}

// The ending is matched by case: "A.icon" is a bundle, "A.ICON" an ordinary folder. A link counts
// only once it is known to lead to a folder.
bool FolderModel::isBundle(const FolderListing::Entry &entry) {
    return entry.kind == FolderListing::Kind::folder && entry.name.endsWith(QLatin1String(".icon"));
}

// The patterns never hide a folder: with "*.png" set, "Photos" stays, to be gone into. With
// folders only, bundles go too, being shown as documents.
bool FolderModel::shows(const FolderListing::Entry &entry) const {
    if (!m_showsHidden && entry.name.startsWith(QLatin1Char('.')))
        return false;
    // A link not looked at yet may lead to a folder.
    if (entry.kind == FolderListing::Kind::unknown)
        return true;
    if (entry.kind == FolderListing::Kind::folder)
        return !m_foldersOnly || !isBundle(entry);
    if (m_foldersOnly)
        return false;
    return m_patterns.isEmpty() || std::any_of(m_patterns.begin(), m_patterns.end(), [&](const QRegularExpression &p) {
               return p.match(entry.name).hasMatch();
           });
}

// Filters m_listing rather than m_rows, so that rows a stricter filter dropped come back when it
// is relaxed.
void FolderModel::arrange() {
    QList<FolderListing::Entry> rows;
    for (const FolderListing::Entry &entry : std::as_const(m_listing.entries))
        if (shows(entry))
            rows.append(entry);
    beginResetModel();
    m_rows = std::move(rows);
    order();
    endResetModel();
}

// Sorts m_rows in place and gives, for each new row, the row it came from: c, a, b become a, b, c,
// and the result is {1, 2, 0}. It tells no view, so the caller must wrap it in a model reset or a
// layout change.
QList<int> FolderModel::order() {
    // Each row's keys are made once, as a large folder has many; the kinds, few, are ranked by name.
    QStringList kinds;
    QHash<QString, qint64> kindRanks;
    if (m_sortColumn == kindColumn) {
        kinds.reserve(m_rows.size());
        // The kinds are gathered first, each once, and ranked after: Folder, Icon and Link get 0,
        // 1 and 2, and rows are then compared by number.
        for (const FolderListing::Entry &entry : std::as_const(m_rows))
            kindRanks.insert(kinds.emplace_back(kindOf(entry)), 0);
        QStringList ranked = kindRanks.keys();
        std::sort(ranked.begin(), ranked.end(), m_collator);
        for (qsizetype rank = 0; rank < ranked.size(); ++rank)
            kindRanks[ranked[rank]] = rank;
    }
    struct Keyed {
        bool folder;
        qint64 value;
        QCollatorSortKey name;
        int before;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_rows.size());
    for (int before = 0; before < m_rows.size(); ++before) {
        const FolderListing::Entry &entry = m_rows.at(before);
        const bool folder = entry.kind == FolderListing::Kind::folder && !isBundle(entry);
        // Stays 0 where the column has no value, as for a folder's size or a missing date; rows of
        // equal value fall back on their names.
        qint64 value = 0;
        if (m_sortColumn == sizeColumn && entry.kind == FolderListing::Kind::file)
            value = entry.size;
        else if (m_sortColumn == kindColumn)
            value = kindRanks.value(kinds.at(before));
        else if (m_sortColumn == modifiedColumn && entry.modified.isValid())
            value = entry.modified.toMSecsSinceEpoch();
        keyed.push_back(Keyed{folder, value, m_collator.sortKey(entry.name), before});
    }
    // Folders before files in either order; entries alike in the column sorted by keep the order of their names.
    const bool byName = m_sortColumn == nameColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(keyed.begin(), keyed.end(), [byName, descending](const Keyed &a, const Keyed &b) {
        if (a.folder != b.folder)
            return a.folder;
        // By size, descending, b (5 bytes), a (5) and c (9) come out as c, a, b: the direction
        // turns the sizes but not the names.
        if (!byName && a.value != b.value)
            return descending ? a.value > b.value : a.value < b.value;
        const int names = a.name.compare(b.name);
        return byName && descending ? names > 0 : names < 0;
    });
    QList<FolderListing::Entry> rows;
    rows.reserve(m_rows.size());
    QList<int> before;
    before.reserve(m_rows.size());
    for (const Keyed &row : keyed) {
        // Each old row is named once in keyed, so no entry is moved from twice.
        rows.append(std::move(m_rows[row.before]));
        before.append(row.before);
    }
    m_rows = std::move(rows);
    return before;
}

void FolderModel::sort(int column, Qt::SortOrder order) {
    // A column of -1, Qt's way of asking for no sorting, leaves the rows and the last order as
    // they are.
    if (column < 0 || column >= columns)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Views may take persistent indexes in answer to this signal, to keep their selection. It must
    // come before the rows move and before the persistent indexes are read.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QList<int> before = this->order();
    // Turns the permutation round, from old rows by new to new rows by old: {1, 2, 0} gives {2, 0,
    // 1}, so an index on old row 0 moves to row 2.
    QList<int> after(before.size());
    for (int row = 0; row < before.size(); ++row)
        after[before[row]] = row;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        moved.append(index.row() < after.size() ? this->index(after[index.row()], index.column()) : QModelIndex());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString FolderModel::path(const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString &folder = m_listing.folder;
    const QString &name = m_rows.at(index.row()).name;
    // The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool FolderModel::isFolder(const QModelIndex &index) const {
    return index.isValid() && index.row() < m_rows.size() && m_rows.at(index.row()).kind == FolderListing::Kind::folder;
}

bool FolderModel::isBundle(const QModelIndex &index) const {
    return index.isValid() && index.row() < m_rows.size() && isBundle(m_rows.at(index.row()));
}

// Compares the text path() makes, so a path with a slash at its end finds nothing, and neither
// does an entry the filters leave out.
QModelIndex FolderModel::indexOf(const QString &path) const {
    for (int row = 0; row < m_rows.size(); ++row)
        if (this->path(index(row, 0)) == path)
            return index(row, 0);
    return {};
}

// Searches the whole listing, so it also finds entries that are hidden or filtered out, which
// indexOf() does not.
std::optional<FolderListing::Entry> FolderModel::entryNamed(const QString &name) const {
    const auto found = std::find_if(m_listing.entries.cbegin(), m_listing.entries.cend(),
                                    [&name](const FolderListing::Entry &entry) { return entry.name == name; });
    if (found == m_listing.entries.cend())
        return std::nullopt;
    return *found;
}

int FolderModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FolderModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns;
}

QIcon FolderModel::iconOf(const FolderListing::Entry &entry) const {
    // The disk is tested before the bundle here, but after it in kindOf(): a disk mounted on
    // "A.icon" has the drive's icon and the kind "Icon".
    if (entry.mountPoint)
        return m_driveIcon;
    if (isBundle(entry))
        return m_bundleIcon;
    return entry.kind == FolderListing::Kind::folder ? m_folderIcon : m_fileIcon;
}

// order() ranks by this same text, so sorting by kind follows what the column shows.
QString FolderModel::kindOf(const FolderListing::Entry &entry) const {
    if (isBundle(entry))
        return tr("Icon");
    switch (entry.kind) {
    case FolderListing::Kind::folder:
        return entry.mountPoint ? tr("Disk") : tr("Folder");
    case FolderListing::Kind::unknown:
        return tr("Link");
    case FolderListing::Kind::other:
        return entry.link ? tr("Link") : tr("Other");
    case FolderListing::Kind::file:
        break;
    }
    // By the name alone: the contents would be read from the disk.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(entry.name);
    return types.isEmpty() ? tr("Document") : types.constFirst().comment();
}

QVariant FolderModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FolderListing::Entry &entry = m_rows.at(index.row());
    // Answered before the column is looked at, so an index in any column gives its entry's path.
    if (role == pathRole)
        return path(index);
    const bool file = entry.kind == FolderListing::Kind::file;
    switch (index.column()) {
    case nameColumn:
        // The name shown may differ from the one on disk; the edit role gives the exact name, from
        // which path() is built.
        if (role == Qt::DisplayRole)
            return FileName::displayed(entry.name);
        if (role == Qt::EditRole)
            return entry.name;
        if (role == Qt::DecorationRole)
            return iconOf(entry);
        if (role == Qt::ToolTipRole && entry.mountPoint)
            return tr("A disk is mounted here.");
        break;
    case sizeColumn:
        if (role == Qt::DisplayRole && file)
            return QLocale().formattedDataSize(entry.size);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case kindColumn:
        if (role == Qt::DisplayRole)
            return kindOf(entry);
        break;
    case modifiedColumn:
        if (role == Qt::DisplayRole && entry.modified.isValid())
            return QLocale().toString(entry.modified, QLocale::ShortFormat);
        break;
    }
    return {};
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return tr("Name");
    case sizeColumn:
        return tr("Size");
    case kindColumn:
        return tr("Kind");
    case modifiedColumn:
        return tr("Date Modified");
    }
    return {};
}

} // namespace vorla
