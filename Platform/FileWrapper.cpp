#include "Platform/FileWrapper.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileAttributes.h"
#include "Platform/FileContents.h"
#include "Platform/FileName.h"
#include "Platform/FilePieces.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"
#include "Platform/HoldingFolder.h"
#include "Platform/StagingCopies.h"
#include "Platform/TreeLimits.h"
#include "Platform/Volume.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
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
    return FileWrapperError::ofRead(path, reason);
}

FileWrapperError writeError(const QString &path, const QString &reason) {
    return FileWrapperError::ofWrite(path, reason);
}

// A failure to make the entry at the path, or to give it its name; the words say when the disk refused the name.
FileWrapperError creationError(const QString &path, int error) {
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
    return writeError(path, FileName::refusalText(name, error).value_or(systemText(error)));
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
    if (const int error = FilePieces::writeAll(descriptor, bytes))
        throw writeError(path, systemText(error));
}

// What an entry of the saved tree replaces: the entry of its kind at its name in the tree on disk, open by path only
// (one the user may not read still lends its mode, group and attributes), with its status.
struct Replaced {
    Descriptor entry;
    struct stat status;
};

std::optional<Replaced> replacedEntry(int previousFolder, const QByteArray &name, bool directory) {
    if (previousFolder < 0)
        return std::nullopt;
    Descriptor entry(::openat(previousFolder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!entry.valid() || ::fstat(entry.get(), &status) != 0 ||
        !(directory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)))
        return std::nullopt;
    return Replaced{std::move(entry), status};
}

// An entry that replaces one of its kind takes that one's owner and group, ACL, extended attributes and then `mode`,
// so that a private bundle stays private, a shared one shared, and another user's bundle saved by the administrator
// stays theirs. The owner and group first: giving them clears a file's set-ID bits. As far as the user may give them
// (FileAttributes::setOwner): where they may not, the entry keeps the ones it was created with.
void takeOver(const Replaced &replaced, int descriptor, mode_t mode, const QString &path) {
    FileAttributes::setOwner(descriptor, replaced.status.st_uid, replaced.status.st_gid);
    if (const int error = FileAttributes::copy(replaced.entry.get(), descriptor))
        throw writeError(path, systemText(error));
    if (const int error = FileAttributes::setMode(descriptor, mode))
        throw writeError(path, systemText(error));
}

mode_t modeOf(const Replaced &replaced) {
    return replaced.status.st_mode & 07777;
}

// What a write put on disk, entry by entry, as a fingerprint describes it.
struct Written {
    std::vector<FileTreeFingerprint::Entry> entries;

    void add(const QByteArray &path, int descriptor, const QString &displayed) {
        struct stat status;
        if (::fstat(descriptor, &status) != 0)
            throw writeError(displayed, systemText(errno));
        entries.push_back(FileTreeFingerprint::entryOf(path, status));
    }
};

// Data reaches the disk before the tree is swapped in, so a crash never leaves a half-written tree in place of the old
// one. Noted as written once complete: nothing changes it after that but another program.
void finishFile(Descriptor &file, const QByteArray &contents, const Replaced *replaced, const QString &path,
                const QByteArray &relative, Written &written) {
    writeAll(file.get(), contents, path);
    if (replaced)
        takeOver(*replaced, file.get(), modeOf(*replaced), path);
    if (::fsync(file.get()) != 0)
        throw writeError(path, systemText(errno));
    written.add(relative, file.get(), path);
    if (file.close() != 0)
        throw writeError(path, systemText(errno));
}

// A new entry is created as any program creates one: its mode within the umask, or the folder's default ACL, and its
// group as the folder gives it. One that replaces another is made for the user alone and takes that one's mode and
// attributes (takeOver) once they cannot expose what is being written.
mode_t creationMode(bool directory, const Replaced *replaced) {
    if (replaced)
        return directory ? S_IRWXU : S_IRUSR | S_IWUSR;
    return directory ? 0777 : 0666;
}

int createFile(int folder, const QByteArray &name, const Replaced *replaced) {
    return ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    creationMode(false, replaced));
}

int createFolder(int folder, const QByteArray &name, const Replaced *replaced) {
    return ::mkdirat(folder, name.constData(), creationMode(true, replaced));
}

// Fills the already created folder `name` inside `folder`, `depth` below the top, which replaces `replaced` (none for
// a new one).
void writeDirectory(int folder, const QByteArray &name, const FileWrapper &tree, const QString &path,
                    const Replaced *replaced, const QByteArray &relative, Written &written, int depth) {
    // Deeper than a tree that can be read back.
    if (depth > TreeLimits::deepestFolder)
        throw writeError(path, QStringLiteral("folders are nested too deeply"));
    Descriptor directory(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid())
        throw writeError(path, systemText(errno));
    // Its group, set-group-ID bit and default ACL are in place before it is filled, as its new entries take them on;
    // its owner may write in it until it is full, so that a folder that is to be read-only can be filled.
    if (replaced)
        takeOver(*replaced, directory.get(), modeOf(*replaced) | S_IRWXU, path);
    // A new entry of another user's tree, which the administrator saves, is theirs as well, with the folder's group.
    struct stat made;
    if (::fstat(directory.get(), &made) != 0)
        throw writeError(path, systemText(errno));
    const auto adopt = [&](const Replaced *childReplaced, const QByteArray &childName) {
        if (!childReplaced && made.st_uid != ::geteuid())
            FileAttributes::setOwner(directory.get(), childName.constData(), made.st_uid, made.st_gid,
                                     AT_SYMLINK_NOFOLLOW);
    };
    for (const auto &[childName, child] : tree.fileWrappers()) {
        const QString entryPath = childPath(path, childName);
        if (!FileWrapper::isValidName(childName))
            throw writeError(entryPath, QStringLiteral("the name is not a plain file name"));
        const std::optional<QByteArray> nativeName = FileName::encode(childName);
        if (!nativeName)
            throw writeError(entryPath, QStringLiteral("the name cannot be stored as it reads"));
        const std::optional<Replaced> before =
            replaced ? replacedEntry(replaced->entry.get(), *nativeName, child.isDirectory()) : std::nullopt;
        const Replaced *childReplaced = before ? &*before : nullptr;
        const QByteArray childRelative = FileTreeFingerprint::childPath(relative, *nativeName);
        if (child.isDirectory()) {
            if (createFolder(directory.get(), *nativeName, childReplaced) != 0)
                throw creationError(entryPath, errno);
            adopt(childReplaced, *nativeName);
            writeDirectory(directory.get(), *nativeName, child, entryPath, childReplaced, childRelative, written,
                           depth + 1);
        } else {
            Descriptor file(createFile(directory.get(), *nativeName, childReplaced));
            if (!file.valid())
                throw creationError(entryPath, errno);
            adopt(childReplaced, *nativeName);
            finishFile(file, child.regularFileContents(), childReplaced, entryPath, childRelative, written);
        }
    }
    if (replaced)
        if (const int error = FileAttributes::setMode(directory.get(), modeOf(*replaced)))
            throw writeError(path, systemText(error));
    if (::fsync(directory.get()) != 0)
        throw writeError(path, systemText(errno));
    written.add(relative, directory.get(), path);
}

// A copy of the tree beside its destination, locked, with its marker (StagingCopies).
struct Staging {
    QByteArray name;
    Descriptor lock;
    Descriptor marker;
};

// Writes the whole tree as a new, locked and marked sibling of `name`; removes what it wrote when it fails.
Staging writeSibling(int parent, const QByteArray &name, const FileWrapper &tree, const QString &path,
                     const Replaced *replaced, Written &written) {
    for (int attempt = 0;; ++attempt) {
        const QByteArray sibling = StagingCopies::newName(name);
        const int created =
            tree.isDirectory() ? createFolder(parent, sibling, replaced) : createFile(parent, sibling, replaced);
        if (created < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            throw creationError(path, errno);
        }
        Descriptor file(tree.isDirectory() ? -1 : created);
        Descriptor lock(StagingCopies::lock(parent, sibling));
        if (!lock.valid()) {
            // Removed by another program between its creation and our lock.
            const int error = errno;
            FileTree::remove(parent, sibling);
            if (attempt < 100)
                continue;
            throw writeError(path, systemText(error));
        }
        // Marked before it is filled, so that a copy a killed save left half-written is known for one and removed.
        Descriptor marker(StagingCopies::mark(parent, sibling, name, StagingCopies::Role::newVersion, false));
        if (!marker.valid()) {
            const int error = errno;
            FileTree::remove(parent, sibling);
            throw writeError(path, systemText(error));
        }
        try {
            if (tree.isDirectory())
                writeDirectory(parent, sibling, tree, path, replaced, QByteArray(), written, 0);
            else
                finishFile(file, tree.regularFileContents(), replaced, path, QByteArray(), written);
            if (const int error = StagingCopies::markComplete(marker.get()))
                throw writeError(path, systemText(error));
        } catch (...) {
            StagingCopies::discard(parent, sibling);
            throw;
        }
        return {sibling, std::move(lock), std::move(marker)};
    }
}

QString notReplacedText() {
    return QStringLiteral("something else is there, which is not replaced");
}

// Whether an exchange failed for want of one on the file system (FAT, SMB and NFS shares, many FUSE file systems).
bool noExchange(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Puts the complete copy in place of `name`; what it replaces is removed. Fails with the destination as it was, but
// for one case that the error names: both renames that stand in for an exchange failed (a stick pulled between them),
// and the new tree, `written`, is left beside the destination, marked so that the next open puts it in place.
// `mayReplace` tells whether an entry may be replaced: what an exchange swapped out is checked again (something else
// may have taken the destination's place since it was looked at), and put back when it may not.
void putInPlace(int parent, const Staging &staging, const QByteArray &name, const QString &path,
                const std::function<bool(const QByteArray &)> &mayReplace, const Written &written) {
    const StagingCopies::Steps &steps = StagingCopies::steps();
    const QByteArray &sibling = staging.name;
    const int exchanged = steps.exchange(parent, sibling, name);
    if (exchanged == 0) {
        // The copy holds the previous tree now.
        if (!mayReplace(sibling)) {
            if (steps.exchange(parent, sibling, name) == 0) {
                StagingCopies::discard(parent, sibling);
                throw writeError(path, notReplacedText());
            }
            // Unmarked, so that no sweep ever takes what is now under the copy's name for a leftover.
            StagingCopies::unmark(parent, sibling);
            const QString kept = childPath(QFileInfo(path).path(), FileName::decode(sibling));
            throw writeError(
                path,
                QStringLiteral("%1; what was there is now \"%2\"").arg(notReplacedText(), FileName::displayed(kept)));
        }
        steps.placed();
        StagingCopies::discard(parent, sibling);
        return;
    }
    if (!noExchange(exchanged) && exchanged != ENOENT) {
        StagingCopies::discard(parent, sibling);
        throw writeError(path, systemText(exchanged));
    }
    // The previous tree is moved aside, then the new one in: both copies are marked first, so that the next open puts
    // the new one in place if the save ends between the two, and neither is ever taken for a leftover. The previous
    // tree is locked from the first rename on, so that no other save removes it meanwhile.
    Descriptor previousLock(exchanged == ENOENT ? -1 : StagingCopies::lock(parent, name));
    // Nothing there to exchange with (a file system without the exchange says so only now).
    if (exchanged == ENOENT || (!previousLock.valid() && errno == ENOENT)) {
        if (const int error = FileTree::moveWithoutReplacing(parent, sibling, parent, name)) {
            StagingCopies::discard(parent, sibling);
            throw creationError(path, error);
        }
        steps.placed();
        StagingCopies::unmark(parent, sibling);
        return;
    }
    if (!previousLock.valid()) {
        const int error = errno;
        StagingCopies::discard(parent, sibling);
        throw writeError(path, error == EWOULDBLOCK ? QStringLiteral("another save is replacing it at this moment")
                                                    : systemText(error));
    }
    const QByteArray aside = StagingCopies::newName(name);
    const Descriptor asideMarker(StagingCopies::mark(parent, aside, name, StagingCopies::Role::previousVersion, true));
    if (!asideMarker.valid()) {
        const int error = errno;
        StagingCopies::discard(parent, sibling);
        throw writeError(path, systemText(error));
    }
    if (const int error = steps.rename(parent, name, aside)) {
        StagingCopies::unmark(parent, aside);
        StagingCopies::discard(parent, sibling);
        throw writeError(path, systemText(error));
    }
    if (const int error = steps.rename(parent, sibling, name)) {
        // The save failed: the previous tree comes back where it can. Where it cannot (the disk went between the
        // renames), both copies stay marked, and the next open puts the new one in place: the error says so.
        if (steps.rename(parent, aside, name) == 0) {
            StagingCopies::unmark(parent, aside);
            StagingCopies::discard(parent, sibling);
            throw writeError(path, systemText(error));
        }
        const QString kept = childPath(QFileInfo(path).path(), FileName::decode(sibling));
        throw FileWrapperError(
            writeError(path, QStringLiteral("%1; the version being saved is kept as \"%2\" and is put in its place "
                                            "when it is next opened or saved")
                                 .arg(systemText(error), FileName::displayed(kept)))
                .text(),
            FileTreeFingerprint::fromEntries(written.entries));
    }
    steps.placed();
    StagingCopies::discard(parent, aside);
    StagingCopies::unmark(parent, sibling);
}

// Moves what is at `name` to the trash, then the complete copy to its name. Fails with the destination as it was when
// the trash fails; `mayReplace` as for putInPlace, asked just before the trash takes it.
void putInPlaceOfTrashed(int parent, const Staging &staging, const QByteArray &name, const QString &path,
                         const std::function<bool(const QByteArray &)> &mayReplace) {
    const StagingCopies::Steps &steps = StagingCopies::steps();
    const QByteArray &sibling = staging.name;
    struct stat status;
    // Gone meanwhile: nothing to trash.
    const bool occupied = ::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (occupied && !mayReplace(name)) {
        StagingCopies::discard(parent, sibling);
        throw writeError(path, notReplacedText());
    }
    if (const std::optional<QString> failure = occupied ? steps.trash(parent, name) : std::nullopt) {
        StagingCopies::discard(parent, sibling);
        throw writeError(path, QStringLiteral("what is there could not be moved to the Trash, and nothing was "
                                              "written: %1")
                                   .arg(*failure));
    }
    // From here until the rename, nothing is at the name: the next open puts the marked complete copy there.
    if (const int error = FileTree::moveWithoutReplacing(parent, sibling, parent, name)) {
        StagingCopies::discard(parent, sibling);
        throw writeError(path, occupied ? QStringLiteral("%1; what was there is in the Trash").arg(systemText(error))
                                        : systemText(error));
    }
    steps.placed();
    StagingCopies::unmark(parent, sibling);
}

} // namespace

FileWrapperError FileWrapperError::ofRead(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't read \"%1\": %2").arg(FileName::displayed(path), reason));
}

FileWrapperError FileWrapperError::ofWrite(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't write \"%1\": %2").arg(FileName::displayed(path), reason));
}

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
    DiskAccess::asking("FileWrapper::fromPath");
    const QByteArray native = FileName::encode(path).value_or(QByteArray());
    if (native.isEmpty())
        throw readError(path, systemText(ENOENT));
    return fromFolder(AT_FDCWD, native, path);
}

FileWrapper FileWrapper::fromFolder(int folder, const QByteArray &name, const QString &path) {
    ReadBudget budget{path, {}};
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, 0) != 0)
        throw readError(path, systemText(errno));
    if (S_ISDIR(status.st_mode)) {
        const FolderWalker walker = FolderWalker::open(folder, name, FolderWalker::Links::follow);
        if (!walker.isOpen())
            throw readError(path, systemText(walker.error()));
        return readDirectory(walker, path, budget);
    }
    if (S_ISREG(status.st_mode)) {
        if (std::optional<FileWrapper> file = readRegularFile(folder, name.constData(), path, budget))
            return *file;
    }
    throw readError(path, QStringLiteral("not a folder or a regular file"));
}

FileTreeFingerprint FileWrapper::write(const QString &path, const QByteArray &marker, Previous previous) const {
    DiskAccess::asking("FileWrapper::write");
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native)
        throw writeError(path, QStringLiteral("the name cannot be stored as it reads"));
    const HoldingFolder holding = HoldingFolder::ofNative(*native);
    if (!holding.folder.valid())
        throw writeError(path, systemText(holding.error));
    return write(holding.folder.get(), holding.name, path, marker, previous);
}

FileTreeFingerprint FileWrapper::write(int folder, const QByteArray &name, const QString &path,
                                       const QByteArray &marker, Previous previous) const {
    if (!isValidName(FileName::decode(name)))
        throw writeError(path, QStringLiteral("the name is not a plain file name"));
    // The tree is put in place by renaming it, which would leave it empty there, and what it replaces as well.
    if (const std::optional<Volume> volume = Volume::ofFolder(folder);
        isDirectory() && volume && !volume->keepsFoldersWhenRenamed())
        throw writeError(path, QStringLiteral("its disk's program (fusefat) empties a folder it renames, as a save "
                                              "must, so nothing was written there"));
    // A version that an interrupted save left beside a destination now missing is put back, never written over
    // unasked: the user saves again, over it, once they know.
    if (StagingCopies::recover(folder, name))
        throw writeError(path, QStringLiteral("it was missing, and has been put back from the copy that an "
                                              "interrupted save left beside it; save again to replace it"));
    const auto mayReplace = [&](const QByteArray &entry) {
        return marker.isEmpty() || FileTree::occupant(folder, entry, marker) != FileTree::Occupant::other;
    };
    if (!mayReplace(name))
        throw writeError(path, notReplacedText());

    const std::optional<Replaced> replaced = replacedEntry(folder, name, isDirectory());
    Written written;
    const Staging staging = writeSibling(folder, name, *this, path, replaced ? &*replaced : nullptr, written);
    if (previous == Previous::moveToTrash)
        putInPlaceOfTrashed(folder, staging, name, path, mayReplace);
    else
        putInPlace(folder, staging, name, path, mayReplace, written);
    // Until the folder is synced, a crash may bring back the old tree, or none.
    if (::fsync(folder) != 0)
        throw writeError(path, systemText(errno));
    return FileTreeFingerprint::fromEntries(std::move(written.entries));
}

} // namespace vorla
