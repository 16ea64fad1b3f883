#include "Platform/FileTreeFingerprint.h"

#include "Platform/FileName.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

// Deeper folders are not looked into, rather than risk running out of descriptors; the editor refuses to read
// such a tree anyway.
constexpr int deepestFolder = 256;

using Kind = FileTreeFingerprint::Kind;
using Entry = FileTreeFingerprint::Entry;

Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return Kind::folder;
    if (S_ISREG(mode))
        return Kind::regularFile;
    if (S_ISLNK(mode))
        return Kind::symbolicLink;
    return Kind::other;
}

QByteArray childPath(const QByteArray &folder, const char *name) {
    return folder.isEmpty() ? QByteArray(name) : folder + '/' + name;
}

// Adds the entries under the folder open as `descriptor` (taken over), whose own entry is entries[self].
void addContents(int descriptor, std::size_t self, int depth, std::vector<Entry> &entries) {
    DIR *directory = ::fdopendir(descriptor);
    if (directory == nullptr) {
        entries[self].listingError = errno;
        ::close(descriptor);
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    const int folder = ::dirfd(directory);
    const QByteArray folderPath = entries[self].path;
    for (;;) {
        errno = 0;
        const dirent *item = ::readdir(directory);
        if (item == nullptr) {
            entries[self].listingError = errno;
            return;
        }
        const char *name = item->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        struct stat status;
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        entries.push_back(FileTreeFingerprint::entryOf(childPath(folderPath, name), status));
        if (!S_ISDIR(status.st_mode) || depth >= deepestFolder)
            continue;
        const std::size_t child = entries.size() - 1;
        const int opened = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened < 0)
            entries[child].listingError = errno;
        else
            addContents(opened, child, depth + 1, entries);
    }
}

} // namespace

FileTreeFingerprint::FileTreeFingerprint() : m_entries{Entry{}} {}

Entry FileTreeFingerprint::entryOf(const QByteArray &path, const struct stat &status) {
    Entry entry{path, kindOf(status.st_mode), quint64(status.st_ino)};
    if (entry.kind != Kind::folder) {
        entry.size = status.st_size;
        entry.modifiedSeconds = status.st_mtim.tv_sec;
        entry.modifiedNanoseconds = status.st_mtim.tv_nsec;
    }
    return entry;
}

FileTreeFingerprint FileTreeFingerprint::fromEntries(std::vector<Entry> entries) {
    FileTreeFingerprint fingerprint;
    if (entries.empty())
        return fingerprint;
    fingerprint.m_entries = std::move(entries);
    fingerprint.sortEntries();
    return fingerprint;
}

void FileTreeFingerprint::sortEntries() {
    // The empty path sorts first.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.path < b.path; });
}

FileTreeFingerprint FileTreeFingerprint::of(const QString &path) {
    FileTreeFingerprint fingerprint;
    // Through FileName: QFile::encodeName would not give back a name that is not UTF-8, and the bundle would seem
    // gone, so that another program's changes to it went unnoticed.
    const QByteArray native = FileName::encode(path).value_or(QByteArray());
    struct stat status;
    if (native.isEmpty() || ::lstat(native.constData(), &status) != 0)
        return fingerprint;
    std::vector<Entry> &entries = fingerprint.m_entries;
    entries.front() = entryOf(QByteArray(), status);
    if (S_ISDIR(status.st_mode)) {
        const int opened = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened < 0)
            entries.front().listingError = errno;
        else
            addContents(opened, 0, 1, entries);
    }
    fingerprint.sortEntries();
    return fingerprint;
}

} // namespace vorla
