/*
 * Walks a folder tree by descriptors: each folder is opened relative to its parent's descriptor,
 * not by a rebuilt path. The open() overloads and child() go through opened() once their own
 * checks pass, and a failure becomes a walker that holds the errno. list() and names() share
 * eachName(), but only list() looks at the entries. Listings of one walker share a file position,
 * so they must not overlap.
 */
#include "Platform/FolderWalker.h"

#include "Platform/DiskAccess.h"
#include "Platform/DiskProgress.h"
#include "Platform/FileName.h"
#include "Platform/TreeLimits.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vorla {

FolderWalker FolderWalker::opened(int parent, const QByteArray &name, int flags, int depth) {
    Descriptor descriptor(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags));
    // errno straight after the call that set it.
    const int error = descriptor.valid() ? 0 : errno;
    return FolderWalker(std::move(descriptor), depth, error, false);
}

FolderWalker FolderWalker::open(int parent, const QByteArray &name, Links links) {
    DiskAccess::asking("FolderWalker::open");
    return opened(parent, name, links == Links::keep ? O_NOFOLLOW : 0, 0);
}

FolderWalker FolderWalker::open(const QString &path, Links links) {
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native || native->isEmpty())
        return FolderWalker(Descriptor(), 0, ENOENT, false);
    return open(AT_FDCWD, *native, links);
}

FolderWalker FolderWalker::child(const QByteArray &name) const {
    const int depth = m_depth + 1;
    // The start is depth 0, so a child of a folder at deepestFolder is refused before any system
    // call. Its error stays 0: tooDeep() gives the reason.
    if (depth > TreeLimits::deepestFolder)
        return FolderWalker(Descriptor(), depth, 0, true);
    return opened(m_descriptor.get(), name, O_NOFOLLOW, depth);
}

namespace {

// Each entry's name in turn, from the start, to `visit`; errno where the folder could not be listed whole, else 0.
template <typename Visit> int eachName(int folder, Visit visit) {
    // A descriptor of its own for the listing, which closes it; it shares the position, hence the rewind.
    const int duplicate = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *directory = duplicate < 0 ? nullptr : ::fdopendir(duplicate);
    if (directory == nullptr) {
        // Saved before close(), which may overwrite it. fdopendir() takes the descriptor over only
        // when it succeeds, so here it is still ours to close.
        const int error = errno;
        if (duplicate >= 0)
            ::close(duplicate);
        return error;
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    ::rewinddir(directory);
    for (;;) {
        // readdir() gives null both at the end and on failure, told apart by errno alone. `visit`
        // may leave an errno behind, so it is cleared before each read.
        errno = 0;
        const dirent *item = ::readdir(directory);
        if (item == nullptr)
            return errno;
        const char *name = item->d_name;
        if (qstrcmp(name, ".") != 0 && qstrcmp(name, "..") != 0)
            visit(name);
    }
}

} // namespace

FolderWalker::Listing FolderWalker::list() const {
    Listing listing;
    const int error = eachName(m_descriptor.get(), [&](const char *name) {
        Entry entry{QByteArray(name), {}};
        const int looked = ::fstatat(m_descriptor.get(), name, &entry.status, AT_SYMLINK_NOFOLLOW);
        DiskProgress::step();
        if (looked != 0) {
            if (errno != ENOENT)
                listing.error = errno;
            return;
        }
        listing.entries.push_back(std::move(entry));
    });
    // Replaces an error noted for a single entry.
    if (error != 0)
        listing.error = error;
    return listing;
}

std::vector<QByteArray> FolderWalker::names() const {
    std::vector<QByteArray> names;
    eachName(m_descriptor.get(), [&](const char *name) { names.emplace_back(name); });
    return names;
}

} // namespace vorla
