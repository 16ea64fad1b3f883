#include "Platform/FileWrapper.h"

#include "Platform/Descriptor.h"
#include "Platform/FileContents.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"
#include "Platform/StagingCopies.h"
#include "Platform/TreeLimits.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

struct FileWrapper::Node {
    bool directory = true;
    QByteArray contents;
    Children children;
};

namespace {

QString systemText(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

FileWrapperError readError(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't read \"%1\": %2").arg(FileName::displayed(path), reason));
}

FileWrapperError writeError(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't write \"%1\": %2").arg(FileName::displayed(path), reason));
}

QString childPath(const QString &folder, const QString &name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// What a read may still take in, and why a file of more than that fails it.
struct ReadBudget {
    QString root;
    TreeLimits limits;

    FileWrapperError beyond(const QString &path) const {
        if (limits.beyond() == TreeLimits::Excess::file)
            return readError(path, QStringLiteral("it is larger than %1, the most one file may have")
                                       .arg(TreeLimits::sizeText(TreeLimits::largestFile)));
        return readError(root, QStringLiteral("its files come to more than %1, the most they may have together")
                                   .arg(TreeLimits::sizeText(TreeLimits::largestTree)));
    }
};

// Opens without following a link and without blocking (a FIFO would wait for a writer), then keeps the file only if
// what was opened is a regular file; one gone meanwhile is left out.
std::optional<FileWrapper> readRegularFile(int folder, const char *name, const QString &path, ReadBudget &budget) {
    const FileContents file = FileContents::read(folder, name, budget.limits.nextFile(), FileContents::Links::refuse);
    switch (file.status()) {
    case FileContents::Status::read:
        budget.limits.take(file.bytes()->size());
        return FileWrapper::regularFile(*file.bytes());
    case FileContents::Status::absent:
    case FileContents::Status::notRegularFile:
        return std::nullopt;
    case FileContents::Status::tooLarge:
        throw budget.beyond(path);
    case FileContents::Status::failed:
        break;
    }
    throw readError(path, file.systemText());
}

FileWrapper readDirectory(const FolderWalker &folder, const QString &path, ReadBudget &budget) {
    const FolderWalker::Listing listing = folder.list();
    if (listing.error != 0)
        throw readError(path, systemText(listing.error));
    FileWrapper::Children children;
    for (const FolderWalker::Entry &entry : listing.entries) {
        const QString name = FileName::decode(entry.name);
        const QString entryPath = childPath(path, name);
        if (S_ISDIR(entry.status.st_mode)) {
            const FolderWalker child = folder.child(entry.name);
            if (child.tooDeep())
                throw readError(entryPath, QStringLiteral("folders are nested too deeply"));
            if (!child.isOpen()) {
                // Gone, or replaced by something that is not a folder, since it was listed.
                if (child.error() == ENOENT || child.error() == ENOTDIR || child.error() == ELOOP)
                    continue;
                throw readError(entryPath, systemText(child.error()));
            }
            children.emplace(name, readDirectory(child, entryPath, budget));
        } else if (S_ISREG(entry.status.st_mode)) {
            if (std::optional<FileWrapper> file =
                    readRegularFile(folder.descriptor(), entry.name.constData(), entryPath, budget))
                children.emplace(name, std::move(*file));
        }
    }
    return FileWrapper::directory(std::move(children));
}

void writeAll(int descriptor, const QByteArray &bytes, const QString &path) {
    const char *data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t count = ::write(descriptor, data, static_cast<size_t>(remaining));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw writeError(path, systemText(errno));
        data += count;
        remaining -= count;
    }
}

// The process's file mode creation mask. umask() can only be read by setting it, which would race with other
// threads creating files; where the system does not say, new files stay private rather than risk exposing them.
mode_t creationMask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            bool number = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&number, 8) : 0;
            if (number)
                return mode_t(mask & 0777);
        }
    }
    return 077;
}

// The mode and group that an entry of a saved tree takes.
struct Ownership {
    mode_t mode = 0;
    // None: the group it was created with.
    std::optional<gid_t> group;
};

// An entry that replaces one of its kind keeps that one's mode and group, so that a private bundle stays private and a
// shared one shared. A new entry takes its folder's permissions (a file without execute bits) within the creation
// mask, and in a folder that passes its group on (set-group-ID) that group too, as the system gives it.
Ownership ownershipFor(const std::optional<struct stat> &previous, const Ownership &folder, bool directory,
                       mode_t mask) {
    if (previous)
        return {mode_t(previous->st_mode & 07777), previous->st_gid};
    Ownership ownership{mode_t(folder.mode & (directory ? 0777 : 0666) & ~mask), std::nullopt};
    if (folder.mode & S_ISGID) {
        ownership.group = folder.group;
        if (directory)
            ownership.mode |= S_ISGID;
    }
    return ownership;
}

// The group first: giving a file another group clears its set-ID bits. Only a member of a group may give it, so a
// failure there leaves the group the entry was created with; the mode still holds.
void applyOwnership(int descriptor, const Ownership &ownership, const QString &path) {
    if (ownership.group)
        (void)!::fchown(descriptor, uid_t(-1), *ownership.group);
    if (::fchmod(descriptor, ownership.mode) != 0)
        throw writeError(path, systemText(errno));
}

// What was at `name` in the folder a tree replaces, when it is of the same kind.
std::optional<struct stat> previousEntry(int previousFolder, const QByteArray &name, bool directory) {
    struct stat status;
    if (previousFolder < 0 || ::fstatat(previousFolder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(directory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)))
        return std::nullopt;
    return status;
}

// Data reaches the disk before the tree is swapped in, so a crash never leaves a half-written
// tree in place of the old one.
void finishFile(Descriptor &file, const QByteArray &contents, const Ownership &ownership, const QString &path) {
    writeAll(file.get(), contents, path);
    applyOwnership(file.get(), ownership, path);
    if (::fsync(file.get()) != 0 || file.close() != 0)
        throw writeError(path, systemText(errno));
}

// Entries are made for the user alone and take their modes once complete: nothing is readable by others while it is
// written, and a folder that is to be read-only can still be filled.
int createFile(int folder, const QByteArray &name) {
    return ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

int createFolder(int folder, const QByteArray &name) {
    return ::mkdirat(folder, name.constData(), S_IRWXU);
}

// Fills the already created folder `name` inside `folder`, `depth` below the top. `previous` is the folder it replaces,
// or -1.
void writeDirectory(int folder, const QByteArray &name, const FileWrapper &tree, const QString &path,
                    const Ownership &ownership, int previous, mode_t mask, int depth) {
    // Deeper than a tree that can be read back.
    if (depth > TreeLimits::deepestFolder)
        throw writeError(path, QStringLiteral("folders are nested too deeply"));
    Descriptor directory(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid())
        throw writeError(path, systemText(errno));
    for (const auto &[childName, child] : tree.fileWrappers()) {
        const QString entryPath = childPath(path, childName);
        if (!FileWrapper::isValidName(childName))
            throw writeError(entryPath, QStringLiteral("the name is not a plain file name"));
        const std::optional<QByteArray> nativeName = FileName::encode(childName);
        if (!nativeName)
            throw writeError(entryPath, QStringLiteral("the name cannot be stored as it reads"));
        const std::optional<struct stat> before = previousEntry(previous, *nativeName, child.isDirectory());
        const Ownership childOwnership = ownershipFor(before, ownership, child.isDirectory(), mask);
        if (child.isDirectory()) {
            if (createFolder(directory.get(), *nativeName) != 0)
                throw writeError(entryPath, systemText(errno));
            // Without read permission on it, a folder's entries can still be looked at.
            const Descriptor childPrevious(
                before ? ::openat(previous, nativeName->constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : -1);
            writeDirectory(directory.get(), *nativeName, child, entryPath, childOwnership, childPrevious.get(), mask,
                           depth + 1);
        } else {
            Descriptor file(createFile(directory.get(), *nativeName));
            if (!file.valid())
                throw writeError(entryPath, systemText(errno));
            finishFile(file, child.regularFileContents(), childOwnership, entryPath);
        }
    }
    applyOwnership(directory.get(), ownership, path);
    if (::fsync(directory.get()) != 0)
        throw writeError(path, systemText(errno));
}

struct Staging {
    QByteArray name;
    Descriptor lock;
};

// Writes the whole tree as a new, locked sibling of `name`; removes what it wrote when it fails.
Staging writeSibling(int parent, const QByteArray &name, const FileWrapper &tree, const QString &path,
                     const Ownership &ownership, int previous, mode_t mask) {
    for (int attempt = 0;; ++attempt) {
        const QByteArray sibling = StagingCopies::newName(name);
        const int created = tree.isDirectory() ? createFolder(parent, sibling) : createFile(parent, sibling);
        if (created < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            throw writeError(path, systemText(errno));
        }
        Descriptor file(tree.isDirectory() ? -1 : created);
        Descriptor lock(StagingCopies::lock(parent, sibling));
        if (!lock.valid()) {
            // Another save's clean-up took it for a leftover between its creation and our lock.
            const int error = errno;
            FileTree::remove(parent, sibling);
            if (attempt < 100)
                continue;
            throw writeError(path, systemText(error));
        }
        try {
            if (tree.isDirectory())
                writeDirectory(parent, sibling, tree, path, ownership, previous, mask, 0);
            else
                finishFile(file, tree.regularFileContents(), ownership, path);
        } catch (...) {
            FileTree::remove(parent, sibling);
            throw;
        }
        return {sibling, std::move(lock)};
    }
}

struct Swap {
    int error = 0;
    // Where the replaced contents now are, when there were any.
    std::optional<QByteArray> previous;
    // Keeps the replaced contents, moved aside under a sibling's name, from another save's clean-up.
    Descriptor previousLock{-1};
};

Swap swapIn(int parent, const QByteArray &sibling, const QByteArray &name) {
    if (::renameat2(parent, sibling.constData(), parent, name.constData(), RENAME_EXCHANGE) == 0)
        return {0, sibling};
    if (errno == ENOENT)
        return {FileTree::moveWithoutReplacing(parent, sibling, name), std::nullopt};
    if (errno != EINVAL)
        return {errno, std::nullopt};
    // No exchange on this file system: move the old contents aside, then the new ones in.
    const QByteArray aside = StagingCopies::newName(name);
    Descriptor previousLock(StagingCopies::lock(parent, name));
    if (::renameat(parent, name.constData(), parent, aside.constData()) != 0)
        return {errno, std::nullopt};
    if (::renameat(parent, sibling.constData(), parent, name.constData()) != 0) {
        const int error = errno;
        ::renameat(parent, aside.constData(), parent, name.constData());
        return {error, std::nullopt};
    }
    return {0, aside, std::move(previousLock)};
}

// Puts back what a swap moved from `name` to `previous`, and the new tree at `sibling`. 0, else the errno.
int swapBack(int parent, const QByteArray &sibling, const QByteArray &name, const QByteArray &previous) {
    if (previous == sibling)
        return ::renameat2(parent, sibling.constData(), parent, name.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
    if (::renameat(parent, name.constData(), parent, sibling.constData()) != 0)
        return errno;
    return ::renameat(parent, previous.constData(), parent, name.constData()) == 0 ? 0 : errno;
}

// The folder holding the entry at a path, open, and the entry's name in it.
struct Location {
    Descriptor parent;
    QByteArray name;
};

Location locationOf(const QString &path) {
    const std::optional<QByteArray> encoded = FileName::encode(path);
    if (!encoded)
        throw writeError(path, QStringLiteral("the name cannot be stored as it reads"));
    QByteArray native = *encoded;
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray parentPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    QByteArray name = native.mid(slash + 1);
    if (!FileWrapper::isValidName(FileName::decode(name)))
        throw writeError(path, QStringLiteral("the name is not a plain file name"));
    Descriptor parent(::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        throw writeError(path, systemText(errno));
    return {std::move(parent), std::move(name)};
}

} // namespace

FileWrapper::FileWrapper() {
    static const std::shared_ptr<const Node> emptyDirectory = std::make_shared<const Node>();
    m_node = emptyDirectory;
}

FileWrapper FileWrapper::regularFile(const QByteArray &contents) {
    return FileWrapper(std::make_shared<const Node>(Node{false, contents, {}}));
}

FileWrapper FileWrapper::directory(Children children) {
    return FileWrapper(std::make_shared<const Node>(Node{true, {}, std::move(children)}));
}

bool FileWrapper::isDirectory() const {
    return m_node->directory;
}

const QByteArray &FileWrapper::regularFileContents() const {
    return m_node->contents;
}

const FileWrapper::Children &FileWrapper::fileWrappers() const {
    return m_node->children;
}

bool FileWrapper::isValidName(QStringView name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool operator==(const FileWrapper &a, const FileWrapper &b) {
    if (a.m_node == b.m_node)
        return true;
    return a.m_node->directory == b.m_node->directory && a.m_node->contents == b.m_node->contents &&
           a.m_node->children == b.m_node->children;
}

FileWrapper FileWrapper::fromPath(const QString &path) {
    ReadBudget budget{path, {}};
    const QByteArray native = FileName::encode(path).value_or(QByteArray());
    struct stat status;
    if (native.isEmpty() || ::stat(native.constData(), &status) != 0)
        throw readError(path, systemText(native.isEmpty() ? ENOENT : errno));
    if (S_ISDIR(status.st_mode)) {
        const FolderWalker folder = FolderWalker::open(AT_FDCWD, native, FolderWalker::Links::follow);
        if (!folder.isOpen())
            throw readError(path, systemText(folder.error()));
        return readDirectory(folder, path, budget);
    }
    if (S_ISREG(status.st_mode)) {
        if (std::optional<FileWrapper> file = readRegularFile(AT_FDCWD, native.constData(), path, budget))
            return *file;
    }
    throw readError(path, QStringLiteral("not a folder or a regular file"));
}

void FileWrapper::write(const QString &path, const QByteArray &marker) const {
    const Location location = locationOf(path);
    const int parent = location.parent.get();
    const QByteArray &name = location.name;
    const auto mayReplace = [&](const QByteArray &entry) {
        return marker.isEmpty() || FileTree::occupant(parent, entry, marker) != FileTree::Occupant::other;
    };
    const QString notReplaced = QStringLiteral("something else is there, which is not replaced");
    if (!mayReplace(name))
        throw writeError(path, notReplaced);
    StagingCopies::removeAbandoned(parent, name);

    struct stat parentStatus;
    if (::fstat(parent, &parentStatus) != 0)
        throw writeError(path, systemText(errno));
    // A tree where there was none takes what the system gives a new entry of that folder.
    const Ownership folder{mode_t(0777 | (parentStatus.st_mode & S_ISGID)), parentStatus.st_gid};
    const mode_t mask = creationMask();
    const std::optional<struct stat> before = previousEntry(parent, name, isDirectory());
    const Descriptor previous(before && isDirectory()
                                  ? ::openat(parent, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                  : -1);
    const Staging staging = writeSibling(parent, name, *this, path, ownershipFor(before, folder, isDirectory(), mask),
                                         previous.get(), mask);
    const QByteArray &sibling = staging.name;
    const Swap swap = swapIn(parent, sibling, name);
    if (swap.error != 0) {
        FileTree::remove(parent, sibling);
        throw writeError(path, systemText(swap.error));
    }
    // Something else may have taken the bundle's place since it was looked at: never removed, but put back.
    if (swap.previous && !mayReplace(*swap.previous)) {
        if (swapBack(parent, sibling, name, *swap.previous) == 0)
            FileTree::remove(parent, sibling);
        throw writeError(path, notReplaced);
    }
    if (swap.previous)
        FileTree::remove(parent, *swap.previous);
    // Until the folder is synced, a crash may bring back the old tree, or none.
    if (::fsync(parent) != 0)
        throw writeError(path, systemText(errno));
}

} // namespace vorla
