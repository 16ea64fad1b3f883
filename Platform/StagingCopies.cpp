#include "Platform/StagingCopies.h"

#include "Platform/Descriptor.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

QByteArray prefixOf(const QByteArray &name) {
    return '.' + name.left(200) + ".vorla-";
}

bool isCopyName(const QByteArray &entry, const QByteArray &name) {
    const QByteArray prefix = prefixOf(name);
    if (entry.size() != prefix.size() + 8 || !entry.startsWith(prefix))
        return false;
    return std::all_of(entry.end() - 8, entry.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isSameEntry(int descriptor, int parent, const QByteArray &name) {
    struct stat opened, named;
    return ::fstat(descriptor, &opened) == 0 && ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

StagingCopies::Steps &currentSteps() {
    static StagingCopies::Steps steps{
        [](int folder, const QByteArray &a, const QByteArray &b) {
            return ::renameat2(folder, a.constData(), folder, b.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
        },
        [](int folder, const QByteArray &from, const QByteArray &to) {
            return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
        },
        [] {},
    };
    return steps;
}

} // namespace

const StagingCopies::Steps &StagingCopies::steps() {
    return currentSteps();
}

StagingCopies::Steps StagingCopies::replaceSteps(Steps steps) {
    return std::exchange(currentSteps(), std::move(steps));
}

QByteArray StagingCopies::newName(const QByteArray &name) {
    const quint32 suffix = QRandomGenerator::global()->generate();
    return prefixOf(name) + QByteArray::number(suffix, 16).rightJustified(8, '0');
}

int StagingCopies::lock(int parent, const QByteArray &name) {
    Descriptor entry(::openat(parent, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!entry.valid())
        return -1;
    if (::flock(entry.get(), LOCK_EX | LOCK_NB) != 0)
        return -1;
    if (!isSameEntry(entry.get(), parent, name)) {
        errno = ENOENT;
        return -1;
    }
    return entry.release();
}

void StagingCopies::removeAbandoned(int parent, const QByteArray &name) {
    const FolderWalker folder = FolderWalker::open(parent, QByteArrayLiteral("."));
    if (!folder.isOpen())
        return;
    for (const FolderWalker::Entry &entry : folder.list().entries) {
        if (!isCopyName(entry.name, name) || !(S_ISDIR(entry.status.st_mode) || S_ISREG(entry.status.st_mode)))
            continue;
        // Held while removing, so that no save can take the name up meanwhile.
        const Descriptor held(lock(parent, entry.name));
        if (held.valid())
            FileTree::remove(parent, entry.name);
    }
}

void StagingCopies::removeAbandoned(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    const qsizetype slash = native ? native->lastIndexOf('/') : -1;
    if (slash < 0 || slash == native->size() - 1)
        return;
    const Descriptor parent(
        ::open(slash == 0 ? "/" : native->left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.valid())
        removeAbandoned(parent.get(), native->mid(slash + 1));
}

} // namespace vorla
