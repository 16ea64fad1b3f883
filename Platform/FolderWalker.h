#pragma once

#include "Platform/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/stat.h>

namespace vorla {

// A folder on disk open for walking, at a depth below the folder where the walk started. Every walk of a folder tree
// on disk goes through it (reading a tree into memory, its fingerprint, removing it, sweeping staging copies), so
// that all of them own their descriptors, follow no symbolic link inside the tree and stop at the same depth:
// TreeLimits::deepestFolder. A value that owns its descriptor; movable, not copyable.
class FolderWalker {
public:
    enum class Links { keep, follow };

    struct Entry {
        QByteArray name;
        // Of the entry itself: a symbolic link is not followed.
        struct stat status;
    };
    struct Listing {
        // Without "." and "..", in the order the system lists them; an entry gone between listing and looking at it
        // is left out.
        std::vector<Entry> entries;
        // Why the folder could not be listed whole, or an entry in it looked at (errno), else 0.
        int error = 0;
    };

    // The folder `name` inside the folder `parent` (a descriptor, or AT_FDCWD for a path), where a walk starts: depth
    // 0. With Links::keep a symbolic link as `name` is not followed and fails the opening (ENOTDIR).
    static FolderWalker open(int parent, const QByteArray &name, Links links = Links::keep);
    // The folder at the path, by its bytes (FileName).
    static FolderWalker open(const QString &path, Links links = Links::keep);

    // The folder `name` in this one, one level deeper, never through a symbolic link (ENOTDIR, as for anything else
    // that is no folder). Nothing is opened past the deepest level: tooDeep().
    FolderWalker child(const QByteArray &name) const;

    bool isOpen() const { return m_descriptor.valid(); }
    // Why it is not open: an errno, 0 when it is open or was too deep.
    int error() const { return m_error; }
    // Not opened because it lies deeper than TreeLimits::deepestFolder.
    bool tooDeep() const { return m_tooDeep; }
    // For the *at calls on its entries; -1 when it is not open.
    int descriptor() const { return m_descriptor.get(); }
    int depth() const { return m_depth; }

    // Its entries now, each with its status. Lists from the start each time.
    Listing list() const;
    // Its entries' names now, without "." and "..", none of them looked at: looking at an entry where another disk is
    // mounted asks that disk, which may not answer. Lists from the start each time.
    std::vector<QByteArray> names() const;

private:
    FolderWalker(Descriptor descriptor, int depth, int error, bool tooDeep)
        : m_descriptor(std::move(descriptor)), m_depth(depth), m_error(error), m_tooDeep(tooDeep) {}
    static FolderWalker opened(int parent, const QByteArray &name, int flags, int depth);

    Descriptor m_descriptor;
    int m_depth = 0;
    int m_error = 0;
    bool m_tooDeep = false;
};

} // namespace vorla
