#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <cstdio>
#include <ftw.h>
#include <unistd.h>

namespace vorla::test {

// Removes a tree by its native path: QDir, and so QTemporaryDir, skips names that are not UTF-8.
inline void removeNatively(const QByteArray &path) {
    ::nftw(
        path.constData(), [](const char *entry, const struct stat *, int, FTW *) { return ::remove(entry); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Gives the folder and everything in it to the user that UnprivilegedFileAccess takes on, so that under root the
// tests can act as an owner to whom file modes apply. False when that was not allowed.
inline bool giveToUnprivilegedUser(const QString &folder) {
    bool given = ::lchown(QFile::encodeName(folder).constData(), 65534, gid_t(-1)) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        given = ::lchown(QFile::encodeName(it.next()).constData(), 65534, gid_t(-1)) == 0 && given;
    return given;
}

} // namespace vorla::test
