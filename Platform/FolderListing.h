#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace vorla {

// The entries of one folder, named as the disk names them: through FileName, so that an entry whose name is not
// UTF-8 is listed (Qt's own listings leave such entries out) and can be found again by the name given.
class FolderListing {
public:
    struct Entry {
        QString name;
        // Links followed: a link to a folder is a folder; one that leads nowhere is not.
        bool isFolder = false;
        QDateTime modified;
    };

    static FolderListing of(const QString &folder);

    // Every entry but "." and "..", in the order the disk gives them.
    const std::vector<Entry> &entries() const { return m_entries; }
    // The errno that kept the folder from being read; 0 when it was.
    int error() const { return m_error; }

private:
    std::vector<Entry> m_entries;
    int m_error = 0;
};

} // namespace vorla
