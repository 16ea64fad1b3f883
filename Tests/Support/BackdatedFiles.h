#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace vorla::test {

// The time backdateFiles gives, in seconds since the epoch.
constexpr long backdatedTime = 1600000000;

// Gives the item at the path and everything under it (links themselves, not what they lead to) a modification time
// long past, so that any write a test makes afterwards gives a file a later time, however coarse the file system's
// clock. False when a time could not be set.
inline bool backdateFiles(const QString &path) {
    const timespec times[2] = {{backdatedTime, 0}, {backdatedTime, 0}};
    const auto backdate = [&times](const QString &item) {
        return ::utimensat(AT_FDCWD, QFile::encodeName(item).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    bool all = backdate(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = backdate(it.next()) && all;
    return all;
}

} // namespace vorla::test
