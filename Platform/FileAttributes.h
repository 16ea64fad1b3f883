#pragma once

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/types.h>

namespace vorla {

// What a careful copy of a file or folder carries over besides its bytes and mode: the user's own extended attributes
// (user.*), the access control list (system.posix_acl_access), a folder's default ACL that its new entries take on
// (system.posix_acl_default) and the security labels (security.*). Other namespaces (trusted.*, which only the
// administrator sees) are left alone.
class FileAttributes {
public:
    // Gives the entry open as `to` those attributes of the entry open as `from`, in place of its own: an ACL or a user
    // attribute that `to` has (one it took from its folder's default ACL, say) and `from` lacks is removed. Security
    // labels that `to` was given are left where `from` has none. Either descriptor may be open with O_PATH, so that
    // an entry the user may not open still lends its attributes.
    //
    // Not failures: a file system without extended attributes or ACLs on either side, a default ACL of a folder
    // copied onto a file (files have none), and a security label that the user may not set or that the system does
    // not take. Setting an access ACL sets the permission bits that go with it, as the system keeps the two in step.
    // 0, else the errno of the first failure; what was copied before it stays.
    static int copy(int from, int to);
    // The attributes copy() gives another entry, by name, of the entry open as `descriptor` (O_PATH too), security
    // labels aside: the system gives a new entry its own. Empty where the file system keeps none; none where they could
    // not be read.
    static std::optional<std::map<QByteArray, QByteArray>> kept(int descriptor);

    // Gives the entry open as `descriptor`, which the caller owns, the mode `mode` (permission, set-ID and sticky
    // bits) as far as its file system keeps modes, as mv does: where it refuses the set-ID and sticky bits (exFAT
    // through FUSE), the entry gets the rest; where it refuses any mode but its own (FAT, the kernel's exFAT) or keeps
    // no modes at all (FAT through fusefat, which does not implement them), it keeps the one the disk gives. 0, else
    // the errno.
    static int setMode(int descriptor, mode_t mode);

    // Gives the entry `name` of the folder `folder` (a symbolic link as a link; "" with AT_EMPTY_PATH for the entry
    // open as `folder` itself) the owner `owner` and group `group` as far as the user may: only the administrator
    // gives an entry to another user, and any owner gives it a group they belong to. Failing the owner, the group
    // alone; failing that too, the entry keeps the ones it was created with. Giving either clears the set-ID bits:
    // the mode comes after.
    static void setOwner(int folder, const char *name, uid_t owner, gid_t group, int flags);
    static void setOwner(int descriptor, uid_t owner, gid_t group) {
        setOwner(descriptor, "", owner, group, AT_EMPTY_PATH);
    }

    // The call by which setMode changes a mode (fchmod), giving 0 or an errno. Tests put another in its place,
    // process-wide, to stand in for a file system that refuses modes; gives the one it replaced.
    using ModeChange = std::function<int(int descriptor, mode_t mode)>;
    static ModeChange replaceModeChange(ModeChange change);
};

} // namespace vorla
