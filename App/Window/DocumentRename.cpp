#include "App/Window/DocumentRename.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/ListedPath.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorla {

QString DocumentRename::clashText(const QString &fileName) {
    return QStringLiteral("“") + fileName +
           QCoreApplication::translate("DocumentRename", "” is already in this folder. Choose another name.");
}

QString DocumentRename::failureText(const QString &fileName, int error) {
    if (error == ENOTSUP)
        return QCoreApplication::translate("DocumentRename",
                                           "Its disk's program (fusefat) empties a folder it renames, so it keeps its "
                                           "name.");
    return FileName::refusalText(fileName, error).value_or(QString::fromLocal8Bit(std::strerror(error)));
}

// Paths by their bytes (FileTree): Qt would not find a name that is not UTF-8.
DocumentRename::Existing DocumentRename::existing(const QString &target, const QString &other) {
    // A dangling link is an item too. A path that cannot be looked at holds nothing; the move then tells what is
    // wrong with it.
    if (!FileTree::status(target, FileTree::Links::keep))
        return Existing::free;
    // As the folder lists them: on a disk that ignores case the target may be the item's own name spelled otherwise,
    // which its device and inode need not tell (FUSE numbers each spelling apart). A link is an item of its own.
    const std::optional<QString> first = ListedPath::of(target, FileTree::Links::keep);
    const std::optional<QString> second = ListedPath::of(other, FileTree::Links::keep);
    if (!first || !second)
        return Existing::otherItem;
    return *first == *second ? Existing::sameFile : Existing::otherItem;
}

int DocumentRename::moveWithoutReplacing(const QString &from, const QString &to, bool isSameFile) {
    int error = 0;
    if (isSameFile) {
        // Asked here as FileTree::moveWithoutReplacing asks it for the other way.
        if (!FileTree::keepsWhenRenamed(from))
            return ENOTSUP;
        // The item's own other spelling is the only thing at the target: nothing else can be replaced.
        const std::optional<QByteArray> source = FileName::encode(from);
        const std::optional<QByteArray> target = FileName::encode(to);
        if (!source || !target)
            return EINVAL;
        error = std::rename(source->constData(), target->constData()) == 0 ? 0 : errno;
    } else {
        error = FileTree::moveWithoutReplacing(from, to);
    }
    return error == ENOTEMPTY ? EEXIST : error;
}

} // namespace vorla
