#pragma once

#include <QDir>
#include <QFile>

#include <string>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // Why a test run as root cannot act as the unprivileged user in the temporary folder, for GTEST_SKIP: a folder
    // above it is closed to them (a TMPDIR under /root), so that a test of file modes would see only that. Empty when
    // they may pass into it, or when the tests do not run as root.
    static std::string obstacle() {
        if (::geteuid() != 0)
            return {};
        const QByteArray folder = QFile::encodeName(QDir::tempPath());
        struct stat status;
        const UnprivilegedFileAccess unprivileged;
        if (::stat((folder + "/.").constData(), &status) == 0)
            return {};
        return "the unprivileged user may not enter the temporary folder " + folder.toStdString();
    }

private:
    int m_previous;
};

} // namespace vorla::test
