#pragma once

#include "Platform/Volume.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include <sys/stat.h>

namespace vorla {

// How a file tree on disk looks from outside, taken without reading any file: for the item at a path and
// everything under it (no symbolic link followed, the path's own included), each entry's path byte for byte,
// its kind, its file number and, for a file, its size and modification time. Two fingerprints of one tree
// differ once a file in it was written, added, removed or renamed, once a program replaced a file or a folder
// by a new one (also when it wrote a copy and renamed it over the old), or once the item became something else
// (a plain file, a link, nothing); reading the tree leaves them equal. A file rewritten with the same size
// within one tick of the file system's clock, in place, goes unnoticed.
//
// On a volume that gives files new numbers each time it is mounted (Volume::keepsFileNumbers: FAT, exFAT, FUSE), a
// fingerprint taken there is compared without them, so that a stick plugged in again shows the tree unchanged; a file
// replaced by a copy with the same size and time then goes unnoticed there.
class FileTreeFingerprint {
public:
    enum class Kind { missing, folder, regularFile, symbolicLink, other };

    struct Entry {
        // "/"-separated from the item at the path, whose own entry has the empty path.
        QByteArray path;
        Kind kind = Kind::missing;
        quint64 fileNumber = 0;
        // A file's or link's; 0 for a folder, whose size and time change with things that change nothing
        // (a temporary file made and removed inside it).
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        // Why a folder could not be listed whole (errno), else 0.
        int listingError = 0;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // An empty tree: no item at all.
    FileTreeFingerprint();

    // Of the item at the path as it is now. A symbolic link at the path itself is not followed either.
    static FileTreeFingerprint of(const QString &path);
    // Of the entry `name` of the open folder `folder`, which lies on `volume` (none: one that keeps file numbers).
    static FileTreeFingerprint of(int folder, const QByteArray &name, const std::optional<Volume> &volume);
    // Of a tree known entry by entry, in any order: one that a program wrote, from the entries it wrote.
    static FileTreeFingerprint fromEntries(std::vector<Entry> entries);
    // The entry for the status of the item at `path` (relative to the tree's item).
    static Entry entryOf(const QByteArray &path, const struct stat &status);
    // The relative path of the entry `name` in the folder at the relative path `folder` (empty: the tree's item).
    static QByteArray childPath(const QByteArray &folder, const QByteArray &name);

    Kind kind() const { return m_entries.front().kind; }
    // Whether the file numbers are compared: false where of() found the tree on a volume that does not keep them.
    bool fileNumbersKept() const { return m_fileNumbersKept; }
    // Sorted by path, the item's own entry first.
    const std::vector<Entry> &entries() const { return m_entries; }

    // Entry by entry; without the file numbers where either was taken on a volume that does not keep them.
    friend bool operator==(const FileTreeFingerprint &a, const FileTreeFingerprint &b);

private:
    void sortEntries();

    std::vector<Entry> m_entries;
    bool m_fileNumbersKept = true;
};

} // namespace vorla
