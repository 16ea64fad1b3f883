#include "Platform/StagingCopies.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FilePieces.h"
#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"
#include "Platform/HoldingFolder.h"
#include "Platform/Trash.h"
#include "Platform/Volume.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

constexpr char markerSuffix[] = ".marker";
constexpr char markerHeading[] = "Vorla save copy 1\n";
constexpr char completeLine[] = "complete\n";
constexpr char toldLine[] = "told\n";
constexpr char discardedLine[] = "discarded\n";

// A marker holds a few short lines and one path, percent-encoded (three bytes a byte where its folders are named in
// another script): within 13 KB. A file longer than this is none of ours, and its copy is left alone.
constexpr qsizetype longestMarker = 4 * PATH_MAX;

// How much of the entry's name a copy's name holds: with the dot, ".vorla-", 8 hex digits and ".marker" the marker's
// name stays within 255 bytes (ext4's limit) and so within 255 UTF-16 units (exFAT's and NTFS's).
constexpr qsizetype keptNameBytes = 200;

// The name cut to keptNameBytes at most, in whole characters (FileName::cut).
QByteArray keptName(const QByteArray &name) {
    return FileName::cut(name, keptNameBytes);
}

QByteArray prefixOf(const QByteArray &kept) {
    return '.' + kept + ".vorla-";
}

bool isCopyName(const QByteArray &entry, const QByteArray &name) {
    // Copies of earlier versions were named after the name's first 200 bytes, cut where they fell: the marker still
    // names the bundle whole, and only a marker that does leads to a copy being put back.
    const QByteArray prefixes[] = {prefixOf(keptName(name)), prefixOf(name.left(keptNameBytes))};
    return std::any_of(std::begin(prefixes), std::end(prefixes), [&](const QByteArray &prefix) {
        return entry.size() == prefix.size() + 8 && entry.startsWith(prefix) &&
               std::all_of(entry.end() - 8, entry.end(),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    });
}

QByteArray markerName(const QByteArray &copy) {
    return copy + markerSuffix;
}

bool isSameEntry(int descriptor, int parent, const QByteArray &name) {
    struct stat opened, named;
    return ::fstat(descriptor, &opened) == 0 && ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Where a move's original was as its copy began: the entry's path as the system named it, its disk (Volume::disk,
// identity and mount), its kind and file number.
struct Original {
    QByteArray path;
    Volume volume;
    mode_t kind = 0;
    ino_t fileNumber = 0;
};

// A marker as read back: what it says of its copy, when it is one of ours for the entry `name`.
struct Marker {
    QByteArray copy;
    StagingCopies::Role role;
    bool complete;
    // Being removed: never put back, whatever it held.
    bool discarded;
    // A move's copy kept for the user that a look has told of.
    bool told;
    // When it was last written: among copies of one role, the latest is put back.
    qint64 written;
    // A move's.
    std::optional<Original> original;
};

QByteArray originalLines(const Original &original) {
    return "original " + original.path.toPercentEncoding() + "\ndisk " + original.volume.disk.toPercentEncoding() +
           ' ' + (original.volume.identity == Volume::Identity::known ? "known " : "device ") +
           QByteArray::number(original.volume.mountId) + "\nentry " + QByteArray::number(original.kind, 8) + ' ' +
           QByteArray::number(quint64(original.fileNumber)) + '\n';
}

std::optional<Original> originalOf(const QList<QByteArray> &lines) {
    if (lines.size() < 6 || !lines[3].startsWith("original ") || !lines[4].startsWith("disk ") ||
        !lines[5].startsWith("entry "))
        return std::nullopt;
    const QList<QByteArray> disk = lines[4].split(' ');
    const QList<QByteArray> entry = lines[5].split(' ');
    if (disk.size() != 4 || entry.size() != 3)
        return std::nullopt;
    Original original;
    original.path = QByteArray::fromPercentEncoding(lines[3].mid(9));
    original.volume.disk = QByteArray::fromPercentEncoding(disk[1]);
    original.volume.identity = disk[2] == "known" ? Volume::Identity::known : Volume::Identity::deviceNameOnly;
    original.volume.mountId = disk[3].toULongLong();
    original.kind = mode_t(entry[1].toUInt(nullptr, 8));
    original.fileNumber = ino_t(entry[2].toULongLong());
    return original;
}

// The whole text of the marker open as `marker`; none where it cannot be read, or is longer than any of ours.
std::optional<QByteArray> markerText(int marker) {
    QByteArray text;
    char piece[4096];
    for (;;) {
        const ssize_t count = ::pread(marker, piece, sizeof piece, off_t(text.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return text.isEmpty() ? std::nullopt : std::optional(text);
        text.append(piece, count);
        if (text.size() > longestMarker)
            return std::nullopt;
    }
}

std::optional<Marker> readMarker(int marker, const QByteArray &copy, const QByteArray &name) {
    const std::optional<QByteArray> read = markerText(marker);
    struct stat status;
    if (!read || ::fstat(marker, &status) != 0)
        return std::nullopt;
    const QByteArray &text = *read;
    const QList<QByteArray> lines = text.split('\n');
    if (!text.startsWith(markerHeading) || lines.size() < 3 || lines[1] != "bundle " + name.toPercentEncoding())
        return std::nullopt;
    StagingCopies::Role role;
    std::optional<Original> original;
    if (lines[2] == "role new")
        role = StagingCopies::Role::newVersion;
    else if (lines[2] == "role previous")
        role = StagingCopies::Role::previousVersion;
    else if (lines[2] == "role moved" && (original = originalOf(lines)))
        role = StagingCopies::Role::moved;
    else
        return std::nullopt;
    // Each noted after what the copy was marked with.
    const auto noted = [&lines](const char *line) { return lines.indexOf(QByteArray(line).chopped(1), 3) >= 0; };
    return Marker{copy,
                  role,
                  noted(completeLine),
                  noted(discardedLine),
                  noted(toldLine),
                  qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                  std::move(original)};
}

// The entry whose copy the marker text says it marks.
std::optional<QByteArray> markedEntry(const QByteArray &text) {
    const QList<QByteArray> lines = text.split('\n');
    if (!text.startsWith(markerHeading) || lines.size() < 2 || !lines[1].startsWith("bundle "))
        return std::nullopt;
    return QByteArray::fromPercentEncoding(lines[1].mid(7));
}

// A marked copy of the entry, its marker and the copy held, when no save holds them.
struct Abandoned {
    Marker marker;
    Descriptor markerLock;
    // Invalid where the copy is gone, or is neither a folder nor a regular file.
    Descriptor copyLock;
};

std::vector<Abandoned> abandonedCopies(int parent, const QByteArray &name) {
    std::vector<Abandoned> abandoned;
    const FolderWalker folder = FolderWalker::open(parent, QByteArrayLiteral("."));
    if (!folder.isOpen())
        return abandoned;
    // By their names first: only a marker is looked at, never an entry where another disk may be mounted.
    for (const QByteArray &entry : folder.names()) {
        if (!entry.endsWith(markerSuffix))
            continue;
        const QByteArray copy = entry.chopped(int(sizeof markerSuffix) - 1);
        struct stat markerStatus;
        if (!isCopyName(copy, name) || ::fstatat(parent, entry.constData(), &markerStatus, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(markerStatus.st_mode))
            continue;
        Descriptor markerLock(StagingCopies::lock(parent, entry));
        if (!markerLock.valid())
            continue;
        std::optional<Marker> marker = readMarker(markerLock.get(), copy, name);
        if (!marker)
            continue;
        struct stat status;
        Descriptor copyLock;
        if (::fstatat(parent, copy.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode))) {
            copyLock = Descriptor(StagingCopies::lock(parent, copy));
            // Being written or put in place by a save.
            if (!copyLock.valid())
                continue;
        }
        abandoned.push_back({std::move(*marker), std::move(markerLock), std::move(copyLock)});
    }
    return abandoned;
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
        [](int folder, const QByteArray &name) { return Trash::moveToTrash(folder, name); },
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
    return prefixOf(keptName(name)) + QByteArray::number(suffix, 16).rightJustified(8, '0');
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

namespace {

// Writes the marker `text` of the copy, on disk before it returns, and gives it open and locked; -1 with errno.
int writeMarker(int parent, const QByteArray &copy, const QByteArray &text) {
    const QByteArray marker = markerName(copy);
    Descriptor file(
        ::openat(parent, marker.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.valid())
        return -1;
    int error = ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 ? errno : FilePieces::writeAll(file.get(), text);
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(parent, marker.constData(), 0);
        errno = error;
        return -1;
    }
    return file.release();
}

QByteArray markerStart(const QByteArray &name, const char *role) {
    return QByteArray(markerHeading) + "bundle " + name.toPercentEncoding() + "\nrole " + role + '\n';
}

} // namespace

int StagingCopies::mark(int parent, const QByteArray &copy, const QByteArray &name, Role role, bool complete) {
    return writeMarker(parent, copy,
                       markerStart(name, role == Role::newVersion ? "new" : "previous") +
                           (complete ? completeLine : ""));
}

int StagingCopies::markMove(int parent, const QByteArray &copy, const QByteArray &name, int fromFolder,
                            const QByteArray &from) {
    struct stat status;
    if (::fstatat(fromFolder, from.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    // Where the system does not tell, the original is never found there again: its copy is never removed.
    Original original;
    if (const std::optional<QByteArray> folder = FileTree::pathOf(fromFolder))
        original.path = (*folder == "/" ? QByteArray() : *folder) + '/' + from;
    if (const std::optional<Volume> volume = Volume::ofFolder(fromFolder))
        original.volume = *volume;
    original.kind = status.st_mode & S_IFMT;
    original.fileNumber = status.st_ino;
    return writeMarker(parent, copy, markerStart(name, "moved") + originalLines(original));
}

int StagingCopies::markComplete(int marker) {
    if (::lseek(marker, 0, SEEK_END) < 0)
        return errno;
    if (const int error = FilePieces::writeAll(marker, completeLine))
        return error;
    return ::fsync(marker) == 0 ? 0 : errno;
}

void StagingCopies::unmark(int parent, const QByteArray &copy) {
    ::unlinkat(parent, markerName(copy).constData(), 0);
}

namespace {

// Adds the line to the marker of the copy, on disk before it returns where `lasting` is set.
void note(int parent, const QByteArray &copy, const char *line, bool lasting) {
    const Descriptor marker(
        ::openat(parent, markerName(copy).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (marker.valid() && FilePieces::writeAll(marker.get(), line) == 0 && lasting)
        std::ignore = ::fsync(marker.get());
}

} // namespace

void StagingCopies::discard(int parent, const QByteArray &copy) {
    // Noted first: what is left of a copy whose removal stops part way is never taken for what the marker said it
    // was (a complete version, a whole copy), and goes at a later look.
    note(parent, copy, discardedLine, true);
    if (FileTree::remove(parent, copy) == 0)
        unmark(parent, copy);
}

namespace {

// The copy to put back where nothing is at the entry's name: the complete new version, which the save had finished
// writing, else the previous one; the latest of each. None when no copy holds either.
Abandoned *copyToPutBack(std::vector<Abandoned> &abandoned) {
    const auto rank = [](const Abandoned &copy) {
        return std::pair(copy.marker.role == StagingCopies::Role::newVersion && copy.marker.complete ? 2
                         : copy.marker.role == StagingCopies::Role::previousVersion                  ? 1
                                                                                                     : 0,
                         copy.marker.written);
    };
    Abandoned *best = nullptr;
    for (Abandoned &copy : abandoned)
        if (copy.copyLock.valid() && !copy.marker.discarded && rank(copy).first > 0 &&
            (!best || rank(*best) < rank(copy)))
            best = &copy;
    return best;
}

bool isMissing(int parent, const QByteArray &name) {
    struct stat status;
    return ::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool isMoved(const Abandoned &copy) {
    return copy.marker.role == StagingCopies::Role::moved;
}

// Whether the original of a move's copy is still where it was: at its path, on its disk, an entry of its kind, and the
// same file where its file number tells (the same mount, or a disk that keeps them). Where that cannot be told, it is
// not: its copy may be the only one.
bool isStillThere(const Original &original) {
    if (original.path.isEmpty() || original.volume.disk.isEmpty())
        return false;
    const HoldingFolder holding = HoldingFolder::ofNative(original.path, O_PATH);
    const std::optional<Volume> volume = holding.folder.valid() ? Volume::ofFolder(holding.folder.get()) : std::nullopt;
    struct stat status;
    if (!volume || volume->disk.isEmpty() || !volume->isSameDisk(original.volume) ||
        ::fstatat(holding.folder.get(), holding.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        (status.st_mode & S_IFMT) != original.kind)
        return false;
    const bool numbersTell = volume->mountId == original.volume.mountId || volume->keepsFileNumbers();
    return !numbersTell || status.st_ino == original.fileNumber;
}

// Puts right what interrupted moves left, whatever is at the name: a copy goes where its original is still there, or
// where it is partial (its move stopped before it was whole, so the original was never touched); a marker goes whose
// copy is gone (renamed to the name as the move ended). Gives the copies that stay: the saves', and the whole copies
// of moves whose originals are out of sight or gone since, which are the user's (see the class's comment).
std::vector<Abandoned> settleMoves(int parent, std::vector<Abandoned> abandoned) {
    std::erase_if(abandoned, [parent](const Abandoned &copy) {
        if (!isMoved(copy))
            return false;
        if (copy.copyLock.valid() &&
            (!copy.marker.complete || copy.marker.discarded || isStillThere(*copy.marker.original))) {
            StagingCopies::discard(parent, copy.marker.copy);
            return true;
        }
        if (!isMissing(parent, copy.marker.copy))
            return false;
        StagingCopies::unmark(parent, copy.marker.copy);
        return true;
    });
    return abandoned;
}

// What recover did, with the moves' copies kept.
struct Recovered {
    std::optional<QByteArray> restored;
    QList<StagingCopies::Kept> kept;
};

// recover, telling of the moves' copies kept that no look told of before where `tell` is set.
Recovered recoverEntry(int parent, const QByteArray &name, bool tell) {
    std::vector<Abandoned> abandoned = settleMoves(parent, abandonedCopies(parent, name));
    Recovered recovered;
    for (const Abandoned &copy : abandoned)
        if (tell && isMoved(copy) && !copy.marker.told) {
            // Not forced to the disk: at worst the user is told twice.
            note(parent, copy.marker.copy, toldLine, false);
            recovered.kept.append({name, copy.marker.copy, copy.marker.original->path});
        }
    std::erase_if(abandoned, isMoved);
    if (abandoned.empty())
        return recovered;
    struct stat status;
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return recovered;
        Abandoned *best = copyToPutBack(abandoned);
        if (!best || FileTree::moveWithoutReplacing(parent, best->marker.copy, parent, name) != 0)
            return recovered;
        recovered.restored = best->marker.copy;
        StagingCopies::unmark(parent, best->marker.copy);
        abandoned.erase(abandoned.begin() + (best - abandoned.data()));
        if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return recovered;
    }
    // What is at the name is whole: the copies are what saves set aside or did not finish.
    if (!(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
        return recovered;
    for (const Abandoned &copy : abandoned) {
        if (copy.copyLock.valid())
            StagingCopies::discard(parent, copy.marker.copy);
        else
            StagingCopies::unmark(parent, copy.marker.copy);
    }
    return recovered;
}

} // namespace

std::optional<QByteArray> StagingCopies::recover(int parent, const QByteArray &name) {
    return recoverEntry(parent, name, false).restored;
}

std::optional<QByteArray> StagingCopies::recover(const QString &path) {
    DiskAccess::asking("StagingCopies::recover");
    std::optional<QByteArray> native = FileName::encode(path);
    if (!native)
        return std::nullopt;
    // A link is followed one step, even to nothing: its target may be what a save left missing.
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(native->constData(), target.data(), size_t(target.size()));
    if (size > 0 && size < target.size()) {
        target.truncate(size);
        const qsizetype slash = native->lastIndexOf('/');
        native = target.startsWith('/') || slash < 0 ? target : native->left(slash + 1) + target;
    }
    const HoldingFolder holding = HoldingFolder::ofNative(*native);
    if (!holding.folder.valid())
        return std::nullopt;
    return recover(holding.folder.get(), holding.name);
}

bool StagingCopies::recoverable(const QString &path) {
    DiskAccess::asking("StagingCopies::recoverable");
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native)
        return false;
    const HoldingFolder holding = HoldingFolder::ofNative(*native);
    if (!holding.folder.valid() || !isMissing(holding.folder.get(), holding.name))
        return false;
    std::vector<Abandoned> abandoned = abandonedCopies(holding.folder.get(), holding.name);
    return copyToPutBack(abandoned) != nullptr;
}

StagingCopies::Look StagingCopies::recoverMissing(const QString &folder) {
    DiskAccess::asking("StagingCopies::recoverMissing");
    const std::optional<QByteArray> native = FileName::encode(folder);
    const Descriptor parent(native ? ::open(native->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    QList<QByteArray> missing;
    for (const QByteArray &entry : FolderWalker::open(parent.get(), QByteArrayLiteral(".")).names()) {
        if (!entry.startsWith('.') || !entry.endsWith(markerSuffix))
            continue;
        const Descriptor marker(
            ::openat(parent.get(), entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        const std::optional<QByteArray> text = marker.valid() ? markerText(marker.get()) : std::nullopt;
        const std::optional<QByteArray> name = text ? markedEntry(*text) : std::nullopt;
        if (name && isCopyName(entry.chopped(int(sizeof markerSuffix) - 1), *name) && !missing.contains(*name) &&
            isMissing(parent.get(), *name))
            missing.append(*name);
    }
    Look look;
    for (const QByteArray &name : std::as_const(missing)) {
        Recovered recovered = recoverEntry(parent.get(), name, true);
        if (recovered.restored)
            look.restored.append(name);
        look.kept.append(std::move(recovered.kept));
    }
    return look;
}

} // namespace vorla
