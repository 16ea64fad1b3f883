#include "Platform/Trash.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FilePieces.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"
#include "Platform/HoldingFolder.h"
#include "Platform/ListedPath.h"
#include "Platform/Volume.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vorla {

namespace {

// A folder of a trash, held only to act in, never followed through a symbolic link.
constexpr int trashFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString readOnlyText() {
    return QCoreApplication::translate("Trash", "The disk it is on is read-only, so it stays where it is.");
}

QString noTrashText() {
    return QCoreApplication::translate("Trash", "The disk it is on has no Trash, so it stays where it is.");
}

QString noPlaceText() {
    return QCoreApplication::translate("Trash", "The system does not tell where it is, so it stays where it is.");
}

QString anotherDiskText() {
    return QCoreApplication::translate("Trash", "Its Trash is on another disk, so it stays where it is.");
}

// Where an entry goes, as the checks found it, or why it stays.
struct Placement {
    // Why it stays where it is; none when it may go.
    std::optional<QString> refusal;
    // Its name as its folder lists it, which it keeps in the trash.
    QByteArray name;
    // The trash's folders for the items and for their records.
    Descriptor files;
    Descriptor info;
    // Where the entry is, for the record that Put Back reads (placeOf).
    QByteArray place;
};

Placement refusal(QString text) {
    Placement placement;
    placement.refusal = std::move(text);
    return placement;
}

// Why the user may not take the entry out of its folder into another (an errno), else 0: they must be able to write
// in the folder, and in a sticky one own the entry or the folder; a folder moved also has its ".." written.
int moveDenial(int folder, const QByteArray &name, const struct stat &entry, uid_t user) {
    struct stat status;
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0 || ::fstat(folder, &status) != 0)
        return errno;
    const bool owner = user == 0 || status.st_uid == user || entry.st_uid == user;
    if ((status.st_mode & S_ISVTX) && !owner)
        return EPERM;
    return S_ISDIR(entry.st_mode) && ::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0 ? errno : 0;
}

// The name the folder lists the entry by. On a disk that ignores case, "OTHER.icon" finds the entry "Other.icon",
// which the Trash keeps, and puts back, under its own name.
QByteArray listedName(int folder, const QByteArray &name, const struct stat &status) {
    const FolderWalker listing = FolderWalker::open(folder, ".");
    if (!listing.isOpen())
        return name;
    return ListedPath::entryIn(listing, name, status).value_or(name);
}

// The home trash, made (0700, with the folders above it) where missing: $XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash, as GLib names them.
Descriptor homeTrash() {
    QByteArray path = qgetenv("XDG_DATA_HOME");
    if (path.isEmpty())
        path = QFile::encodeName(QDir::homePath()) + "/.local/share";
    path += "/Trash";
    Descriptor trash(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (trash.valid() || errno != ENOENT)
        return trash;
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
    ::mkdir(path.constData(), 0700);
    return Descriptor(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The top of the disk holding the open folder: the highest folder above it on the same mount, reached through
// descriptors, so that a disk mounted elsewhere since is walked all the same; and how many folders up it is.
std::optional<std::pair<Descriptor, int>> topOf(int folder) {
    const std::optional<quint64> mount = Volume::listedMountIdOf(folder);
    Descriptor current(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat here;
    if (!mount || !current.valid() || ::fstat(current.get(), &here) != 0)
        return std::nullopt;
    for (int depth = 0;; ++depth) {
        Descriptor parent(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (!parent.valid() || ::fstat(parent.get(), &above) != 0)
            return std::nullopt;
        // The system's root is its own parent.
        const bool root = above.st_dev == here.st_dev && above.st_ino == here.st_ino;
        if (root || Volume::listedMountIdOf(parent.get()) != mount)
            return std::pair(std::move(current), depth);
        current = std::move(parent);
        here = above;
    }
}

// The folder `name` of `parent`, open, where it is a folder (not a link) that the user owns: made (0700) where
// missing, and removed again where the disk gives the one made to someone else (FAT and exFAT keep no owners).
Descriptor usersFolder(int parent, const QByteArray &name, uid_t user) {
    Descriptor folder(::openat(parent, name.constData(), trashFolderFlags));
    bool made = false;
    if (!folder.valid() && errno == ENOENT && ::mkdirat(parent, name.constData(), 0700) == 0) {
        made = true;
        folder = Descriptor(::openat(parent, name.constData(), trashFolderFlags));
    }
    struct stat status;
    if (folder.valid() && ::fstat(folder.get(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user)
        return folder;
    if (made)
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    return Descriptor();
}

// The user's trash at the top of a disk: $top/.Trash/<uid> where $top/.Trash is a folder with the sticky bit, in which
// no user may rename another's folder; else $top/.Trash-<uid>.
Descriptor topTrash(int top, uid_t user) {
    const QByteArray uid = QByteArray::number(user);
    const Descriptor shared(::openat(top, ".Trash", trashFolderFlags));
    struct stat status;
    if (shared.valid() && ::fstat(shared.get(), &status) == 0 && (status.st_mode & S_ISVTX))
        if (Descriptor own = usersFolder(shared.get(), uid, user); own.valid())
            return own;
    return usersFolder(top, ".Trash-" + uid, user);
}

// The folder `name` of a trash, made (0700) where missing.
Descriptor trashPart(int trash, const char *name) {
    if (::mkdirat(trash, name, 0700) != 0 && errno != EEXIST)
        return Descriptor();
    return Descriptor(::openat(trash, name, trashFolderFlags));
}

// Where the entry `name` of the open folder really is, as the system names the folder now (FileTree::pathOf): never the
// letters it was reached by, which through a linked folder name a place that never held it. Its absolute path for the
// home trash; for a trash at the top of a disk, which lies `depth` folders above the folder, its path from that top,
// however the disk's mount point is called now. None where the system does not tell.
std::optional<QByteArray> placeOf(int folder, const QByteArray &name, std::optional<int> depth) {
    const std::optional<QByteArray> path = FileTree::pathOf(folder);
    if (!path)
        return std::nullopt;
    QList<QByteArray> names = path->split('/');
    names.removeAll(QByteArray());
    if (depth && names.size() < *depth)
        return std::nullopt;
    names = names.mid(depth ? names.size() - *depth : 0) << name;
    return (depth ? QByteArray() : QByteArray("/")) + names.join('/');
}

// Everything moveToTrash checks, and the trash it finds (made where missing), without moving anything.
Placement placementOf(int folder, const QByteArray &name) {
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return refusal(qt_error_string(EINVAL));
    struct stat status;
    struct stat folderStatus;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(folder, &folderStatus) != 0)
        return refusal(qt_error_string(errno));
    // Moved into the Trash, a folder there would come out empty.
    if (S_ISDIR(status.st_mode))
        if (const std::optional<Volume> volume = Volume::ofFolder(folder); volume && !volume->keepsFoldersWhenRenamed())
            return refusal(QCoreApplication::translate("Trash", "The disk it is on empties a folder that is moved, so "
                                                                "it stays where it is."));
    struct statvfs disk;
    if (::fstatvfs(folder, &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
        return refusal(readOnlyText());
    const uid_t user = uid_t(::setfsuid(uid_t(-1)));
    if (const int denial = moveDenial(folder, name, status, user))
        return refusal(qt_error_string(denial));

    Placement placement;
    placement.name = listedName(folder, name, status);
    // As GLib decides: a folder by its own disk, anything else by its folder's (a link lies where it is).
    const dev_t device = S_ISDIR(status.st_mode) ? status.st_dev : folderStatus.st_dev;
    struct stat home;
    const bool atHome = ::stat(QFile::encodeName(QDir::homePath()).constData(), &home) == 0 && home.st_dev == device;
    std::optional<std::pair<Descriptor, int>> top;
    if (!atHome) {
        top = topOf(folder);
        const std::optional<Volume> volume = top ? Volume::ofFolder(top->first.get()) : std::nullopt;
        if (!volume || volume->isSystemInternal())
            return refusal(noTrashText());
    }
    // The home trash records the entry's absolute path; a trash at a disk's top its path from there.
    std::optional<QByteArray> place = placeOf(folder, placement.name, top ? std::optional(top->second) : std::nullopt);
    if (!place)
        return refusal(noPlaceText());
    placement.place = std::move(*place);
    const Descriptor trash = atHome ? homeTrash() : topTrash(top->first.get(), user);
    if (!trash.valid())
        return refusal(atHome ? qt_error_string(errno) : noTrashText());
    placement.files = trashPart(trash.get(), "files");
    placement.info = placement.files.valid() ? trashPart(trash.get(), "info") : Descriptor();
    if (!placement.info.valid())
        return refusal(qt_error_string(errno));
    // A rename cannot pass from one mount to another, even of the same disk.
    if (Volume::listedMountIdOf(placement.files.get()) != Volume::listedMountIdOf(folder))
        return refusal(anotherDiskText());
    return placement;
}

QByteArray recordText(const QByteArray &recordedPath) {
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return "[Trash Info]\nPath=" + recordedPath.toPercentEncoding("/") + "\nDeletionDate=" + now.toLatin1() + '\n';
}

constexpr char recordSuffix[] = ".trashinfo";
// The longest name an item may take in the trash: its record is named after it, and that name must fit in a folder too
// (255 bytes, 255 UTF-16 units on exFAT).
constexpr qsizetype longestTrashName = NAME_MAX - qsizetype(sizeof recordSuffix - 1);

// The name an item takes in the trash: its own, else (`number` from 2 on) with the number after its first part, as
// GLib numbers them: "Plain.2.icon", "Plain.2". A name too long for its record loses the end of its first part, in
// whole characters, as file managers shorten it: Put Back reads the whole name from the record's path.
QByteArray numbered(const QByteArray &name, int number) {
    const qsizetype dot = name.indexOf('.');
    const QByteArray first = dot < 0 ? name : name.left(dot);
    const QByteArray rest = (number == 1 ? QByteArray() : '.' + QByteArray::number(number)) + name.mid(first.size());
    if (first.size() + rest.size() <= longestTrashName)
        return first + rest;
    if (rest.size() < longestTrashName)
        return FileName::cut(first, longestTrashName - rest.size()) + rest;
    return FileName::cut(first + rest, longestTrashName);
}

} // namespace

std::optional<QString> Trash::moveToTrash(int folder, const QByteArray &name) {
    DiskAccess::asking("Trash::moveToTrash");
    const Placement placement = placementOf(folder, name);
    if (placement.refusal)
        return placement.refusal;
    const QByteArray record = recordText(placement.place);
    for (int number = 1;; ++number) {
        const QByteArray trashName = numbered(placement.name, number);
        const QByteArray recordName = trashName + recordSuffix;
        struct stat taken;
        if (::fstatat(placement.files.get(), trashName.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        // Made before the item moves, the record reserves the name; written in full first, so that a file manager
        // never reads half of it.
        Descriptor file(::openat(placement.info.get(), recordName.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno == EEXIST)
            continue;
        if (!file.valid())
            return qt_error_string(errno);
        int error = FilePieces::writeAll(file.get(), record);
        if (error == 0 && (::fsync(file.get()) != 0 || file.close() != 0))
            error = errno;
        if (error == 0)
            error = FileTree::moveWithoutReplacing(folder, placement.name, placement.files.get(), trashName);
        if (error == 0)
            return std::nullopt;
        ::unlinkat(placement.info.get(), recordName.constData(), 0);
        // Taken meanwhile: the next number.
        if (error == EEXIST)
            continue;
        return error == EXDEV ? anotherDiskText() : qt_error_string(error);
    }
}

bool Trash::canTrash(int folder, const QByteArray &name) {
    DiskAccess::asking("Trash::canTrash");
    return !placementOf(folder, name).refusal;
}

bool Trash::canTrash(const QString &path) {
    DiskAccess::asking("Trash::canTrash");
    // Symbolic links on the way are followed: a link lies on its folder's disk, whatever it leads to.
    const HoldingFolder holding = HoldingFolder::of(path, O_PATH);
    return holding.folder.valid() && canTrash(holding.folder.get(), holding.name);
}

} // namespace vorla
