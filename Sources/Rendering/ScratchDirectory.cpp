#include "Rendering/ScratchDirectory.h"

#include "IconFormat/IconBundle.h"
#include "IconFormat/IconFormatError.h"
#include "Rendering/RenderingError.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace vorla {

ScratchDirectory::ScratchDirectory(const QString &base, const QString &prefix) {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_path = QDir(base).filePath(prefix + uuid);
    // A base that cannot be made shows in the error of making the folder itself.
    QDir().mkpath(base);
    const QByteArray native = QFile::encodeName(m_path);
    if (::mkdir(native.constData(), S_IRWXU) != 0)
        throw RenderingError::fileSystem(qt_error_string(errno));
    // The umask cannot widen the mode, but an odd one could narrow it below what we need ourselves.
    if (::chmod(native.constData(), S_IRWXU) != 0) {
        const int error = errno;
        ::rmdir(native.constData());
        throw RenderingError::fileSystem(qt_error_string(error));
    }
}

ScratchDirectory::~ScratchDirectory() {
    QDir(m_path).removeRecursively();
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
