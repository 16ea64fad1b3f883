#pragma once

#include "Platform/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vorla {

// The lock a save of one bundle holds from its checks until its tree has landed, so that of two writers of the bundle
// (two editors) the later checks against what the earlier left. Only the user's own processes can take it: it is a
// file in a folder of the user's that no one else may enter (the session's runtime folder, else one of their own in
// the system's temporary folder), named after the bundle's identity, the device and inode of the folder holding it and
// its name (case folded, as a disk that ignores case takes two spellings for one). A lock on the folder itself, which
// anyone who may read the folder can take, let another user's process hold every save into it, and one save held every
// other bundle's of its folder. Where the user has no such folder (another user made it first), a save goes on
// without a lock, as on a disk that keeps no locks.
//
// Movable, not copyable: it lets go of the lock, removing its file, as it goes.
class WriterLock {
public:
    // No lock.
    WriterLock() = default;
    WriterLock(WriterLock &&other) noexcept = default;
    WriterLock &operator=(WriterLock &&other) noexcept;
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    ~WriterLock();

    // Takes the lock of the entry `name` in the open folder `folder`, waiting for as long as another process of the
    // user holds it; `waiting` is called once, before such a wait. The file is made with the process's own rights,
    // whatever the calling thread acts with (setfsuid): the folder is the process's user's.
    static WriterLock take(int folder, const QByteArray &name, const std::function<void()> &waiting = {});
    // The path of the lock file of the entry `name` in the open folder `folder`; none where it cannot be told.
    static std::optional<QString> fileOf(int folder, const QByteArray &name);

    bool isHeld() const { return m_file.valid(); }

private:
    void letGo();

    Descriptor m_file;
    QByteArray m_path;
};

} // namespace vorla
