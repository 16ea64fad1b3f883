#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vorla {

// The mounted file system a path lies on: where it is mounted, its kind, whether it may be written, and which disk it
// is. A stick or a share that is unplugged and mounted again at the same place is the same volume again, under a new
// mount (and, for FUSE, a new device number): volumes are told apart by where they are mounted and by the disk's own
// identity, never by device number.
struct Volume {
    // As the system names it, held through FileName: "/", "/media/user/STICK".
    QString mountPoint;
    // As /proc/self/mountinfo names it: "ext4", "tmpfs", "vfat", "exfat"; "fuseblk" for exFAT and NTFS through FUSE.
    QByteArray fileSystemType;
    bool readOnly = false;
    // The disk's own identity, the same wherever and however often it is mounted, which tells apart two sticks
    // mounted in turn at one place: "UUID=" and its file system's UUID or serial, as udev's /dev/disk/by-uuid links,
    // udev's database or libblkid read it from the mount's source device; else the source as /proc/self/mountinfo
    // names it ("/dev/sdb1", "//server/share"), a device's name with the kernel's number for the disk in it where it
    // has one ("/dev/sdb1#42"). Empty where it is not known.
    QByteArray disk;
    // How far `disk` tells one disk from another.
    enum class Identity {
        // The disk's own identity, or a share's name: the same disk wherever and however often it is mounted.
        known,
        // Only the name of the device the disk is in (no udev, no right to read the device), which the next stick put
        // in takes too, with the kernel's number for the disk where it has one, or only the name of the FUSE program
        // that mounted it: only the mount (mountId) tells that the disk is the one it was.
        deviceNameOnly,
    };
    Identity identity = Identity::known;
    // The mount's ID, which no later mount takes where the kernel gives one (STATX_MNT_ID_UNIQUE; else the ID that
    // /proc/self/mountinfo lists, which a later mount may take again); 0 where it is not known.
    quint64 mountId = 0;
    // What names the disk to the user, as the mount's source device tells without asking the mounted file system: its
    // file system's label ("STICK", labelOf), the device ("/dev/sdb1") and the device's size in bytes. Empty, or 0,
    // where the mount is not of a block device, or they are not known.
    QString label{};
    QByteArray device{};
    quint64 size = 0;
    // The ID under which /proc/self/mountinfo lists the mount, where mountId is the kernel's unique one; 0 where it
    // was not read. A mount known only from the table (asMounted) has the one in both.
    quint64 listedMountId = 0;

    // Whether a file keeps its file number (inode) when the volume is mounted again. FAT and exFAT make them up at
    // each mount, the kernel's drivers and FUSE's alike, and FUSE file systems in general may; disk file systems
    // with inodes (ext4, xfs, btrfs), tmpfs and network shares keep them.
    bool keepsFileNumbers() const;
    // Whether its file system refuses names holding any of " * : < > ? \ | (FileName::reservedCharacterRefusal), as
    // its type alone tells: FAT, exFAT and NTFS, made for other systems, the kernel's drivers and FUSE's ("fuseblk").
    bool refusesReservedCharacters() const;
    // Whether renaming a folder on it keeps what the folder holds. fusefat's rename leaves the folder empty, what it
    // held lost on the disk; a save, a rename and the Trash all rename folders, so none of them is done there.
    bool keepsFoldersWhenRenamed() const;
    // Whether the system keeps it for its own use, as the desktop's file managers tell by its type (tmpfs, proc,
    // sysfs…) or where it is mounted ("/", "/usr", "/var", "/tmp"…): they hide it, and give it no Trash.
    bool isSystemInternal() const;
    // Whether it is the disk `other` is, as far as both tell: a volume whose disk is not known may be any; one known
    // only by its device's name is the same only on the same mount, since another disk may have been mounted from
    // that device since.
    bool isSameDisk(const Volume &other) const;
    // Whether it is that disk mounted where `other` is: what lies at a path on one lies at it on the other.
    bool isSameDiskInPlace(const Volume &other) const { return mountPoint == other.mountPoint && isSameDisk(other); }
    // Whether it is certainly not the disk `other` is: both know their disks by their own identities, which differ.
    bool isCertainlyAnotherDisk(const Volume &other) const;

    // The volume of the item at the path, links followed; none where the path leads nowhere, or its mount is not
    // listed (a process without /proc).
    static std::optional<Volume> of(const QString &path);
    // The volume of the open folder `folder`, by the mount that holds it, never by a path: a folder opened on one disk
    // keeps naming that disk's mount when the mount is moved elsewhere, or another disk is mounted over the path it was
    // opened by. None where the mount is no longer listed (unmounted since) or the kernel does not tell it.
    static std::optional<Volume> ofFolder(int folder);
    // The ID under which /proc/self/mountinfo lists the mount holding the open folder or file, never found by a path:
    // two descriptors on one mount have the same. None where the kernel does not tell it.
    static std::optional<quint64> listedMountIdOf(int descriptor);

    // How of() finds a volume: the system's mount table, unless a test stands in for a disk this machine lacks.
    using Probe = std::function<std::optional<Volume>(const QString &path)>;
    // The probe every caller of of() uses.
    static const Probe &probe();
    // Puts `probe` in place of it, process-wide, and gives the one it replaced. For tests.
    static Probe replaceProbe(Probe probe);
    // The system's own probe: the mount table, statvfs, and the disk's identity read from the mount's source device.
    static std::optional<Volume> fromSystem(const QString &path);
    // How ofFolder() finds a volume, and its stand-ins, as for of().
    using FolderProbe = std::function<std::optional<Volume>(int folder)>;
    static const FolderProbe &folderProbe();
    static FolderProbe replaceFolderProbe(FolderProbe probe);
    // The system's own: the folder's mount ID (statx), the mount the table lists under it, and the rest as fromSystem.
    static std::optional<Volume> fromSystemFolder(int folder);
    // The identity of the disk mounted from `source` (Volume::disk), never read through the mounted file system, which
    // may not answer: the name of a link in `uuidLinks` that leads to the source device, else the file system's UUID
    // that udev noted for the device in `udevData` (readable by every user), else the UUID that libblkid reads from the
    // device (where the user may read it), else the source itself: a device's name with the kernel's number for the
    // disk in the device, new for each stick put in, where the kernel has one.
    static QByteArray diskOf(const QByteArray &source, const QByteArray &uuidLinks = "/dev/disk/by-uuid",
                             const QByteArray &udevData = "/run/udev/data");
    // The label of the file system on the block device `source`, never read through the mounted file system: as udev
    // noted it in `udevData`, else as libblkid reads it from the device (where the user may read it); empty where it
    // has none, or the source is no block device.
    static QString labelOf(const QByteArray &source, const QByteArray &udevData = "/run/udev/data");
    // How far a disk that diskOf named, on a file system of the type `fileSystemType`, tells it: a UUID, or a share's
    // name ("//server/share", "host:/path"), is known; a path (a device's name) is not, nor the name a FUSE program
    // gives its mounts in place of the device's ("fusefat"), which every disk it mounts shows. Another source that is
    // no path (a tmpfs's) names the mount's own file system, which nothing else is mounted as.
    static Identity identityOf(const QByteArray &disk, const QByteArray &fileSystemType);

    // The mount that holds `path` (absolute, without links) according to the text of a /proc/self/mountinfo: of the
    // mounts at the longest mount point that holds it, the last, as later mounts cover earlier ones. Given the
    // path's device (st_dev), only mounts of that device count, where any does: a mount covered by a later one at a
    // folder above it is still listed. Its read-only state is as the mount's options say; its disk is its source; its
    // mount ID is the table's.
    static std::optional<Volume> fromMountInfo(const QByteArray &mountInfo, const QByteArray &path,
                                               std::optional<quint64> device = std::nullopt);

    // The mount that holds `path` (absolute), by its letters and the system's mount table alone: no disk is asked.
    static std::optional<Volume> holding(const QString &path);
    // Every mount the system's mount table lists, in its order, as the table alone tells: no disk is asked, so that
    // a disk that does not answer holds nobody up. Read-only as the mount's options say.
    static QList<Volume> mounted();
    // The mounts the text of a /proc/self/mountinfo lists, in its order.
    static QList<Volume> allFromMountInfo(const QByteArray &mountInfo);
    // A mount as the mount table lists it (mounted()), with its disk's identity, label and size as its source device
    // tells them: never asking the mounted file system, which may not answer. What a folder listing knows of a disk
    // mounted on one of its entries, to be compared with what stands there when the user acts.
    static Volume asMounted(Volume listed);
    // The names of the entries of `folder` (absolute and clean) where one of `mounts` is mounted, by their bytes.
    static QSet<QByteArray> mountedIn(const QString &folder, const QList<Volume> &mounts);

    // How holding() and mounted() read the mount table: /proc/self/mountinfo, unless a test stands in for mounts this
    // machine lacks.
    using MountTable = std::function<QByteArray()>;
    static MountTable mountTable();
    // Puts `table` in place of it, process-wide, and gives the one it replaced. For tests.
    static MountTable replaceMountTable(MountTable table);

    friend bool operator==(const Volume &, const Volume &) = default;
};

} // namespace vorla
