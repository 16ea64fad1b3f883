/*
 * Carries extended attributes, access lists among them, from one open entry to another, and sets
 * modes and owners on file systems that may refuse them. copy() and kept() wrap each descriptor in
 * an AttributedEntry, list its names and then handle them one at a time, so an attribute can
 * vanish between the listing and the reading. Apart from setOwner(), which reports nothing, the
 * steps that change an entry return 0 or an errno value, and a file system without support for a
 * thing counts as success.
 */
#include "Platform/FileAttributes.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vorla {

namespace {

constexpr char accessAcl[] = "system.posix_acl_access";
constexpr char defaultAcl[] = "system.posix_acl_default";

bool isSecurityLabel(const QByteArray &name) {
    return name.startsWith("security.");
}

// Other names, such as those under "trusted." or the rest of "system.", are neither copied to a
// target nor removed from it.
bool isCopied(const QByteArray &name) {
    return name.startsWith("user.") || name == accessAcl || name == defaultAcl || isSecurityLabel(name);
}

bool isUnsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// An open entry, reached through its descriptor, or through its name under /proc for one opened with O_PATH, which
// the descriptor calls refuse.
class AttributedEntry {
public:
    explicit AttributedEntry(int descriptor) : m_descriptor(descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        // The flags tell how the descriptor was opened; an empty m_path afterwards means that the
        // descriptor calls are used.
        if (flags >= 0 && (flags & O_PATH))
            m_path = "/proc/self/fd/" + QByteArray::number(descriptor);
    }

    // The names of its attributes; an empty list where the file system has none.
    int names(QList<QByteArray> &names) const {
        QByteArray list;
        if (const int error = fill(list, [this](char *data, size_t size) {
                return m_path.isEmpty() ? ::flistxattr(m_descriptor, data, size)
                                        : ::listxattr(m_path.constData(), data, size);
            }))
            return isUnsupported(error) ? 0 : error;
        // The kernel ends each name with a zero byte, so "user.a\0user.b\0" splits into two names
        // and an empty last piece, which is dropped.
        for (const QByteArray &name : list.split('\0'))
            if (!name.isEmpty())
                names.append(name);
        return 0;
    }

    int value(const QByteArray &name, QByteArray &value) const {
        return fill(value, [&](char *data, size_t size) {
            return m_path.isEmpty() ? ::fgetxattr(m_descriptor, name.constData(), data, size)
                                    : ::getxattr(m_path.constData(), name.constData(), data, size);
        });
    }

    // Flags of 0 create the attribute or replace its value, whichever applies.
    int set(const QByteArray &name, const QByteArray &value) const {
        const int result = m_path.isEmpty()
                               ? ::fsetxattr(m_descriptor, name.constData(), value.constData(), value.size(), 0)
                               : ::setxattr(m_path.constData(), name.constData(), value.constData(), value.size(), 0);
        return result == 0 ? 0 : errno;
    }

    // An attribute that is already gone counts as removed.
    int remove(const QByteArray &name) const {
        const int result = m_path.isEmpty() ? ::fremovexattr(m_descriptor, name.constData())
                                            : ::removexattr(m_path.constData(), name.constData());
        return result == 0 || errno == ENODATA ? 0 : errno;
    }

    bool isFolder() const {
        struct stat status;
        return ::fstat(m_descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    }

private:
    // Asks for the size, then the bytes; again when they grew in between.
    template <typename Call> static int fill(QByteArray &bytes, Call call) {
        for (;;) {
            const ssize_t size = call(nullptr, 0);
            if (size < 0)
                return errno;
            bytes.resize(size);
            const ssize_t read = call(bytes.data(), size_t(size));
            if (read >= 0) {
                // The value may have shrunk since its size was asked, so the bytes are cut to what
                // was really read.
                bytes.resize(read);
                return 0;
            }
            if (errno != ERANGE)
                return errno;
        }
    }

    int m_descriptor;
    QByteArray m_path;
};

FileAttributes::ModeChange &currentModeChange() {
    static FileAttributes::ModeChange change = [](int descriptor, mode_t mode) {
        return ::fchmod(descriptor, mode) == 0 ? 0 : errno;
    };
    return change;
}

} // namespace

int FileAttributes::setMode(int descriptor, mode_t mode) {
    const ModeChange &change = currentModeChange();
    int error = change(descriptor, mode);
    // The set-user-ID, set-group-ID and sticky bits may be what was refused, so the plain
    // permissions are tried alone: 02755 is retried as 0755, while 0644 has no such bits and is
    // not retried.
    if (error == EPERM && (mode & 07000))
        error = change(descriptor, mode & 0777);
    // The owner is refused a mode only by a file system that keeps none of its own; one that does not implement modes
    // at all (FAT through fusefat) says so outright.
    return error == EPERM || error == ENOSYS || isUnsupported(error) ? 0 : error;
}

// Where owner and group together are refused, as they are to a user who may not give files away,
// the group alone is tried; an owner of -1 leaves the owner as it is. A second refusal is ignored.
void FileAttributes::setOwner(int folder, const char *name, uid_t owner, gid_t group, int flags) {
    if (::fchownat(folder, name, owner, group, flags) != 0)
        (void)!::fchownat(folder, name, uid_t(-1), group, flags);
}

FileAttributes::ModeChange FileAttributes::replaceModeChange(ModeChange change) {
    return std::exchange(currentModeChange(), std::move(change));
}

// Gives the attributes copy() would carry, less the security labels. An empty map means there are
// none or the file system has no support; nullopt means that listing or reading failed.
std::optional<std::map<QByteArray, QByteArray>> FileAttributes::kept(int descriptor) {
    const AttributedEntry entry(descriptor);
    QList<QByteArray> names;
    if (entry.names(names))
        return std::nullopt;
    std::map<QByteArray, QByteArray> attributes;
    for (const QByteArray &name : std::as_const(names)) {
        if (!isCopied(name) || isSecurityLabel(name))
            continue;
        QByteArray value;
        const int error = entry.value(name, value);
        // Removed since it was listed.
        if (error == ENODATA)
            continue;
        if (error)
            return std::nullopt;
        attributes.emplace(name, value);
    }
    return attributes;
}

// Makes the target's copied attributes match the source's. It stops at the first error it does not
// tolerate, and changes made up to then stay.
int FileAttributes::copy(int from, int to) {
    const AttributedEntry source(from);
    const AttributedEntry target(to);
    QList<QByteArray> names;
    if (const int error = source.names(names))
        return error;
    QList<QByteArray> present;
    if (const int error = target.names(present))
        return error;
    const bool toFolder = target.isFolder();

    // What only the target has goes first, or an access list it started with would outlive the
    // copy. Its security labels stay, since the system assigns those.
    for (const QByteArray &name : present) {
        if (!isCopied(name) || isSecurityLabel(name) || names.contains(name))
            continue;
        const int error = target.remove(name);
        if (error != 0 && !isUnsupported(error))
            return error;
    }
    for (const QByteArray &name : names) {
        // Only a folder can carry a default access list, which new entries inside it inherit, so a
        // file target skips it.
        if (!isCopied(name) || (name == defaultAcl && !toFolder))
            continue;
        QByteArray value;
        if (const int error = source.value(name, value)) {
            // Removed since it was listed.
            if (error == ENODATA)
                continue;
            return error;
        }
        const int error = target.set(name, value);
        if (error == 0 || isUnsupported(error))
            continue;
        // Labels belong to the system's security policy, which may keep them from the user or not know them.
        if (isSecurityLabel(name) && (error == EPERM || error == EACCES || error == EINVAL))
            continue;
        return error;
    }
    return 0;
}

} // namespace vorla
