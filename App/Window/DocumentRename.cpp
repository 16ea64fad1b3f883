#include "App/Window/DocumentRename.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorla {

QString DocumentRename::typedName(const QString &typed, const QString &extension) {
    QString name = typed.trimmed();
    const QString suffix = u'.' + extension;
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    return name;
}

bool DocumentRename::isAcceptable(const QString &name) {
    return !name.contains(u'/') && !name.contains(u':') && !name.startsWith(u'.');
}

QString DocumentRename::invalidNameText() {
    return QCoreApplication::translate("DocumentRename", "A name can't hold “/” or “:”, or start with a dot.");
}

QString DocumentRename::clashText(const QString &fileName) {
    return QStringLiteral("“") + fileName +
           QCoreApplication::translate("DocumentRename", "” is already in this folder. Choose another name.");
}

DocumentRename::Existing DocumentRename::existing(const QString &target, const QString &other) {
    struct stat targetStat {};
    // A dangling link is an item too: lstat, not stat. A path that cannot be looked at holds nothing; the move
    // then tells what is wrong with it.
    if (::lstat(QFile::encodeName(target).constData(), &targetStat) != 0)
        return Existing::free;
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(target).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(other).constData(), &second) != 0)
        return Existing::otherItem;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino ? Existing::sameFile : Existing::otherItem;
}

int DocumentRename::moveWithoutReplacing(const QString &from, const QString &to, bool isSameFile) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // rename(2) silently replaces an empty folder or a file; only the item's own other spelling may be taken.
    const int result = isSameFile
                           ? std::rename(source.constData(), target.constData())
                           : ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result == 0)
        return 0;
    return errno == ENOTEMPTY ? EEXIST : errno;
}

} // namespace vorla
