#include "Platform/Trash.h"

#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"
#include "Platform/ListedPath.h"

#include <QCoreApplication>

// GIO names a structure member "signals", a word Qt defines as a keyword.
#undef signals
#include <gio/gio.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace vorla {

namespace {

// The folder holding the entry at the path: a symbolic link lies on its folder's disk, whatever it leads to.
QByteArray parentOf(const QByteArray &path) {
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : trimmed.left(slash);
}

// The path with its last name as its folder lists it. On a disk that ignores case, "OTHER.icon" finds the entry
// "Other.icon", which the Trash would keep, and put back, under the name it was asked for.
QByteArray asListed(const QByteArray &path) {
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const QByteArray name = trimmed.mid(trimmed.lastIndexOf('/') + 1);
    const QByteArray parent = parentOf(trimmed);
    struct stat status;
    if (name.isEmpty() || name == "." || name == ".." || ::lstat(trimmed.constData(), &status) != 0)
        return path;
    const FolderWalker folder = FolderWalker::open(AT_FDCWD, parent, FolderWalker::Links::follow);
    if (!folder.isOpen())
        return path;
    const std::optional<QByteArray> listed = ListedPath::entryIn(folder, parent, name, status);
    if (!listed || *listed == name)
        return path;
    return (parent == "/" ? QByteArray() : parent) + '/' + *listed;
}

} // namespace

std::optional<QString> Trash::moveToTrash(const QString &path) {
    DiskAccess::asking("Trash::moveToTrash");
    const std::optional<QByteArray> given = FileName::encode(path);
    if (!given)
        return QCoreApplication::translate("Trash", "Its name cannot be written on disk.");
    const QByteArray native = asListed(*given);
    // Moved into the Trash, a folder there would come out empty.
    if (!FileTree::keepsWhenRenamed(FileName::decode(native)))
        return QCoreApplication::translate("Trash", "The disk it is on empties a folder that is moved, so it stays "
                                                    "where it is.");
    // GIO takes the path's bytes as they are, and writes the trash's record of the item (its escaped path, the
    // time) and picks the trash of the item's volume as the desktop's file managers expect. Its local file system
    // itself, not the default one, which may be a desktop service's reached over the session bus.
    const std::unique_ptr<GFile, decltype(&g_object_unref)> file(
        g_vfs_get_file_for_path(g_vfs_get_local(), native.constData()), g_object_unref);
    GError *error = nullptr;
    if (g_file_trash(file.get(), nullptr, &error))
        return std::nullopt;
    const bool noTrash = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    // GIO's words for these name its own workings ("Trashing on system internal mounts is not supported", "Unable to
    // find or create trash directory"): a read-only disk can hold no Trash, and one mounted for the system's own use
    // (tmpfs) has none.
    struct statvfs disk;
    if (::statvfs(parentOf(native).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
        return QCoreApplication::translate("Trash", "The disk it is on is read-only, so it stays where it is.");
    if (noTrash)
        return QCoreApplication::translate("Trash", "The disk it is on has no Trash, so it stays where it is.");
    return text;
}

std::optional<QString> Trash::moveToTrash(int, const QByteArray &, const QString &path) {
    return moveToTrash(path);
}

bool Trash::canTrash(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native || !FileTree::keepsWhenRenamed(path))
        return false;
    const std::unique_ptr<GFile, decltype(&g_object_unref)> file(
        g_vfs_get_file_for_path(g_vfs_get_local(), native->constData()), g_object_unref);
    const std::unique_ptr<GFileInfo, decltype(&g_object_unref)> info(
        g_file_query_info(file.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr,
                          nullptr),
        g_object_unref);
    return info && g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH);
}

} // namespace vorla
