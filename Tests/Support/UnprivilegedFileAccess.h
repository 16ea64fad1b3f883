#pragma once

#include <sys/fsuid.h>

namespace vorla::test {

// Checks file permissions as an unprivileged user for the calling thread while it lives, so that a file with
// no read permission is unreadable even when the tests run as root (root's overriding capabilities are dropped
// while the file system user is not root).
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess() : m_previous(::setfsuid(65534)) {}
    ~UnprivilegedFileAccess() { ::setfsuid(m_previous); }
    UnprivilegedFileAccess(const UnprivilegedFileAccess &) = delete;
    UnprivilegedFileAccess &operator=(const UnprivilegedFileAccess &) = delete;

private:
    int m_previous;
};

} // namespace vorla::test
