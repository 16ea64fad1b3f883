#pragma once

#include <QString>

#include <optional>

namespace vorla {

// The user's trash, as the desktop keeps it: an item moved there can be put back from the file manager.
class Trash {
public:
    // Moves the file or folder at the path, by its bytes (FileName), to the trash of its volume, under the name its
    // folder lists it by (which a disk that ignores case may spell otherwise than the path); the failure in the
    // system's words, or ours where the disk has no Trash or is read-only; none when it is there. What cannot go
    // stays where it is. A symbolic link goes as a link.
    static std::optional<QString> moveToTrash(const QString &path);
    // Whether the item at the path can go to a trash: its disk has one, and the user may move the item (GIO's
    // "access::can-trash"). A symbolic link is asked about as a link.
    static bool canTrash(const QString &path);
    // SHIM until the descriptor version lands.
    static std::optional<QString> moveToTrash(int folder, const QByteArray &name, const QString &path);
};

} // namespace vorla
