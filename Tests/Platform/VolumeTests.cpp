#include "Platform/Descriptor.h"
#include "Platform/FileName.h"
#include "Platform/Volume.h"
#include "Support/LoopDevice.h"
#include "Support/OwnMountNamespace.h"
#include "Support/ScratchDisk.h"
#include "Support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vorla;

namespace {

// Lines as the kernel writes them: ID, parent, major:minor, root, mount point, options, optional fields, "-", type,
// source, super options.
const QByteArray mountInfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "40 22 0:35 / /tmp rw,nosuid,nodev shared:20 - tmpfs tmpfs rw,size=100k\n"
                             "46 22 7:1 / /media/user/My\\040Stick rw,nosuid,nodev,relatime - fuseblk /dev/sdb1 "
                             "rw,user_id=0,group_id=0,allow_other,blksize=4096\n"
                             "47 22 8:33 / /media/user/CAMERA rw,relatime - vfat /dev/sdc1 rw,fmask=0022\n"
                             "48 22 7:2 / /mnt/cd ro,relatime - squashfs /dev/loop2 ro\n"
                             "49 22 8:49 / /mnt/old rw,relatime - exfat /dev/sdd1 ro\n"
                             // The stick's folder "/media/user/My Stick/a" covered by another mount, then a
                             // mount at /mnt/cd over the first.
                             "50 46 0:50 / /media/user/My\\040Stick/a rw - tmpfs tmpfs rw\n"
                             "51 22 0:51 / /mnt/cd rw - tmpfs tmpfs rw\n"
                             "garbage without fields\n";

TEST(Volume, IsTheMountAtTheLongestMountPointHoldingThePathTheLastOneThere) {
    const struct {
        const char *path;
        const char *mountPoint;
        const char *type;
        bool readOnly;
    } cases[] = {
        {"/", "/", "ext4", false},
        {"/home/user/Book.icon", "/", "ext4", false},
        {"/tmp", "/tmp", "tmpfs", false},
        {"/tmpfolder/x", "/", "ext4", false}, // not inside /tmp
        {"/media/user/My Stick/Book.icon", "/media/user/My Stick", "fuseblk", false},
        {"/media/user/My Stick/a/b", "/media/user/My Stick/a", "tmpfs", false},
        {"/media/user/CAMERA/DCIM", "/media/user/CAMERA", "vfat", false},
        {"/mnt/cd/x", "/mnt/cd", "tmpfs", false},  // the later mount covers the squashfs
        {"/mnt/old/x", "/mnt/old", "exfat", true}, // its file system is read-only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<Volume> volume = Volume::fromMountInfo(mountInfo, c.path);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->mountPoint, QString::fromUtf8(c.mountPoint));
        EXPECT_EQ(volume->fileSystemType, c.type);
        EXPECT_EQ(volume->readOnly, c.readOnly);
    }
    EXPECT_FALSE(Volume::fromMountInfo("garbage\n", "/x"));
}

// A mount covered by a later one at a folder above it is still listed: the path's device tells which one holds it.
TEST(Volume, TheDeviceOfThePathChoosesAmongTheMountsHoldingIt) {
    const QByteArray covered = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "30 22 8:17 / /mnt/a/b rw - vfat /dev/sdb1 rw\n"
                               "31 22 8:33 / /mnt/a rw - xfs /dev/sdc1 rw\n";
    EXPECT_EQ(Volume::fromMountInfo(covered, "/mnt/a/b/x", ::makedev(8, 33))->fileSystemType, "xfs");
    EXPECT_EQ(Volume::fromMountInfo(covered, "/mnt/a/b/x", ::makedev(8, 17))->fileSystemType, "vfat");
    // A device no mount lists (a btrfs subvolume): the longest mount point.
    EXPECT_EQ(Volume::fromMountInfo(covered, "/mnt/a/b/x", ::makedev(0, 99))->fileSystemType, "vfat");
}

TEST(Volume, ItsDiskIsTheMountsSourceUntilTheDisksOwnIdentityIsRead) {
    const QByteArray sources = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "46 22 0:46 / /media/user/STICK rw - fuseblk /dev/sdb1 rw,user_id=0\n"
                               "47 22 0:47 / /mnt/share rw - cifs //server/my\\040share rw\n";
    EXPECT_EQ(Volume::fromMountInfo(sources, "/home/user")->disk, "/dev/sda1");
    EXPECT_EQ(Volume::fromMountInfo(sources, "/media/user/STICK/Book.icon")->disk, "/dev/sdb1");
    EXPECT_EQ(Volume::fromMountInfo(sources, "/mnt/share/x")->disk, "//server/my share");
}

// The identity udev's links give a device, without reading the device or anything mounted from it; a source that is
// no device stays its own name.
TEST(Volume, TheDiskOfASourceIsTheUuidLinkLeadingToItsDeviceElseTheSource) {
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    ASSERT_TRUE(QFile(folder.filePath("sdb1")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(folder.filePath("sdc1")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("by-uuid")));
    ASSERT_EQ(::symlink("../sdb1", (root + "/by-uuid/1A2B-3C4D").constData()), 0);
    ASSERT_EQ(::symlink("../sdd1", (root + "/by-uuid/DEAD-BEEF").constData()), 0);
    const QByteArray links = root + "/by-uuid";
    EXPECT_EQ(Volume::diskOf(root + "/sdb1", links), "UUID=1A2B-3C4D");
    EXPECT_EQ(Volume::diskOf(root + "/./sdb1", links), "UUID=1A2B-3C4D");
    EXPECT_EQ(Volume::diskOf(root + "/sdc1", links), root + "/sdc1");
    EXPECT_EQ(Volume::diskOf(root + "/sdd1", links), root + "/sdd1");
    EXPECT_EQ(Volume::diskOf("tmpfs", links), "tmpfs");
    EXPECT_EQ(Volume::diskOf("//server/share", links), "//server/share");
    EXPECT_EQ(Volume::diskOf(root + "/sdb1", root + "/no links"), root + "/sdb1");
    EXPECT_EQ(Volume::identityOf("UUID=1A2B-3C4D", "exfat"), Volume::Identity::known);
    EXPECT_EQ(Volume::identityOf("//server/share", "cifs"), Volume::Identity::known);
    EXPECT_EQ(Volume::identityOf(root + "/sdc1", "vfat"), Volume::Identity::deviceNameOnly);
}

// Without udev's links, the UUID that udev noted in its database (which every user may read) names the disk before
// the device itself is read; a record without one leaves the device to be read, or its name.
TEST(Volume, TheDiskOfADeviceWithoutALinkIsTheUuidInUdevsDatabase) {
    struct stat device;
    const QByteArray loop = "/dev/loop0";
    if (::stat(loop.constData(), &device) != 0 || !S_ISBLK(device.st_mode))
        GTEST_SKIP() << "no /dev/loop0";
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    const QByteArray record =
        "b" + QByteArray::number(::major(device.st_rdev)) + ':' + QByteArray::number(::minor(device.st_rdev));
    QFile file(folder.filePath(QString::fromLatin1(record)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("S:disk/by-label/STICK\nE:ID_FS_TYPE=exfat\nE:ID_FS_UUID=7E57-0001\nE:ID_FS_LABEL=STICK\n");
    file.close();
    EXPECT_EQ(Volume::diskOf(loop, root + "/no links", root), "UUID=7E57-0001");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("E:ID_FS_TYPE=exfat\n");
    file.close();
    // As root the device is read; otherwise (or where it holds no file system) its name stays.
    EXPECT_NE(Volume::diskOf(loop, root + "/no links", root), "UUID=7E57-0001");
}

// A disk is named to the user by its file system's label, read from its device, never through the mounted file system:
// as udev noted it, else from the device itself where the user may read it. A source that is no device has none.
TEST(Volume, TheLabelOfADiskIsReadFromItsDevice) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "attaching a loop device needs root";
    if (QStandardPaths::findExecutable("mkfs.exfat", {"/usr/sbin", "/sbin"}).isEmpty())
        GTEST_SKIP() << "no mkfs.exfat";
    QTemporaryDir folder;
    const QString image = folder.filePath("stick.img");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(8 << 20));
    }
    QProcess format;
    format.start(QStandardPaths::findExecutable("mkfs.exfat", {"/usr/sbin", "/sbin"}), {"-L", "STICK", image});
    ASSERT_TRUE(format.waitForFinished(30000) && format.exitCode() == 0) << format.readAll().toStdString();
    test::LoopDevice loop;
    if (!loop.attach(image))
        GTEST_SKIP() << "no loop device";
    const QByteArray device = QFile::encodeName(loop.device());
    const QByteArray root = QFile::encodeName(folder.path());
    EXPECT_EQ(Volume::labelOf(device, root + "/no udev"), "STICK");
    struct stat status;
    ASSERT_EQ(::stat(device.constData(), &status), 0);
    QFile record(folder.filePath(QStringLiteral("b%1:%2").arg(::major(status.st_rdev)).arg(::minor(status.st_rdev))));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("E:ID_FS_TYPE=exfat\nE:ID_FS_UUID=7E57-0001\nE:ID_FS_LABEL=Holiday\n");
    record.close();
    EXPECT_EQ(Volume::labelOf(device, root), "Holiday");
    EXPECT_EQ(Volume::labelOf(root + "/stick.img", root), "");
    EXPECT_EQ(Volume::labelOf("tmpfs", root), "");
}

// A mount known from the table alone (a folder listing's entry where a disk is mounted) has only the ID the table
// lists; told through a folder on it, the kernel gives the mount's unique ID as well. Known only by its device's name,
// the disk is the same where the table lists both under one ID, and not where the unique IDs of two mounts differ.
TEST(Volume, AMountKnownFromTheTableAloneIsTheOneToldThroughItsFolderWhereTheTableListsBothUnderOneId) {
    const auto mount = [](quint64 unique, quint64 listed) {
        Volume volume{"/media/STICK", "fuseblk", false, "/dev/loop0#7", Volume::Identity::deviceNameOnly, unique};
        volume.listedMountId = listed;
        return volume;
    };
    const struct {
        const char *what;
        Volume one, other;
        bool same;
    } cases[] = {
        {"listed, and told", mount(41, 41), mount(0x100000123, 41), true},
        {"listed, and another mount told", mount(41, 41), mount(0x100000124, 42), false},
        {"told twice", mount(0x100000123, 41), mount(0x100000123, 41), true},
        {"two mounts told, the later under the first one's listed ID", mount(0x100000123, 41), mount(0x100000200, 41),
         false},
        {"listed twice", mount(41, 41), mount(41, 41), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.one.isSameDisk(c.other), c.same);
        EXPECT_EQ(c.other.isSameDisk(c.one), c.same);
    }
}

// A disk known by its own identity is the same on any mount; one known only by its device's name only on the mount it
// was seen on, since another stick may have been put in that device and mounted since; a disk not known may be any.
TEST(Volume, TwoVolumesAreTheSameDiskUnlessBothTellAndDifferOrOnlyADeviceNameTellsAndTheMountDiffers) {
    const struct {
        const char *one, *other;
        quint64 oneMount, otherMount;
        bool same;
        bool certainlyAnother;
    } cases[] = {
        {"UUID=1A2B-3C4D", "UUID=1A2B-3C4D", 7, 7, true, false},
        {"UUID=1A2B-3C4D", "UUID=1A2B-3C4D", 7, 9, true, false},
        {"UUID=1A2B-3C4D", "UUID=5E6F-7A8B", 7, 7, false, true},
        {"UUID=1A2B-3C4D", "/dev/sdb1", 7, 7, false, false},
        {"/dev/sdb1", "/dev/sdb1", 7, 7, true, false},
        {"/dev/sdb1", "/dev/sdb1", 7, 9, false, false},
        {"/dev/sdb1", "/dev/sdc1", 7, 7, false, false},
        {"//server/share", "//server/share", 7, 9, true, false},
        {"", "UUID=1A2B-3C4D", 7, 9, true, false},
        {"/dev/sdb1", "", 7, 9, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.one) + " on mount " + std::to_string(c.oneMount) + " and " + c.other + " on mount " +
                     std::to_string(c.otherMount));
        const Volume one{"/media/STICK", "fuseblk", false, c.one, Volume::identityOf(c.one, "fuseblk"), c.oneMount};
        const Volume other{"/media/STICK", "fuseblk", false, c.other, Volume::identityOf(c.other, "fuseblk"),
                           c.otherMount};
        EXPECT_EQ(one.isSameDisk(other), c.same);
        EXPECT_EQ(other.isSameDisk(one), c.same);
        EXPECT_EQ(one.isCertainlyAnotherDisk(other), c.certainlyAnother);
        EXPECT_EQ(other.isCertainlyAnotherDisk(one), c.certainlyAnother);
    }
}

// Where the mount table names a FUSE disk only by the program that mounts it ("fusefat"), every disk it mounts
// shows that name: it is known no better than by a device's name, and a stick mounted again there may be another.
// A share names its server, through FUSE too; a tmpfs is only ever itself.
TEST(Volume, AFuseDiskNamedOnlyByItsProgramIsKnownNoBetterThanByItsDevicesName) {
    const struct {
        const char *type, *source;
        Volume::Identity identity;
    } cases[] = {
        {"fuse.fusefat", "fusefat", Volume::Identity::deviceNameOnly},
        {"fuse", "fusefat", Volume::Identity::deviceNameOnly},
        {"fuseblk", "/dev/loop3", Volume::Identity::deviceNameOnly},
        {"fuse.sshfs", "user@nas.local:/srv/icons", Volume::Identity::known},
        {"fuse.rclone", "remote:icons", Volume::Identity::known},
        {"fuse.sshfs", "[fe80::1%eth0]:/srv", Volume::Identity::known},
        {"cifs", "//nas/share", Volume::Identity::known},
        {"nfs4", "nas:/export/icons", Volume::Identity::known},
        {"tmpfs", "tmpfs", Volume::Identity::known},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from " + c.source);
        const QByteArray line =
            "66 22 0:40 / /media/STICK rw,nosuid,nodev,relatime - " + QByteArray(c.type) + ' ' + c.source + " rw\n";
        const std::optional<Volume> volume = Volume::fromMountInfo(mountInfo + line, "/media/STICK/Emblem.icon");
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->identity, c.identity);
        // Mounted again.
        const std::optional<Volume> again =
            Volume::fromMountInfo(mountInfo + "67" + line.mid(2), "/media/STICK/Emblem.icon");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->isSameDisk(*volume), c.identity == Volume::Identity::known);
        EXPECT_FALSE(again->isCertainlyAnotherDisk(*volume));
    }
}

// Two real sticks, each on a device of its own, have identities of their own that stay when one is mounted again.
TEST(Volume, ARealStickKeepsItsIdentityAcrossMountsAndAnotherHasItsOwn) {
    test::ScratchDisk first(test::ScratchDisk::Kind::exfatFuse);
    if (first.unavailable())
        GTEST_SKIP() << first.unavailable()->toStdString();
    test::ScratchDisk second(test::ScratchDisk::Kind::exfatFuse);
    ASSERT_FALSE(second.unavailable()) << second.unavailable()->toStdString();
    const std::optional<Volume> one = Volume::of(first.mountPoint());
    const std::optional<Volume> other = Volume::of(second.mountPoint());
    ASSERT_TRUE(one && other);
    EXPECT_TRUE(one->disk.startsWith("UUID=")) << one->disk.toStdString();
    EXPECT_FALSE(one->isSameDisk(*other)) << one->disk.toStdString() << " " << other->disk.toStdString();
    ASSERT_TRUE(first.unmount()) << first.lastOutput().toStdString();
    ASSERT_TRUE(first.mount()) << first.lastOutput().toStdString();
    const std::optional<Volume> again = Volume::of(first.mountPoint());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->disk, one->disk);
    EXPECT_EQ(again->mountPoint, one->mountPoint);
}

// Where the user may not read the device and no udev names it, a real stick is known by its device's name only: the
// same disk on its mount, and no longer once mounted again, when another stick may be in that device.
TEST(Volume, ARealStickKnownOnlyByItsDeviceNameIsNotTheSameDiskOnceMountedAgain) {
    test::ScratchDisk stick(test::ScratchDisk::Kind::exfatFuse);
    if (stick.unavailable())
        GTEST_SKIP() << stick.unavailable()->toStdString();
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const auto seen = [&] {
        const test::UnprivilegedFileAccess unprivileged;
        return Volume::of(stick.mountPoint());
    };
    const std::optional<Volume> first = seen();
    const std::optional<Volume> again = seen();
    ASSERT_TRUE(first && again);
    if (first->identity == Volume::Identity::known)
        GTEST_SKIP() << "udev names the disk here: " << first->disk.toStdString();
    EXPECT_TRUE(first->disk.startsWith("/dev/")) << first->disk.toStdString();
    EXPECT_TRUE(again->isSameDisk(*first));
    ASSERT_TRUE(stick.unmount()) << stick.lastOutput().toStdString();
    ASSERT_TRUE(stick.mount()) << stick.lastOutput().toStdString();
    const std::optional<Volume> remounted = seen();
    ASSERT_TRUE(remounted);
    EXPECT_EQ(remounted->disk, first->disk);
    EXPECT_FALSE(remounted->isSameDisk(*first));
    EXPECT_FALSE(remounted->isCertainlyAnotherDisk(*first));
}

// The next stick put in a device that only its name tells is not taken for the one before, even where its mount has
// the ID the mount before had, as a kernel before 6.8 gives a later mount: the kernel numbers each disk put in a
// device, which every user may read. The same disk in the device stays the same.
TEST(Volume, AnotherStickInTheSameDeviceIsNotTheSameDiskWhereItsMountHasTheIdTheMountBeforeHad) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "attaching a loop device needs root";
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    // Blank images: nothing but the device's name tells the disk, as root as well.
    for (const QString name : {"one.img", "other.img"}) {
        QFile image(folder.filePath(name));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly) && image.resize(1 << 20));
    }
    test::LoopDevice loop;
    if (!loop.attach(folder.filePath("one.img")))
        GTEST_SKIP() << "no loop device";
    const QByteArray device = QFile::encodeName(loop.device());
    const auto diskIn = [&] {
        const test::UnprivilegedFileAccess unprivileged;
        return Volume::diskOf(device, root + "/no links", root + "/no udev");
    };
    const QByteArray first = diskIn();
    EXPECT_EQ(Volume::identityOf(first, "fuseblk"), Volume::Identity::deviceNameOnly) << first.toStdString();
    EXPECT_EQ(diskIn(), first);
    loop.detach();
    if (!loop.attach(folder.filePath("other.img"), QFile::decodeName(device)))
        GTEST_SKIP() << "another test took " << device.toStdString() << " meanwhile";
    const QByteArray next = diskIn();
    EXPECT_EQ(Volume::identityOf(next, "fuseblk"), Volume::Identity::deviceNameOnly) << next.toStdString();
    const Volume before{"/media/STICK", "fuseblk", false, first, Volume::identityOf(first, "fuseblk"), 7};
    const Volume after{"/media/STICK", "fuseblk", false, next, Volume::identityOf(next, "fuseblk"), 7};
    EXPECT_FALSE(after.isSameDisk(before)) << first.toStdString() << " and " << next.toStdString();
    EXPECT_FALSE(after.isCertainlyAnotherDisk(before));
}

TEST(Volume, FatExfatAndFuseMakeUpFileNumbersAtEachMount) {
    const struct {
        const char *type;
        bool keeps;
    } cases[] = {
        {"ext4", true},   {"xfs", true},    {"btrfs", true},    {"tmpfs", true}, {"nfs4", true},        {"vfat", false},
        {"msdos", false}, {"exfat", false}, {"fuseblk", false}, {"fuse", false}, {"fuse.sshfs", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ((Volume{"/mnt/x", c.type, false, {}}.keepsFileNumbers()), c.keeps);
    }
}

TEST(Volume, TheMountTableListsEveryMountInItsOrder) {
    const QList<Volume> all = Volume::allFromMountInfo(mountInfo);
    QStringList points;
    for (const Volume &volume : all)
        points.append(volume.mountPoint);
    EXPECT_EQ(points, QStringList({"/", "/tmp", "/media/user/My Stick", "/media/user/CAMERA", "/mnt/cd", "/mnt/old",
                                   "/media/user/My Stick/a", "/mnt/cd"}));
    ASSERT_EQ(all.size(), 8);
    // The disk as the table names its source: the table alone asks no device.
    const Volume::Identity deviceName = Volume::Identity::deviceNameOnly;
    EXPECT_EQ(all[1], (Volume{"/tmp", "tmpfs", false, "tmpfs", Volume::Identity::known, 40}));
    EXPECT_EQ(all[2], (Volume{"/media/user/My Stick", "fuseblk", false, "/dev/sdb1", deviceName, 46}));
    EXPECT_EQ(all[4], (Volume{"/mnt/cd", "squashfs", true, "/dev/loop2", deviceName, 48}));
    EXPECT_EQ(all[5], (Volume{"/mnt/old", "exfat", true, "/dev/sdd1", deviceName, 49}));
    EXPECT_TRUE(Volume::allFromMountInfo("garbage\n").isEmpty());

    // This process's own table holds at least the root of its file system.
    const QList<Volume> mounted = Volume::mounted();
    EXPECT_TRUE(
        std::any_of(mounted.begin(), mounted.end(), [](const Volume &volume) { return volume.mountPoint == "/"; }));
    // By the letters of a path, even one that is not there: /proc is its own mount wherever Qt runs.
    EXPECT_EQ(Volume::holding("/proc/self/no such file").value_or(Volume{}).mountPoint, "/proc");
    EXPECT_EQ(Volume::holding("/").value_or(Volume{}).mountPoint, "/");
}

namespace {
constexpr char openFolderMountVariable[] = "VORLA_MOVED_STICK_TEST_INSIDE";
} // namespace

// Run by the test below in a mount namespace of its own, where moving mounts touches nothing outside.
TEST(Volume, InsideItsOwnMountNamespaceAnOpenFolderKeepsItsStickWhenAnotherTakesItsPlace) {
    if (qEnvironmentVariable(openFolderMountVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by Volume.OfAnOpenFolderIsTheStickItWasOpenedOn";
    test::ScratchDisk first(test::ScratchDisk::Kind::exfatFuse);
    if (first.unavailable())
        GTEST_SKIP() << first.unavailable()->toStdString();
    test::ScratchDisk second(test::ScratchDisk::Kind::exfatFuse);
    ASSERT_FALSE(second.unavailable()) << second.unavailable()->toStdString();
    const QString place = first.mountPoint();
    const std::optional<Volume> one = Volume::of(place);
    const std::optional<Volume> other = Volume::of(second.mountPoint());
    ASSERT_TRUE(one && other);
    ASSERT_FALSE(one->isSameDisk(*other));
    const Descriptor opened(::open(QFile::encodeName(place).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(opened.valid());
    EXPECT_EQ(Volume::ofFolder(opened.get()), one);

    // The first stick is moved aside and the second takes its place, as when one is swapped for the other.
    QTemporaryDir aside;
    ASSERT_TRUE(first.moveTo(aside.path())) << first.lastOutput().toStdString();
    ASSERT_TRUE(second.moveTo(place)) << second.lastOutput().toStdString();
    const std::optional<Volume> stillFirst = Volume::ofFolder(opened.get());
    ASSERT_TRUE(stillFirst);
    EXPECT_TRUE(stillFirst->isSameDisk(*one));
    EXPECT_EQ(stillFirst->mountId, one->mountId);
    EXPECT_EQ(stillFirst->mountPoint, aside.path());
    EXPECT_TRUE(Volume::of(place)->isSameDisk(*other));

    // Unmounted while the folder is open (as a stick is pulled), it is no longer listed.
    ASSERT_EQ(::umount2(QFile::encodeName(aside.path()).constData(), MNT_DETACH), 0);
    EXPECT_FALSE(Volume::ofFolder(opened.get()));
}

// Two real exFAT sticks through FUSE, one moved over the other's mount point while a folder of the first is open. In a
// mount namespace of its own (root only).
TEST(Volume, OfAnOpenFolderIsTheStickItWasOpenedOn) {
    test::OwnMountNamespace::expectPassed(
        "Volume.InsideItsOwnMountNamespaceAnOpenFolderKeepsItsStickWhenAnotherTakesItsPlace", openFolderMountVariable);
}

TEST(Volume, OfAPathIsTheSystemsMountHoldingIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath("inside")));
    const std::optional<Volume> volume = Volume::of(folder.filePath("inside"));
    ASSERT_TRUE(volume);
    const QString canonical = QFileInfo(folder.filePath("inside")).canonicalFilePath();
    EXPECT_TRUE(volume->mountPoint == "/" || canonical.startsWith(volume->mountPoint + u'/'))
        << volume->mountPoint.toStdString() << " does not hold " << canonical.toStdString();
    EXPECT_FALSE(volume->fileSystemType.isEmpty());
    EXPECT_EQ(Volume::of(folder.filePath("inside/..")), volume);
    EXPECT_EQ(Volume::of("/")->mountPoint, "/");
    EXPECT_FALSE(Volume::of(folder.filePath("nothing/here")));
}

} // namespace
