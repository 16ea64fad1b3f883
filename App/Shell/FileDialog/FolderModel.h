#pragma once

#include "Platform/FolderListing.h"
#include "Platform/StagingCopies.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QIcon>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace vorla {

// The entries of one folder for the file dialog, read off the GUI thread (FolderListing through DiskWork): a folder
// whose disk does not answer shows no entries and costs its reading thread only, and a reading that comes after
// another folder was asked for is dropped. A ".icon" folder shows as a document (the application's icon, "Icon" as
// its kind). Rows are sorted folders first in either order, then by the column sorted by (the name at first), names
// compared as the desktop compares them; hidden entries, files not matching the name patterns and, choosing a folder,
// every file and bundle are left out.
class FolderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { nameColumn, sizeColumn, kindColumn, modifiedColumn };
    static constexpr int columns = 4;
    // The entry's path, its bytes kept (FileName).
    static constexpr int pathRole = Qt::UserRole + 1;

    explicit FolderModel(QObject *parent = nullptr);

    // Lists the folder (absolute, clean): its rows go at once, and its entries come once its disk answers. Asked
    // again for the folder listed, it reads it again.
    void list(const QString &folder);
    QString folder() const { return m_listing.folder; }
    // Whether the entries of folder() have come.
    bool isListed() const { return m_listed; }
    // Why the folder could not be read (errno), else 0.
    int error() const { return m_listing.error; }
    // The disk the entries of folder() came from (FolderListing::volume); none before they come.
    const std::optional<Volume> &volume() const { return m_listing.volume; }

    // Files shown are those matching one of the patterns ("*.png", letter case aside); all where there are none.
    void setNameFilters(const QStringList &patterns);
    // Folders only, bundles left out: the dialog chooses a folder to move a bundle or export images into.
    void setFoldersOnly(bool foldersOnly);
    void setShowsHidden(bool shows);
    bool showsHidden() const { return m_showsHidden; }
    // Bundles a save interrupted between its two renames left beside their names are put back before the folder is
    // read, there and off the GUI thread (StagingCopies::recoverMissing).
    void setRecoversCopies(bool recovers) { m_recoversCopies = recovers; }
    // The copies that stopped moves left in folder(), kept for the user, that this reading was the first to find;
    // empty unless copies are recovered.
    const QList<StagingCopies::Kept> &keptCopies() const { return m_kept; }

    QString path(const QModelIndex &index) const;
    // A folder, or a link to one; a bundle is one too.
    bool isFolder(const QModelIndex &index) const;
    bool isBundle(const QModelIndex &index) const;
    // The row of the entry at the path, if it is shown.
    QModelIndex indexOf(const QString &path) const;

    // The entry of the folder listed that goes by the name, shown or not (hidden, or left out by the filters); none
    // where there is none or the entries have not come.
    std::optional<FolderListing::Entry> entryNamed(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by the column, the rows selected keeping their entries.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The entries of the folder have come, or its reading failed (error()).
    void listed(const QString &folder);

private:
    void take(const FolderListing &listing);
    void resolveLinks();
    // The rows shown from the listing, filtered and sorted.
    void arrange();
    // Sorts the rows by the column sorted by, giving for each row its row before.
    QList<int> order();
    bool shows(const FolderListing::Entry &entry) const;
    static bool isBundle(const FolderListing::Entry &entry);
    QIcon iconOf(const FolderListing::Entry &entry) const;
    QString kindOf(const FolderListing::Entry &entry) const;

    FolderListing m_listing;
    QList<StagingCopies::Kept> m_kept;
    bool m_listed = false;
    // Each listing asked for: a reading that comes after another was asked for is dropped.
    quint64 m_generation = 0;
    QList<FolderListing::Entry> m_rows;
    QList<QRegularExpression> m_patterns;
    bool m_foldersOnly = false;
    bool m_showsHidden = false;
    bool m_recoversCopies = false;
    int m_sortColumn = nameColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    QIcon m_driveIcon;
    QIcon m_bundleIcon;
};

} // namespace vorla
