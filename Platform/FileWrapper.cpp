#include "Platform/FileWrapper.h"

#include "Platform/FileContents.h"
#include "Platform/TreeLimits.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

struct FileWrapper::Node {
    bool directory = true;
    QByteArray contents;
    Children children;
};

namespace {

// Deeper folders than this are refused rather than risk running out of descriptors or stack.
constexpr int deepestFolder = 256;

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(Descriptor &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    bool valid() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }
    // Closes now, for the callers that must know whether the data reached the file.
    int close() { return ::close(std::exchange(m_descriptor, -1)); }

private:
    int m_descriptor;
};

QString systemText(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

FileWrapperError readError(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't read \"%1\": %2").arg(path, reason));
}

FileWrapperError writeError(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't write \"%1\": %2").arg(path, reason));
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

FileWrapper readDirectory(int descriptor, const QString &path, int depth, ReadBudget &budget) {
    if (depth > deepestFolder)
        throw readError(path, QStringLiteral("folders are nested too deeply"));
    DIR *directory = ::fdopendir(descriptor);
    if (directory == nullptr) {
        const int error = errno;
        ::close(descriptor);
        throw readError(path, systemText(error));
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    const int folder = ::dirfd(directory);

    FileWrapper::Children children;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(directory);
        if (entry == nullptr) {
            if (errno != 0)
                throw readError(path, systemText(errno));
            break;
        }
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        const QString name16 = QFile::decodeName(name);
        const QString entryPath = childPath(path, name16);
        struct stat status;
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            throw readError(entryPath, systemText(errno));
        }
        if (S_ISDIR(status.st_mode)) {
            const int child = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                // Gone, or replaced by something that is not a folder, since it was listed.
                if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
                    continue;
                throw readError(entryPath, systemText(errno));
            }
            children.emplace(name16, readDirectory(child, entryPath, depth + 1, budget));
        } else if (S_ISREG(status.st_mode)) {
            if (std::optional<FileWrapper> file = readRegularFile(folder, name, entryPath, budget))
                children.emplace(name16, std::move(*file));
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

// Data reaches the disk before the tree is swapped in, so a crash never leaves a half-written
// tree in place of the old one.
void finishFile(Descriptor &file, const QByteArray &contents, const QString &path) {
    writeAll(file.get(), contents, path);
    if (::fsync(file.get()) != 0 || file.close() != 0)
        throw writeError(path, systemText(errno));
}

int createFile(int folder, const QByteArray &name) {
    return ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

void writeFile(int folder, const QByteArray &name, const QByteArray &contents, const QString &path) {
    Descriptor file(createFile(folder, name));
    if (!file.valid())
        throw writeError(path, systemText(errno));
    finishFile(file, contents, path);
}

void writeDirectory(int folder, const QByteArray &name, const FileWrapper &tree, const QString &path);

void writeNode(int folder, const QByteArray &name, const FileWrapper &node, const QString &path) {
    if (node.isDirectory())
        writeDirectory(folder, name, node, path);
    else
        writeFile(folder, name, node.regularFileContents(), path);
}

// Fills the already created folder `name` inside `folder`.
void writeDirectory(int folder, const QByteArray &name, const FileWrapper &tree, const QString &path) {
    Descriptor directory(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid())
        throw writeError(path, systemText(errno));
    for (const auto &[childName, child] : tree.fileWrappers()) {
        const QString entryPath = childPath(path, childName);
        if (!FileWrapper::isValidName(childName))
            throw writeError(entryPath, QStringLiteral("the name is not a plain file name"));
        const QByteArray nativeName = QFile::encodeName(childName);
        if (child.isDirectory() && ::mkdirat(directory.get(), nativeName.constData(), 0777) != 0)
            throw writeError(entryPath, systemText(errno));
        writeNode(directory.get(), nativeName, child, entryPath);
    }
    if (::fsync(directory.get()) != 0)
        throw writeError(path, systemText(errno));
}

void removeTree(const QByteArray &parent, const QByteArray &name) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(parent.toStdString()) / name.toStdString(), ignored);
}

// A hidden sibling named after the destination, so that one left by a crash is recognisable.
QByteArray siblingPrefix(const QByteArray &name) {
    return '.' + name.left(200) + ".vorla-";
}

QByteArray siblingName(const QByteArray &name) {
    const quint32 suffix = QRandomGenerator::global()->generate();
    return siblingPrefix(name) + QByteArray::number(suffix, 16).rightJustified(8, '0');
}

bool isSiblingName(const QByteArray &entry, const QByteArray &name) {
    const QByteArray prefix = siblingPrefix(name);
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

// A save holds an exclusive lock on its staging sibling from its creation to the end of the save, so that another
// save of the same document can tell a sibling that an interrupted save left behind (nobody holds it: the lock
// ended with its process) from one being written now. Invalid when the entry is locked already or is no longer
// the one at that name (a clean-up removed it meanwhile).
Descriptor lockedEntry(int parent, const QByteArray &name) {
    Descriptor entry(::openat(parent, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!entry.valid() || ::flock(entry.get(), LOCK_EX | LOCK_NB) != 0 || !isSameEntry(entry.get(), parent, name))
        return Descriptor(-1);
    return entry;
}

// Removes the staging siblings of `name` that interrupted saves left behind. Only entries with exactly our
// siblings' names, that are folders or regular files and that no live save holds; nothing else is touched.
void removeAbandonedSiblings(int parent, const QByteArray &parentPath, const QByteArray &name) {
    DIR *directory = ::fdopendir(::fcntl(parent, F_DUPFD_CLOEXEC, 0));
    if (directory == nullptr)
        return;
    const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
    ::rewinddir(directory);
    QList<QByteArray> abandoned;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray entryName(entry->d_name);
        struct stat status;
        if (!isSiblingName(entryName, name) ||
            ::fstatat(parent, entryName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
            continue;
        abandoned.append(entryName);
    }
    for (const QByteArray &entryName : abandoned) {
        // Held while removing, so that no save can take the name up meanwhile.
        const Descriptor lock = lockedEntry(parent, entryName);
        if (lock.valid())
            removeTree(parentPath, entryName);
    }
}

struct Staging {
    QByteArray name;
    Descriptor lock;
};

// Writes the whole tree as a new, locked sibling of `name`; removes what it wrote when it fails.
Staging writeSibling(int parent, const QByteArray &parentPath, const QByteArray &name, const FileWrapper &tree,
                     const QString &path) {
    for (int attempt = 0;; ++attempt) {
        const QByteArray sibling = siblingName(name);
        const int created =
            tree.isDirectory() ? ::mkdirat(parent, sibling.constData(), 0777) : createFile(parent, sibling);
        if (created < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            throw writeError(path, systemText(errno));
        }
        Descriptor file(tree.isDirectory() ? -1 : created);
        Descriptor lock = lockedEntry(parent, sibling);
        if (!lock.valid()) {
            // Another save's clean-up took it for a leftover between its creation and our lock.
            const int error = errno;
            removeTree(parentPath, sibling);
            if (attempt < 100)
                continue;
            throw writeError(path, systemText(error));
        }
        try {
            if (tree.isDirectory())
                writeDirectory(parent, sibling, tree, path);
            else
                finishFile(file, tree.regularFileContents(), path);
        } catch (...) {
            removeTree(parentPath, sibling);
            throw;
        }
        return {sibling, std::move(lock)};
    }
}

// Moves `from` to `to` when nothing is at `to`; fails with EEXIST otherwise.
int renameWithoutReplacing(int parent, const QByteArray &from, const QByteArray &to) {
    if (::renameat2(parent, from.constData(), parent, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    // A file system without the flag: check, then plain rename.
    struct stat status;
    if (::fstatat(parent, to.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(parent, from.constData(), parent, to.constData());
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
        return {renameWithoutReplacing(parent, sibling, name) == 0 ? 0 : errno, std::nullopt};
    if (errno != EINVAL)
        return {errno, std::nullopt};
    // No exchange on this file system: move the old contents aside, then the new ones in.
    const QByteArray aside = siblingName(name);
    Descriptor previousLock = lockedEntry(parent, name);
    if (::renameat(parent, name.constData(), parent, aside.constData()) != 0)
        return {errno, std::nullopt};
    if (::renameat(parent, sibling.constData(), parent, name.constData()) != 0) {
        const int error = errno;
        ::renameat(parent, aside.constData(), parent, name.constData());
        return {error, std::nullopt};
    }
    return {0, aside, std::move(previousLock)};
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
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (native.isEmpty() || ::stat(native.constData(), &status) != 0)
        throw readError(path, systemText(native.isEmpty() ? ENOENT : errno));
    if (S_ISDIR(status.st_mode)) {
        const int directory = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0)
            throw readError(path, systemText(errno));
        return readDirectory(directory, path, 0, budget);
    }
    if (S_ISREG(status.st_mode)) {
        if (std::optional<FileWrapper> file = readRegularFile(AT_FDCWD, native.constData(), path, budget))
            return *file;
    }
    throw readError(path, QStringLiteral("not a folder or a regular file"));
}

void FileWrapper::write(const QString &path) const {
    QByteArray native = QFile::encodeName(path);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray parentPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    if (!isValidName(QFile::decodeName(name)))
        throw writeError(path, QStringLiteral("the name is not a plain file name"));

    Descriptor parent(::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        throw writeError(path, systemText(errno));

    removeAbandonedSiblings(parent.get(), parentPath, name);
    const Staging staging = writeSibling(parent.get(), parentPath, name, *this, path);
    const QByteArray &sibling = staging.name;
    const Swap swap = swapIn(parent.get(), sibling, name);
    if (swap.error != 0) {
        removeTree(parentPath, sibling);
        throw writeError(path, systemText(swap.error));
    }
    if (swap.previous)
        removeTree(parentPath, *swap.previous);
    ::fsync(parent.get());
}

} // namespace vorla
