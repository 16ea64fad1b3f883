#include "Rendering/ScratchDirectory.h"

#include "IconFormat/IconBundle.h"
#include "IconFormat/IconFormatError.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"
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

// The folder `name` of the open folder `base`, opened and locked; invalid when it is locked already or is not (or no
// longer) what is at that name: a folder being removed by another process meanwhile, say.
Descriptor lockedFolder(int base, const QByteArray &name) {
    Descriptor folder(::openat(base, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    if (!folder.valid() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(folder.get(), &opened) != 0 ||
        ::fstatat(base, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return Descriptor();
    return folder;
}

// The folder at the path, made with its missing parents where missing, and opened.
Descriptor openedBase(const QString &base) {
    // A base that cannot be made shows in the error of opening it.
    QDir().mkpath(base);
    Descriptor folder(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throw RenderingError::fileSystem(qt_error_string(errno));
    return folder;
}

} // namespace

ScratchDirectory::ScratchDirectory(const QString &base, const QString &prefix)
    : ScratchDirectory(openedBase(base), base, prefix) {}

ScratchDirectory::ScratchDirectory(Descriptor base, const QString &basePath, const QString &prefix)
    : m_base(std::move(base)) {
    // Another editor starting up may take a folder for abandoned between its making and its locking, and remove it:
    // then another name is tried.
    for (int attempt = 0;; ++attempt) {
        const QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        m_name = QFile::encodeName(name);
        m_path = QDir(basePath).filePath(name);
        if (::mkdirat(m_base.get(), m_name.constData(), S_IRWXU) != 0)
            throw RenderingError::fileSystem(qt_error_string(errno));
        // The umask cannot widen the mode, but an odd one could narrow it below what we need ourselves.
        if (::fchmodat(m_base.get(), m_name.constData(), S_IRWXU, 0) != 0) {
            const int error = errno;
            ::unlinkat(m_base.get(), m_name.constData(), AT_REMOVEDIR);
            throw RenderingError::fileSystem(qt_error_string(error));
        }
        m_lock = lockedFolder(m_base.get(), m_name);
        if (m_lock.valid())
            break;
        ::unlinkat(m_base.get(), m_name.constData(), AT_REMOVEDIR);
        if (attempt == 10)
            throw RenderingError::fileSystem(QStringLiteral("A scratch folder could not be locked."));
    }
}

ScratchDirectory::~ScratchDirectory() {
    FileTree::remove(m_base.get(), m_name);
}

void ScratchDirectory::removeAbandoned(const QString &base, const QString &prefix) {
    const Descriptor folder(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        removeAbandoned(folder.get(), prefix);
}

void ScratchDirectory::removeAbandoned(int base, const QString &prefix) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QByteArray start = QFile::encodeName(prefix);
    for (const QByteArray &name : FolderWalker::open(base, QByteArrayLiteral(".")).names()) {
        if (!name.startsWith(start) || !uuid.match(QString::fromLatin1(name.mid(start.size()))).hasMatch())
            continue;
        // Held while removing, so that nobody can take the folder for theirs meanwhile.
        const Descriptor lock = lockedFolder(base, name);
        if (lock.valid())
            FileTree::remove(base, name);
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
