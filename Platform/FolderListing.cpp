#include "Platform/FolderListing.h"

#include "Platform/FileName.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

FolderListing FolderListing::of(const QString &folder) {
    FolderListing listing;
    const std::optional<QByteArray> native = FileName::encode(folder);
    if (!native) {
        listing.m_error = ENOENT;
        return listing;
    }
    const int descriptor = ::open(native->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *directory = descriptor < 0 ? nullptr : ::fdopendir(descriptor);
    if (directory == nullptr) {
        listing.m_error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return listing;
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    for (;;) {
        errno = 0;
        const dirent *item = ::readdir(directory);
        if (item == nullptr) {
            listing.m_error = errno;
            return listing;
        }
        const char *name = item->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        struct stat status;
        if (::fstatat(::dirfd(directory), name, &status, 0) != 0 &&
            ::fstatat(::dirfd(directory), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        listing.m_entries.push_back(
            {FileName::decode(name), S_ISDIR(status.st_mode),
             QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000)});
    }
}

} // namespace vorla
