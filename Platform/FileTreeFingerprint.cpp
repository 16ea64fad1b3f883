#include "Platform/FileTreeFingerprint.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FolderWalker.h"
#include "Platform/HoldingFolder.h"
#include "Platform/Volume.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace vorla {

namespace {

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

// Adds the entries under the folder, whose own entry is entries[self]. Deeper folders than the editor reads are not
// looked into: they are marked, and a tree holding one cannot be opened anyway.
void addContents(const FolderWalker &folder, std::size_t self, std::vector<Entry> &entries) {
    const FolderWalker::Listing listing = folder.list();
    entries[self].listingError = listing.error;
    const QByteArray folderPath = entries[self].path;
    for (const FolderWalker::Entry &item : listing.entries) {
        entries.push_back(
            FileTreeFingerprint::entryOf(FileTreeFingerprint::childPath(folderPath, item.name), item.status));
        if (!S_ISDIR(item.status.st_mode))
            continue;
        const std::size_t child = entries.size() - 1;
        const FolderWalker opened = folder.child(item.name);
        if (opened.isOpen())
            addContents(opened, child, entries);
        else
            entries[child].listingError = opened.tooDeep() ? ELOOP : opened.error();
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

QByteArray FileTreeFingerprint::childPath(const QByteArray &folder, const QByteArray &name) {
    return folder.isEmpty() ? name : folder + '/' + name;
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
    DiskAccess::asking("FileTreeFingerprint::of");
    // Through FileName: QFile::encodeName would not give back a name that is not UTF-8, and the bundle would seem
    // gone, so that another program's changes to it went unnoticed.
    const HoldingFolder holding = HoldingFolder::of(path);
    if (!holding.folder.valid())
        return FileTreeFingerprint();
    // The folder holding the item, whose volume the item is on (unless it is a mount point itself).
    return of(holding.folder.get(), holding.name, Volume::ofFolder(holding.folder.get()));
}

FileTreeFingerprint FileTreeFingerprint::of(int folder, const QByteArray &name, const std::optional<Volume> &volume) {
    FileTreeFingerprint fingerprint;
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fingerprint;
    std::vector<Entry> &entries = fingerprint.m_entries;
    entries.front() = entryOf(QByteArray(), status);
    if (volume)
        fingerprint.m_fileNumbersKept = volume->keepsFileNumbers();
    if (S_ISDIR(status.st_mode)) {
        const FolderWalker walker = FolderWalker::open(folder, name);
        if (walker.isOpen())
            addContents(walker, 0, entries);
        else
            entries.front().listingError = walker.error();
    }
    fingerprint.sortEntries();
    return fingerprint;
}

bool operator==(const FileTreeFingerprint &a, const FileTreeFingerprint &b) {
    if (a.m_fileNumbersKept && b.m_fileNumbersKept)
        return a.m_entries == b.m_entries;
    return std::equal(a.m_entries.begin(), a.m_entries.end(), b.m_entries.begin(), b.m_entries.end(),
                      [](Entry first, Entry second) {
                          first.fileNumber = second.fileNumber = 0;
                          return first == second;
                      });
}

} // namespace vorla
