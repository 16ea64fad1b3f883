#include "Platform/Volume.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include <blkid/blkid.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vorla {

namespace {

// A mount point or source as mountinfo writes it: space, tab, newline and backslash as three octal digits after a
// backslash.
QByteArray unescaped(const QByteArray &field) {
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype at = 0; at < field.size(); ++at) {
        const auto isOctal = [&](qsizetype index) { return field[index] >= '0' && field[index] <= '7'; };
        if (field[at] == '\\' && at + 3 < field.size() && isOctal(at + 1) && isOctal(at + 2) && isOctal(at + 3)) {
            text.append(char((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0')));
            at += 3;
        } else {
            text.append(field[at]);
        }
    }
    return text;
}

bool holds(const QByteArray &mountPoint, const QByteArray &path) {
    if (mountPoint == "/")
        return path.startsWith('/');
    return path.startsWith(mountPoint) && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

bool hasOption(const QByteArray &options, const char *option) {
    return options.split(',').contains(option);
}

// What is read of one line of mountinfo.
struct MountLine {
    QByteArray device;
    QByteArray mountPoint;
    Volume volume;
};

std::optional<MountLine> parsedLine(const QByteArray &line) {
    const QList<QByteArray> fields = line.split(' ');
    // ID, parent, major:minor, root, mount point, options, optional fields, "-", type, source, super options.
    const qsizetype separator = fields.indexOf("-", 6);
    if (separator < 0 || separator + 2 >= fields.size())
        return std::nullopt;
    const QByteArray mountPoint = unescaped(fields[4]);
    if (!mountPoint.startsWith('/'))
        return std::nullopt;
    const QByteArray superOptions = separator + 3 < fields.size() ? fields[separator + 3] : QByteArray();
    const QByteArray source = unescaped(fields[separator + 2]);
    Volume volume{FileName::decode(mountPoint),
                  fields[separator + 1],
                  hasOption(fields[5], "ro") || hasOption(superOptions, "ro"),
                  source,
                  Volume::identityOf(source, fields[separator + 1]),
                  fields[0].toULongLong()};
    return MountLine{fields[2], mountPoint, std::move(volume)};
}

QByteArray deviceText(quint64 device) {
    return QByteArray::number(::major(dev_t(device))) + ':' + QByteArray::number(::minor(dev_t(device)));
}

// The whole of a file that reports no size (those under /proc).
std::optional<QByteArray> contentsOf(const char *path) {
    const Descriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return std::nullopt;
    QByteArray text;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return text;
        text.append(buffer, count);
    }
}

// What udev noted under `key` ("ID_FS_UUID") for the block device `device` in its database, which every user may read.
std::optional<QByteArray> udevValueOf(dev_t device, const QByteArray &udevData, const QByteArray &key) {
    const QByteArray record = udevData + "/b" + deviceText(device);
    const std::optional<QByteArray> text = contentsOf(record.constData());
    if (!text)
        return std::nullopt;
    const QByteArray line = "E:" + key + '=';
    for (const QByteArray &entry : text->split('\n'))
        if (entry.startsWith(line) && entry.size() > line.size())
            return entry.mid(line.size());
    return std::nullopt;
}

// The block device the source names, links followed: its path and device number; none for a source that names a file,
// a pipe or nothing.
std::optional<std::pair<QByteArray, dev_t>> blockDeviceOf(const QByteArray &source) {
    if (!source.startsWith('/'))
        return std::nullopt;
    const std::optional<QByteArray> device = FileTree::realPath(source);
    struct stat status;
    if (!device || ::stat(device->constData(), &status) != 0 || !S_ISBLK(status.st_mode))
        return std::nullopt;
    return std::pair(*device, status.st_rdev);
}

// The value libblkid reads under `name` ("UUID", "LABEL") from the file system's superblock on the device at the path,
// where the user may read it.
std::optional<QByteArray> superblockValueOf(const QByteArray &device, const char *name, int flag) {
    const std::unique_ptr<std::remove_pointer_t<blkid_probe>, decltype(&::blkid_free_probe)> probe(
        ::blkid_new_probe_from_filename(device.constData()), ::blkid_free_probe);
    if (!probe || ::blkid_probe_enable_superblocks(probe.get(), 1) != 0 ||
        ::blkid_probe_set_superblocks_flags(probe.get(), flag) != 0 || ::blkid_do_safeprobe(probe.get()) != 0)
        return std::nullopt;
    const char *value = nullptr;
    size_t length = 0;
    if (::blkid_probe_lookup_value(probe.get(), name, &value, &length) != 0 || !value || !*value)
        return std::nullopt;
    return QByteArray(value);
}

// The size in bytes of the block device `device`, as the kernel tells it to every user; 0 where it does not.
quint64 sizeOf(dev_t device) {
    const QByteArray path = "/sys/dev/block/" + deviceText(device) + "/size";
    const std::optional<QByteArray> sectors = contentsOf(path.constData());
    return sectors ? sectors->trimmed().toULongLong() * 512 : 0;
}

// The kernel's number for the disk in the block device `device` (Linux 5.15), which every user may read: a new one
// for each stick put in or image attached, never given again until the system starts again. A partition's is its
// disk's.
std::optional<QByteArray> diskSequenceOf(dev_t device) {
    const QByteArray folder = "/sys/dev/block/" + deviceText(device);
    for (const QByteArray &path : {folder + "/diskseq", folder + "/../diskseq"})
        if (const std::optional<QByteArray> text = contentsOf(path.constData()); text && !text->trimmed().isEmpty())
            return text->trimmed();
    return std::nullopt;
}

// The ID of the mount holding the entry `name` of the folder `folder` (with AT_EMPTY_PATH in `flags`, the folder
// itself): the one /proc/self/mountinfo lists, or, `unique`, the one no later mount takes where the kernel has one
// (Linux 6.8).
std::optional<quint64> mountIdOf(int folder, const char *name, int flags, bool unique) {
#ifndef STATX_MNT_ID
    constexpr unsigned STATX_MNT_ID = 0x1000;
#endif
    constexpr unsigned uniqueMountId = 0x4000;
    const unsigned wanted = unique ? STATX_MNT_ID | uniqueMountId : STATX_MNT_ID;
    struct statx status;
    if (::statx(folder, name, flags, wanted, &status) != 0 || !(status.stx_mask & wanted))
        return std::nullopt;
    return quint64(status.stx_mnt_id);
}

// The mount the text of a /proc/self/mountinfo lists under the ID `mountId`.
std::optional<Volume> listedMount(const QByteArray &mountInfo, quint64 mountId) {
    for (const QByteArray &line : mountInfo.split('\n'))
        if (std::optional<MountLine> mount = parsedLine(line); mount && mount->volume.mountId == mountId)
            return std::move(mount->volume);
    return std::nullopt;
}

// Completes a mount as the mount table lists it (its source as its disk) with what its device tells: the disk's
// identity, label and size; and with what the file system itself says (`system`), whether it is read-only, and the
// mount's unique ID where the kernel has one.
Volume identified(Volume volume, const std::optional<struct statvfs> &system, std::optional<quint64> uniqueMountId) {
    // A mount may be writable while its file system is not (one mounted read-only elsewhere first).
    if (system && (system->f_flag & ST_RDONLY))
        volume.readOnly = true;
    const QByteArray source = volume.disk;
    volume.disk = Volume::diskOf(source);
    volume.identity = Volume::identityOf(volume.disk, volume.fileSystemType);
    if (const std::optional<std::pair<QByteArray, dev_t>> block = blockDeviceOf(source)) {
        volume.device = source;
        volume.size = sizeOf(block->second);
        volume.label = Volume::labelOf(source);
    }
    volume.listedMountId = volume.mountId;
    if (uniqueMountId)
        volume.mountId = *uniqueMountId;
    return volume;
}

Volume::Probe &currentProbe() {
    static Volume::Probe probe = &Volume::fromSystem;
    return probe;
}

Volume::FolderProbe &currentFolderProbe() {
    static Volume::FolderProbe probe = &Volume::fromSystemFolder;
    return probe;
}

QByteArray systemMountTable() {
    return contentsOf("/proc/self/mountinfo").value_or(QByteArray());
}

// Listings on threads of their own read it while a test may put another in place.
std::mutex &mountTableLock() {
    static std::mutex lock;
    return lock;
}

Volume::MountTable &currentMountTable() {
    static Volume::MountTable table = &systemMountTable;
    return table;
}

} // namespace

bool Volume::keepsFileNumbers() const {
    static const QByteArray forgetful[] = {"vfat", "msdos", "exfat", "fuseblk", "fuse"};
    for (const QByteArray &type : forgetful)
        if (fileSystemType == type)
            return false;
    return !fileSystemType.startsWith("fuse.");
}

bool Volume::refusesReservedCharacters() const {
    static const QByteArray foreign[] = {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk"};
    return std::find(std::begin(foreign), std::end(foreign), fileSystemType) != std::end(foreign);
}

bool Volume::keepsFoldersWhenRenamed() const {
    return fileSystemType != "fuse.fusefat";
}

bool Volume::isSystemInternal() const {
    static const QByteArray systemTypes[] = {
        "adfs",       "afs",        "auto",      "autofs",   "autofs4", "cgroup",      "configfs", "cxfs",   "debugfs",
        "devfs",      "devpts",     "devtmpfs",  "ecryptfs", "fdescfs", "fusectl",     "gfs",      "gfs2",   "gpfs",
        "hugetlbfs",  "kernfs",     "linprocfs", "linsysfs", "lustre",  "lustre_lite", "mfs",      "mqueue", "ncpfs",
        "nfsd",       "nullfs",     "ocfs2",     "overlay",  "proc",    "procfs",      "pstore",   "ptyfs",  "rootfs",
        "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tmpfs",   "usbfs",       "zfs",
    };
    static const QByteArray systemMountPoints[] = {
        "/",          "/bin",           "/boot",     "/dev",       "/etc",     "/home",     "/lib",       "/lib64",
        "/libexec",   "/media",         "/mnt",      "/net",       "/opt",     "/proc",     "/rescue",    "/root",
        "/sbin",      "/srv",           "/sys",      "/tmp",       "/usr",     "/var",      "/live/cow",  "/live/image",
        "/usr/X11R6", "/usr/local",     "/usr/obj",  "/usr/ports", "/usr/src", "/usr/xobj", "/var/crash", "/var/local",
        "/var/log",   "/var/log/audit", "/var/mail", "/var/run",   "/var/tmp",
    };
    if (std::find(std::begin(systemTypes), std::end(systemTypes), fileSystemType) != std::end(systemTypes))
        return true;
    const QByteArray point = FileName::encode(mountPoint).value_or(QByteArray());
    if (std::find(std::begin(systemMountPoints), std::end(systemMountPoints), point) != std::end(systemMountPoints))
        return true;
    return point.startsWith("/dev/") || point.startsWith("/proc/") || point.startsWith("/sys/") ||
           point.endsWith("/.gvfs");
}

bool Volume::isSameDisk(const Volume &other) const {
    if (disk.isEmpty() || other.disk.isEmpty())
        return true;
    if (disk != other.disk)
        return false;
    if ((identity == Identity::known && other.identity == Identity::known) || mountId == other.mountId)
        return true;
    // One known by the table's ID alone (a mount listed, never looked into) is the other's mount where the table
    // lists that one under the same ID: no two mounts have it at once.
    const auto tableOnly = [](const Volume &volume) {
        return volume.listedMountId != 0 && volume.mountId == volume.listedMountId;
    };
    return (tableOnly(*this) || tableOnly(other)) && listedMountId != 0 && listedMountId == other.listedMountId;
}

bool Volume::isCertainlyAnotherDisk(const Volume &other) const {
    return !isSameDisk(other) && identity == Identity::known && other.identity == Identity::known;
}

Volume::Identity Volume::identityOf(const QByteArray &disk, const QByteArray &fileSystemType) {
    if (disk.startsWith("UUID="))
        return Identity::known;
    // "//server/share" names a share.
    if (disk.startsWith("//"))
        return Identity::known;
    if (disk.startsWith('/'))
        return Identity::deviceNameOnly;
    // A share reached through FUSE names its host and path ("user@host:/path"); a program that mounts what it reads
    // from a device may name only itself.
    const bool fuse = fileSystemType == "fuse" || fileSystemType == "fuseblk" || fileSystemType.startsWith("fuse.");
    return fuse && !disk.contains(':') ? Identity::deviceNameOnly : Identity::known;
}

QByteArray Volume::diskOf(const QByteArray &source, const QByteArray &uuidLinks, const QByteArray &udevData) {
    if (!source.startsWith('/'))
        return source;
    const std::optional<QByteArray> device = FileTree::realPath(source);
    if (!device)
        return source;
    const auto close = [](DIR *folder) { ::closedir(folder); };
    if (const std::unique_ptr<DIR, decltype(close)> links(::opendir(uuidLinks.constData()), close); links) {
        while (const dirent *entry = ::readdir(links.get())) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != ".." && FileTree::realPath(uuidLinks + '/' + name) == device)
                return "UUID=" + name;
        }
    }
    // Only a block device is read: a source that names a file or a pipe is only a name.
    const std::optional<std::pair<QByteArray, dev_t>> block = blockDeviceOf(source);
    if (!block)
        return source;
    if (const std::optional<QByteArray> uuid = udevValueOf(block->second, udevData, "ID_FS_UUID"))
        return "UUID=" + *uuid;
    // The device's name alone would be the next stick's too, and a kernel before 6.8 may give its mount the ID that
    // the mount before had: the number of the disk in the device tells them apart.
    const std::optional<QByteArray> sequence = diskSequenceOf(block->second);
    const QByteArray deviceName = sequence ? source + '#' + *sequence : source;
    const std::optional<QByteArray> uuid = superblockValueOf(block->first, "UUID", BLKID_SUBLKS_UUID);
    return uuid ? "UUID=" + *uuid : deviceName;
}

QString Volume::labelOf(const QByteArray &source, const QByteArray &udevData) {
    const std::optional<std::pair<QByteArray, dev_t>> block = blockDeviceOf(source);
    if (!block)
        return QString();
    std::optional<QByteArray> label = udevValueOf(block->second, udevData, "ID_FS_LABEL");
    if (!label)
        label = superblockValueOf(block->first, "LABEL", BLKID_SUBLKS_LABEL);
    return label ? QString::fromUtf8(*label) : QString();
}

std::optional<Volume> Volume::of(const QString &path) {
    DiskAccess::asking("Volume::of");
    return probe()(path);
}

const Volume::Probe &Volume::probe() {
    return currentProbe();
}

Volume::Probe Volume::replaceProbe(Probe probe) {
    return std::exchange(currentProbe(), std::move(probe));
}

std::optional<Volume> Volume::fromMountInfo(const QByteArray &mountInfo, const QByteArray &path,
                                            std::optional<quint64> device) {
    std::optional<MountLine> best;
    std::optional<MountLine> bestOfDevice;
    const QByteArray wantedDevice = device ? deviceText(*device) : QByteArray();
    for (const QByteArray &line : mountInfo.split('\n')) {
        std::optional<MountLine> mount = parsedLine(line);
        if (!mount || !holds(mount->mountPoint, path))
            continue;
        if (!best || mount->mountPoint.size() >= best->mountPoint.size())
            best = mount;
        if (mount->device == wantedDevice &&
            (!bestOfDevice || mount->mountPoint.size() >= bestOfDevice->mountPoint.size()))
            bestOfDevice = std::move(mount);
    }
    if (bestOfDevice)
        return bestOfDevice->volume;
    if (best)
        return best->volume;
    return std::nullopt;
}

std::optional<Volume> Volume::holding(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native)
        return std::nullopt;
    return fromMountInfo(mountTable()(), *native);
}

QList<Volume> Volume::mounted() {
    return allFromMountInfo(mountTable()());
}

Volume::MountTable Volume::mountTable() {
    const std::lock_guard guard(mountTableLock());
    return currentMountTable();
}

Volume::MountTable Volume::replaceMountTable(MountTable table) {
    const std::lock_guard guard(mountTableLock());
    return std::exchange(currentMountTable(), std::move(table));
}

QList<Volume> Volume::allFromMountInfo(const QByteArray &mountInfo) {
    QList<Volume> volumes;
    for (const QByteArray &line : mountInfo.split('\n'))
        if (std::optional<MountLine> mount = parsedLine(line))
            volumes.append(std::move(mount->volume));
    return volumes;
}

Volume Volume::asMounted(Volume listed) {
    return identified(std::move(listed), std::nullopt, std::nullopt);
}

QSet<QByteArray> Volume::mountedIn(const QString &folder, const QList<Volume> &mounts) {
    QSet<QByteArray> names;
    for (const Volume &volume : mounts) {
        const qsizetype slash = volume.mountPoint.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || slash + 1 == volume.mountPoint.size())
            continue;
        const QString parent = slash == 0 ? QStringLiteral("/") : volume.mountPoint.left(slash);
        if (parent == folder)
            if (const std::optional<QByteArray> name = FileName::encode(QStringView(volume.mountPoint).mid(slash + 1)))
                names.insert(*name);
    }
    return names;
}

std::optional<Volume> Volume::fromSystem(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native || native->isEmpty())
        return std::nullopt;
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(native->constData(), nullptr), ::free);
    struct stat status;
    if (!resolved || ::stat(resolved.get(), &status) != 0)
        return std::nullopt;
    const std::optional<QByteArray> mountInfo = contentsOf("/proc/self/mountinfo");
    if (!mountInfo)
        return std::nullopt;
    const std::optional<Volume> volume = fromMountInfo(*mountInfo, QByteArray(resolved.get()), quint64(status.st_dev));
    if (!volume)
        return volume;
    struct statvfs system;
    return identified(*volume, ::statvfs(resolved.get(), &system) == 0 ? std::optional(system) : std::nullopt,
                      mountIdOf(AT_FDCWD, resolved.get(), 0, true));
}

std::optional<Volume> Volume::ofFolder(int folder) {
    DiskAccess::asking("Volume::ofFolder");
    return folderProbe()(folder);
}

const Volume::FolderProbe &Volume::folderProbe() {
    return currentFolderProbe();
}

Volume::FolderProbe Volume::replaceFolderProbe(FolderProbe probe) {
    return std::exchange(currentFolderProbe(), std::move(probe));
}

std::optional<quint64> Volume::listedMountIdOf(int descriptor) {
    return mountIdOf(descriptor, "", AT_EMPTY_PATH, false);
}

std::optional<Volume> Volume::fromSystemFolder(int folder) {
    const std::optional<quint64> listedId = mountIdOf(folder, "", AT_EMPTY_PATH, false);
    const std::optional<QByteArray> mountInfo = contentsOf("/proc/self/mountinfo");
    if (!listedId || !mountInfo)
        return std::nullopt;
    const std::optional<Volume> volume = listedMount(*mountInfo, *listedId);
    if (!volume)
        return volume;
    struct statvfs system;
    return identified(*volume, ::fstatvfs(folder, &system) == 0 ? std::optional(system) : std::nullopt,
                      mountIdOf(folder, "", AT_EMPTY_PATH, true));
}

} // namespace vorla
