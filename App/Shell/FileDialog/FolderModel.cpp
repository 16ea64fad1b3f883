#include "App/Shell/FileDialog/FolderModel.h"

#include "App/Shell/QueuedResult.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/StagingCopies.h"

#include <QApplication>
#include <QCollator>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>

#include <algorithm>
#include <vector>

namespace vorla {

namespace {

QString modelText(const char *source) {
    return QCoreApplication::translate("FolderModel", source);
}

} // namespace

FolderModel::FolderModel(QObject *parent) : QAbstractTableModel(parent) {
    // Icons by kind alone: Qt's by file would ask the disk.
    const QFileIconProvider icons;
    m_folderIcon = icons.icon(QAbstractFileIconProvider::Folder);
    m_fileIcon = icons.icon(QAbstractFileIconProvider::File);
    m_driveIcon = icons.icon(QAbstractFileIconProvider::Drive);
    m_bundleIcon = QApplication::windowIcon().isNull() ? m_fileIcon : QApplication::windowIcon();
}

void FolderModel::list(const QString &folder) {
    const quint64 generation = ++m_generation;
    beginResetModel();
    m_listing = FolderListing{folder, {}, 0};
    m_listed = false;
    m_rows.clear();
    m_newFolderName.reset();
    endResetModel();
    const bool recovers = m_recoversCopies;
    QueuedResult::deliver(this, DiskWork::run([folder, recovers] {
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
                              if (generation != m_generation || !outcome.value || hasNewFolder())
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
    beginResetModel();
    m_rows.clear();
    for (const FolderListing::Entry &entry : std::as_const(m_listing.entries))
        if (shows(entry))
            m_rows.append(Row{entry, false});
    // Folders first, then by name as the user's language orders them, digits by their number; each name's key made
    // once, as a large folder has many.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Sorted {
        bool folder;
        QCollatorSortKey key;
        Row row;
    };
    std::vector<Sorted> sorted;
    sorted.reserve(m_rows.size());
    for (Row &row : m_rows) {
        const bool folder = row.entry.kind == FolderListing::Kind::folder && !isBundle(row.entry);
        sorted.push_back(Sorted{folder, collator.sortKey(row.entry.name), std::move(row)});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted &a, const Sorted &b) {
        if (a.folder != b.folder)
            return a.folder;
        return a.key.compare(b.key) < 0;
    });
    m_rows.clear();
    for (Sorted &entry : sorted)
        m_rows.append(std::move(entry.row));
    endResetModel();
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
        return modelText("Icon");
    switch (entry.kind) {
    case FolderListing::Kind::folder:
        return entry.mountPoint ? modelText("Disk") : modelText("Folder");
    case FolderListing::Kind::unknown:
        return modelText("Link");
    case FolderListing::Kind::other:
        return entry.link ? modelText("Link") : modelText("Other");
    case FolderListing::Kind::file:
        break;
    }
    // By the name alone: the contents would be read from the disk.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(entry.name);
    return types.isEmpty() ? modelText("Document") : types.constFirst().comment();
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
            return modelText("A disk is mounted here.");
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
        return modelText("Name");
    case sizeColumn:
        return modelText("Size");
    case kindColumn:
        return modelText("Kind");
    case modifiedColumn:
        return modelText("Date Modified");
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
