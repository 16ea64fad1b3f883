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

void FolderModel::list(const QString &folder) {
    const quint64 generation = ++m_generation;
    // A folder being named in the folder read again keeps its row: the entries come around it.
    if (folder != m_listing.folder || !hasNewFolder()) {
        beginResetModel();
        m_listing = FolderListing{folder, {}, 0};
        m_rows.clear();
        m_newFolderName.reset();
        endResetModel();
    }
    m_listed = false;
    const bool recovers = m_recoversCopies;
    QueuedResult::deliver(this,
                          DiskWork::run(folder,
                                        [folder, recovers] {
                                            if (recovers)
                                                StagingCopies::recoverMissing(folder);
                                            return FolderListing::read(folder);
                                        }),
                          [this, generation](DiskWork::Outcome<FolderListing> outcome) {
                              if (generation != m_generation)
                                  return;
                              if (outcome.value)
                                  take(*outcome.value);
                              else
                                  take(FolderListing{m_listing.folder, {}, EIO});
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
                              m_listing = *outcome.value;
                              arrange();
                          });
}

bool FolderModel::hasNewFolder() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.newFolder; });
}

void FolderModel::setNameFilters(const QStringList &patterns) {
    m_patterns.clear();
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

bool FolderModel::isBundle(const FolderListing::Entry &entry) {
    return entry.kind == FolderListing::Kind::folder && entry.name.endsWith(QLatin1String(".icon"));
}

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

void FolderModel::arrange() {
    QList<Row> rows;
    for (const FolderListing::Entry &entry : std::as_const(m_listing.entries))
        if (shows(entry))
            rows.append(Row{entry, false});
    const auto named = std::find_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.newFolder; });
    if (named == m_rows.cend()) {
        beginResetModel();
        m_rows = std::move(rows);
        order();
        endResetModel();
        return;
    }
    // The folder being named keeps its row, which a reset would take from under its editor, as removing the other
    // rows would hide it for a moment, the keys going elsewhere: the rows are laid out again around it, first, each
    // index kept on a row following its entry.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    rows.prepend(*named);
    std::swap(rows, m_rows);
    order();
    std::swap(rows, m_rows);
    QHash<QString, int> rowOfName;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent) {
        if (m_rows.at(index.row()).newFolder) {
            moved.append(createIndex(0, index.column()));
            continue;
        }
        if (rowOfName.isEmpty())
            for (int row = 1; row < rows.size(); ++row)
                rowOfName.insert(rows.at(row).entry.name, row);
        const int row = rowOfName.value(m_rows.at(index.row()).entry.name, -1);
        moved.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    m_rows = std::move(rows);
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
}

QList<int> FolderModel::order() {
    // Each row's keys are made once, as a large folder has many; the kinds, few, are ranked by name.
    QStringList kinds;
    QHash<QString, qint64> kindRanks;
    if (m_sortColumn == kindColumn) {
        kinds.reserve(m_rows.size());
        for (const Row &row : std::as_const(m_rows))
            kindRanks.insert(kinds.emplace_back(kindOf(row)), 0);
        QStringList ranked = kindRanks.keys();
        std::sort(ranked.begin(), ranked.end(), m_collator);
        for (qsizetype rank = 0; rank < ranked.size(); ++rank)
            kindRanks[ranked[rank]] = rank;
    }
    struct Keyed {
        // The folder being named stays where it is edited, on top.
        bool newFolder;
        bool folder;
        qint64 value;
        QCollatorSortKey name;
        int before;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_rows.size());
    for (int before = 0; before < m_rows.size(); ++before) {
        const Row &row = m_rows.at(before);
        const FolderListing::Entry &entry = row.entry;
        const bool folder = entry.kind == FolderListing::Kind::folder && !isBundle(entry);
        qint64 value = 0;
        if (m_sortColumn == sizeColumn && entry.kind == FolderListing::Kind::file)
            value = entry.size;
        else if (m_sortColumn == kindColumn)
            value = kindRanks.value(kinds.at(before));
        else if (m_sortColumn == modifiedColumn && entry.modified.isValid())
            value = entry.modified.toMSecsSinceEpoch();
        keyed.push_back(Keyed{row.newFolder, folder, value, m_collator.sortKey(entry.name), before});
    }
    // Folders before files in either order; entries alike in the column sorted by keep the order of their names.
    const bool byName = m_sortColumn == nameColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(keyed.begin(), keyed.end(), [byName, descending](const Keyed &a, const Keyed &b) {
        if (a.newFolder != b.newFolder)
            return a.newFolder;
        if (a.folder != b.folder)
            return a.folder;
        if (!byName && a.value != b.value)
            return descending ? a.value > b.value : a.value < b.value;
        const int names = a.name.compare(b.name);
        return byName && descending ? names > 0 : names < 0;
    });
    QList<Row> rows;
    rows.reserve(m_rows.size());
    QList<int> before;
    before.reserve(m_rows.size());
    for (const Keyed &row : keyed) {
        rows.append(std::move(m_rows[row.before]));
        before.append(row.before);
    }
    m_rows = std::move(rows);
    return before;
}

void FolderModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columns)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QList<int> before = this->order();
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
    const QString &name = m_rows.at(index.row()).entry.name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool FolderModel::isFolder(const QModelIndex &index) const {
    return index.isValid() && index.row() < m_rows.size() &&
           m_rows.at(index.row()).entry.kind == FolderListing::Kind::folder;
}

bool FolderModel::isBundle(const QModelIndex &index) const {
    return index.isValid() && index.row() < m_rows.size() && isBundle(m_rows.at(index.row()).entry);
}

QModelIndex FolderModel::indexOf(const QString &path) const {
    for (int row = 0; row < m_rows.size(); ++row)
        if (this->path(index(row, 0)) == path)
            return index(row, 0);
    return {};
}

QModelIndex FolderModel::addNewFolder(const QString &name) {
    std::ignore = takeNewFolder();
    beginInsertRows({}, 0, 0);
    m_rows.prepend(Row{FolderListing::Entry{name, FolderListing::Kind::folder, false, false, 0, {}}, true});
    endInsertRows();
    return index(0, 0);
}

bool FolderModel::isNewFolder(const QModelIndex &index) const {
    return index.isValid() && index.row() < m_rows.size() && m_rows.at(index.row()).newFolder;
}

std::optional<QString> FolderModel::takeNewFolder() {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.newFolder; });
    if (found != m_rows.end()) {
        const int row = int(found - m_rows.begin());
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    return std::exchange(m_newFolderName, std::nullopt);
}

int FolderModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FolderModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns;
}

QIcon FolderModel::iconOf(const Row &row) const {
    if (row.entry.mountPoint)
        return m_driveIcon;
    if (isBundle(row.entry))
        return m_bundleIcon;
    return row.entry.kind == FolderListing::Kind::folder ? m_folderIcon : m_fileIcon;
}

QString FolderModel::kindOf(const Row &row) const {
    const FolderListing::Entry &entry = row.entry;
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
    const Row &row = m_rows.at(index.row());
    if (role == pathRole)
        return path(index);
    const bool file = row.entry.kind == FolderListing::Kind::file;
    switch (index.column()) {
    case nameColumn:
        if (role == Qt::DisplayRole)
            return FileName::displayed(row.entry.name);
        if (role == Qt::EditRole)
            return row.entry.name;
        if (role == Qt::DecorationRole)
            return iconOf(row);
        if (role == Qt::ToolTipRole && row.entry.mountPoint)
            return tr("A disk is mounted here.");
        break;
    case sizeColumn:
        if (role == Qt::DisplayRole && file)
            return QLocale().formattedDataSize(row.entry.size);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case kindColumn:
        if (role == Qt::DisplayRole)
            return kindOf(row);
        break;
    case modifiedColumn:
        if (role == Qt::DisplayRole && row.entry.modified.isValid())
            return QLocale().toString(row.entry.modified, QLocale::ShortFormat);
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

Qt::ItemFlags FolderModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Nothing listed is renamed from here: only the folder being made is named.
    if (index.isValid() && index.row() < m_rows.size() && m_rows.at(index.row()).newFolder &&
        index.column() == nameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FolderModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString name = value.toString();
    if (name.isEmpty())
        return false;
    m_newFolderName = name;
    m_rows[index.row()].entry.name = name;
    emit dataChanged(index, index);
    return true;
}

} // namespace vorla
