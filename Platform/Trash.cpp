#include "Platform/Trash.h"

#include "Platform/FileName.h"

#include <QCoreApplication>

// GIO names a structure member "signals", a word Qt defines as a keyword.
#undef signals
#include <gio/gio.h>

#include <memory>

namespace vorla {

std::optional<QString> Trash::moveToTrash(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native)
        return QCoreApplication::translate("Trash", "Its name cannot be written on disk.");
    // GIO takes the path's bytes as they are, and writes the trash's record of the item (its escaped path, the
    // time) and picks the trash of the item's volume as the desktop's file managers expect. Its local file system
    // itself, not the default one, which may be a desktop service's reached over the session bus.
    const std::unique_ptr<GFile, decltype(&g_object_unref)> file(
        g_vfs_get_file_for_path(g_vfs_get_local(), native->constData()), g_object_unref);
    GError *error = nullptr;
    if (g_file_trash(file.get(), nullptr, &error))
        return std::nullopt;
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

bool Trash::canTrash(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native)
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
