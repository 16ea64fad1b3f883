#include "App/Window/DocumentRename.h"

#include "Platform/FileName.h"

#include <QCoreApplication>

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

// Paths by their bytes (FileName): QFile::encodeName would not find a name that is not UTF-8. One that has none
// names nothing on disk.
DocumentRename::Existing DocumentRename::existing(const QString &target, const QString &other) {
    const QByteArray nativeTarget = FileName::encode(target).value_or(QByteArray());
    const QByteArray nativeOther = FileName::encode(other).value_or(QByteArray());
    struct stat targetStat {};
    // A dangling link is an item too: lstat, not stat. A path that cannot be looked at holds nothing; the move
    // then tells what is wrong with it.
    if (nativeTarget.isEmpty() || ::lstat(nativeTarget.constData(), &targetStat) != 0)
        return Existing::free;
    struct stat first {};
    struct stat second {};
    if (::stat(nativeTarget.constData(), &first) != 0 || ::stat(nativeOther.constData(), &second) != 0)
        return Existing::otherItem;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino ? Existing::sameFile : Existing::otherItem;
}

int DocumentRename::moveWithoutReplacing(const QString &from, const QString &to, bool isSameFile) {
    const std::optional<QByteArray> source = FileName::encode(from);
    const std::optional<QByteArray> target = FileName::encode(to);
    if (!source || !target)
        return EINVAL;
    // rename(2) silently replaces an empty folder or a file; only the item's own other spelling may be taken.
    const int result =
        isSameFile ? std::rename(source->constData(), target->constData())
                   : ::renameat2(AT_FDCWD, source->constData(), AT_FDCWD, target->constData(), RENAME_NOREPLACE);
    if (result == 0)
        return 0;
    return errno == ENOTEMPTY ? EEXIST : errno;
}

} // namespace vorla
