#include "Platform/StagingCopies.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include <dirent.h>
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
    const int entry = ::openat(parent, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (entry < 0)
        return -1;
    if (::flock(entry, LOCK_EX | LOCK_NB) != 0 || !isSameEntry(entry, parent, name)) {
        ::close(entry);
        return -1;
    }
    return entry;
}

void StagingCopies::removeAbandoned(int parent, const QByteArray &name) {
    DIR *directory = ::fdopendir(::fcntl(parent, F_DUPFD_CLOEXEC, 0));
    if (directory == nullptr)
        return;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    ::rewinddir(directory);
    QList<QByteArray> abandoned;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray entryName(entry->d_name);
        struct stat status;
        if (!isCopyName(entryName, name) ||
            ::fstatat(parent, entryName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
            continue;
        abandoned.append(entryName);
    }
    for (const QByteArray &entryName : abandoned) {
        // Held while removing, so that no save can take the name up meanwhile.
        const int held = lock(parent, entryName);
        if (held < 0)
            continue;
        FileTree::remove(parent, entryName);
        ::close(held);
    }
}

void StagingCopies::removeAbandoned(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    const qsizetype slash = native ? native->lastIndexOf('/') : -1;
    if (slash < 0 || slash == native->size() - 1)
        return;
    const int parent = ::open(slash == 0 ? "/" : native->left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    removeAbandoned(parent, native->mid(slash + 1));
    ::close(parent);
}

} // namespace vorla
