#pragma once

#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"

#include <QByteArray>

#include <map>
#include <optional>

#include <sys/types.h>

namespace vorla {

// What a save keeps of the tree it replaces (FileWrapper::write), entry by entry, by its path in the tree: its kind,
// its mode (permission, set-ID and sticky bits) and the attributes FileAttributes copies, security labels aside. The
// writing helper takes it of the bundle it is about to replace, for the save after it should it end without a reply:
// the tree it may have landed then holds what it kept, unless another program changed the bundle since.
class TreeAttributes {
public:
    // Of the entry `name` of the open folder `folder` and everything under it, no symbolic link followed.
    static TreeAttributes of(int folder, const QByteArray &name);

    QByteArray toBytes() const;
    // None where the bytes are not a whole record.
    static std::optional<TreeAttributes> fromBytes(const QByteArray &bytes);

    // Whether `now`, the tree at the bundle's place, holds what a save of `tree` in place of this one gives it: each
    // entry of the kind `tree` has there (a file, never a link to one), and each that replaced an entry of its kind
    // here with that entry's mode and attributes.
    bool isKeptIn(const TreeAttributes &now, const FileWrapper &tree) const;

private:
    struct Entry {
        FileTreeFingerprint::Kind kind = FileTreeFingerprint::Kind::missing;
        mode_t mode = 0;
        // None where they could not be read, which no entry matches.
        std::optional<std::map<QByteArray, QByteArray>> attributes;

        friend bool operator==(const Entry &, const Entry &) = default;
    };
    // By the path in the tree, "/"-separated; the empty path is the tree's item.
    std::map<QByteArray, Entry> m_entries;
};

} // namespace vorla
