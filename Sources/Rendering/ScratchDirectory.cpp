#include "Rendering/ScratchDirectory.h"

#include "IconFormat/IconBundle.h"
#include "IconFormat/IconFormatError.h"
#include "Platform/FileName.h"
#include "Rendering/RenderingError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

// The folder at `path` opened and locked, or -1 when it is locked already or is not (or no longer) what is at that
// path: a folder being removed by another process meanwhile, say.
int lockedFolder(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ScratchDirectory::ScratchDirectory(const QString &base, const QString &prefix) {
    // A base that cannot be made shows in the error of making the folder itself.
    QDir().mkpath(base);
    // Another editor starting up may take a folder for abandoned between its making and its locking, and remove it:
    // then another name is tried.
    for (int attempt = 0;; ++attempt) {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        m_path = QDir(base).filePath(prefix + uuid);
        const QByteArray native = QFile::encodeName(m_path);
        if (::mkdir(native.constData(), S_IRWXU) != 0)
            throw RenderingError::fileSystem(qt_error_string(errno));
        // The umask cannot widen the mode, but an odd one could narrow it below what we need ourselves.
        if (::chmod(native.constData(), S_IRWXU) != 0) {
            const int error = errno;
            ::rmdir(native.constData());
            throw RenderingError::fileSystem(qt_error_string(error));
        }
        m_lock = lockedFolder(native);
        if (m_lock >= 0)
            break;
        ::rmdir(native.constData());
        if (attempt == 10)
            throw RenderingError::fileSystem(QStringLiteral("A scratch folder could not be locked."));
    }
}

ScratchDirectory::~ScratchDirectory() {
    QDir(m_path).removeRecursively();
    ::close(m_lock);
}

void ScratchDirectory::removeAbandoned(const QString &base, const QString &prefix) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QStringList names = QDir(base).entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !uuid.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        const QString path = QDir(base).filePath(name);
        // Held while removing, so that nobody can take the folder for theirs meanwhile.
        const int lock = lockedFolder(QFile::encodeName(path));
        if (lock < 0)
            continue;
        QDir(path).removeRecursively();
        ::close(lock);
    }
}

namespace {

IconFormatError writeError(const QString &path, const QString &reason) {
    return IconFormatError::fileSystem(QStringLiteral("Couldn't write \"%1\": %2").arg(path, reason));
}

void makeFolder(const QString &path) {
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0)
        throw writeError(path, qt_error_string(errno));
    // The umask cannot widen the mode, but an odd one could narrow it below what the tool needs.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The tool reads the copy once and the folder goes when the request ends, so nothing needs to reach the disk: the
// flushes of a durable save cost tens of milliseconds per render on a busy disk, and renders at the same time
// queue behind each other's.
void writeContents(const FileWrapper &folder, const QString &path) {
    for (const auto &[name, child] : folder.fileWrappers()) {
        // The tool reads only "icon.json" and the artwork it names, in UTF-8. A name that is not UTF-8 is left out:
        // QFile, which writes and removes the copy, cannot reach it under its own bytes.
        if (FileName::displayed(name) != name)
            continue;
        const QString childPath = path + u'/' + name;
        if (!FileWrapper::isValidName(name))
            throw writeError(childPath, QStringLiteral("the name is not a plain file name"));
        if (child.isDirectory()) {
            makeFolder(childPath);
            writeContents(child, childPath);
            continue;
        }
        QFile file(childPath);
        const QByteArray &contents = child.regularFileContents();
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(contents) != contents.size() ||
            !file.flush())
            throw writeError(childPath, file.errorString());
    }
}

} // namespace

QString writeForTool(const IconBundle &bundle, const QString &name, const QString &folder) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".icon"));
    try {
        makeFolder(path);
    } catch (const IconFormatError &error) {
        throw RenderingError::bundle(error);
    }
    try {
        writeContents(bundle.fileWrapper(), path);
    } catch (const IconFormatError &error) {
        QDir(path).removeRecursively();
        throw RenderingError::bundle(error);
    }
    return path;
}

} // namespace vorla
