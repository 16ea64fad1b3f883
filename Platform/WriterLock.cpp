#include "Platform/WriterLock.h"

#include "Platform/FileName.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {
namespace {

// The process's own rights on this thread while it stands: the lock folder is the process's user's, whatever
// user the thread acts for.
class OwnRights {
public:
    OwnRights() : m_user(::setfsuid(::geteuid())), m_group(::setfsgid(::getegid())) {}
    ~OwnRights() {
        ::setfsuid(uid_t(m_user));
        ::setfsgid(gid_t(m_group));
    }
    OwnRights(const OwnRights &) = delete;
    OwnRights &operator=(const OwnRights &) = delete;

private:
    int m_user;
    int m_group;
};

// A folder only the process's user may enter: theirs, and closed to everyone else.
bool isPrivate(const QByteArray &path) {
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 077) == 0;
}

// The folder of the locks, made where it is not there yet: in the session's runtime folder where that is the user's,
// else in the system's temporary folder, under a name of the user's that another user may have taken first.
std::optional<QByteArray> lockFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray folder;
    if (runtime.startsWith('/') && isPrivate(runtime))
        folder = runtime + "/vorla-saves";
    else
        folder = "/tmp/vorla-saves-" + QByteArray::number(quint64(::geteuid()));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!isPrivate(folder))
        return std::nullopt;
    return folder;
}

// The lock file's path, in a folder already looked at.
std::optional<QByteArray> lockPath(int folder, const QByteArray &name) {
    struct stat holding;
    if (folder < 0 || ::fstat(folder, &holding) != 0)
        return std::nullopt;
    const std::optional<QByteArray> locks = lockFolder();
    if (!locks)
        return std::nullopt;
    QCryptographicHash identity(QCryptographicHash::Sha256);
    identity.addData(QByteArray::number(quint64(holding.st_dev)) + ':' + QByteArray::number(quint64(holding.st_ino)) +
                     ':');
    identity.addData(FileName::decode(name).toCaseFolded().toUtf8());
    return *locks + '/' + identity.result().toHex() + ".lock";
}

} // namespace

WriterLock &WriterLock::operator=(WriterLock &&other) noexcept {
    if (this != &other) {
        letGo();
        m_file = std::move(other.m_file);
        m_path = std::move(other.m_path);
    }
    return *this;
}

WriterLock::~WriterLock() {
    letGo();
}

std::optional<QString> WriterLock::fileOf(int folder, const QByteArray &name) {
    const OwnRights own;
    const std::optional<QByteArray> path = lockPath(folder, name);
    if (!path)
        return std::nullopt;
    return QFile::decodeName(*path);
}

WriterLock WriterLock::take(int folder, const QByteArray &name, const std::function<void()> &waiting) {
    const OwnRights own;
    const std::optional<QByteArray> path = lockPath(folder, name);
    if (!path)
        return WriterLock();
    bool told = false;
    for (;;) {
        Descriptor file(::open(path->constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
        if (!file.valid())
            return WriterLock();
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return WriterLock();
            if (waiting && !told) {
                waiting();
                told = true;
            }
            int taken = 0;
            while ((taken = ::flock(file.get(), LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (taken != 0)
                return WriterLock();
        }
        // Still the file at its name: the holder before removed it as it let go, and a writer that came meanwhile may
        // hold a new one there.
        struct stat held;
        struct stat named;
        if (::fstat(file.get(), &held) == 0 && ::lstat(path->constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            WriterLock lock;
            lock.m_file = std::move(file);
            lock.m_path = *path;
            return lock;
        }
    }
}

void WriterLock::letGo() {
    if (!m_file.valid())
        return;
    // Removed while held, so that no writer takes a file nobody can find any more.
    {
        const OwnRights own;
        ::unlink(m_path.constData());
    }
    m_file = Descriptor();
}

} // namespace vorla
