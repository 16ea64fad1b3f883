#include "Rendering/ScratchDirectory.h"

#include "IconFormat/IconBundle.h"
#include "Rendering/RenderingError.h"

#include <QDir>
#include <QDirIterator>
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

QString writeForTool(const IconBundle &bundle, const QString &name, const QString &folder) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".icon"));
    try {
        bundle.write(path);
    } catch (const IconFormatError &error) {
        throw RenderingError::bundle(error);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isSymLink())
            continue;
        QFile::setPermissions(entry.filePath(), entry.isDir() ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              : QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

} // namespace vorla
