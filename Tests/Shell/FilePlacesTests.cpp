/*
 * Checks how folders become places in three stages: reading a bookmarks text, judging a mounted
 * volume, and merging both with the home and standard folders. The first two are tested as plain
 * functions on literal input, so no bookmarks file or mount is needed. The last test passes a
 * Sources value to FilePlaces::places, with its folder check replaced by a lambda, and compares
 * the whole ordered list of addresses.
 */
#include "App/Shell/FilePlaces.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorla;

// A line is an address, then optionally a space and a label, so "My%20Work Work things" gives "My
// Work": the split comes before the %20 is decoded. Other schemes, a file address with a host, the
// empty line and plain text drop out. The \r of a CRLF ending must not stay in the path, the last
// line needs no newline, and "Projects/../Trips" is resolved to "Trips".
TEST(FilePlaces, TheBookmarksFileGivesItsLocalFoldersInOrderWithoutLabels) {
    const QByteArray text = "file:///home/ada/Projects\n"
                            "file:///home/ada/My%20Work Work things\n"
                            "sftp://server/srv/icons Server\n"
                            "smb://nas/share\n"
                            "file://otherhost/home/ada\n"
                            "\n"
                            "file:///home/ada/caf%C3%A9\r\n"
                            "not an address\n"
                            "file:///home/ada/Projects/../Trips/";
    EXPECT_EQ(FilePlaces::bookmarkedFolders(text),
              QStringList({"/home/ada/Projects", "/home/ada/My Work", "/home/ada/café", "/home/ada/Trips"}));
    EXPECT_EQ(FilePlaces::bookmarkedFolders(QByteArray()), QStringList());
}

TEST(FilePlaces, OnlyVolumesTheUserMountedArePlaces) {
    const QString home = QStringLiteral("/home/ada");
    struct Case {
        const char *root;
        const char *device;
        const char *type;
        bool ready;
        bool place;
    };
    // Several rows differ from another in one respect. /mnt/photos counts when ready and not when
    // unready; the sshfs mount counts in home's Cloud but not below the hidden .cache; a folder
    // inside /run/media/ada counts while /run/media itself, on the same device and type, does not.
    const Case cases[] = {
        {"/media/ada/STICK", "/dev/sdb1", "vfat", true, true},
        {"/run/media/ada/Backup", "/dev/sdc1", "ext4", true, true},
        {"/mnt/photos", "/dev/sdd1", "exfat", true, true},
        {"/srv/share", "nas:/export/share", "nfs4", true, true},
        {"/home/ada/Cloud", "ada@server:", "fuse.sshfs", true, true},
        {"/mnt/photos", "/dev/sdd1", "exfat", false, false},
        {"/", "/dev/sda2", "ext4", true, false},
        {"/home", "/dev/sda3", "ext4", true, false},
        {"/home/ada", "/dev/sda4", "ext4", true, false},
        {"/home/ada/.cache/remote", "ada@server:", "fuse.sshfs", true, false},
        {"/boot/efi", "/dev/sda1", "vfat", true, false},
        {"/snap/core22/1033", "/dev/loop3", "squashfs", true, false},
        {"/media/ada/image", "/dev/loop4", "squashfs", true, false},
        {"/proc", "proc", "proc", true, false},
        {"/sys/fs/cgroup", "cgroup2", "cgroup2", true, false},
        {"/dev/shm", "tmpfs", "tmpfs", true, false},
        {"/run/user/1000", "tmpfs", "tmpfs", true, false},
        {"/run/user/1000/doc", "portal", "fuse.portal", true, false},
        {"/run/media", "/dev/sdc1", "ext4", true, false},
        {"/etc/hosts", "/dev/sda2", "ext4", true, false},
        {"/var/lib/docker", "/dev/sda5", "ext4", true, false},
        {"/usr", "/dev/sda6", "ext4", true, false},
    };
    for (const Case &c : cases) {
        // The std::string in the middle makes this a string concatenation; two plain char pointers
        // can't be added.
        SCOPED_TRACE(c.root + std::string(" ") + c.type);
        EXPECT_EQ(FilePlaces::isUserVolume({QString::fromUtf8(c.root), c.device, c.type, c.ready}, home), c.place);
    }
}

TEST(FilePlaces, PlacesComeInTheDesktopsOrderEachOnceAndOnlyWhileTheyAreFolders) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    for (const char *folder : {"home/Desktop", "home/Documents", "home/Trips"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromUtf8(folder)));

    FilePlaces::Sources sources;
    sources.home = home;
    // Pictures is never created, so it must drop out, and home repeats the entry that already
    // leads the list.
    sources.standardFolders = {home + "/Desktop", home + "/Documents", home + "/Pictures", home};
    // Of these, Trips alone adds a place: Gone does not exist, Documents is already there as a
    // standard folder, and the sftp address is not local.
    sources.bookmarks = "file://" + home.toUtf8() + "/Trips Trips\n" + //
                        "file://" + home.toUtf8() + "/Gone\n" +        //
                        "file://" + home.toUtf8() + "/Documents Docs\n" + "sftp://server/srv\n";
    // A volume is the user's by where it is mounted, which a folder the test makes cannot be: the temporary folder
    // itself may lie where the system keeps its own (/tmp, /var). The stick stands in for a folder there.
    const QString stick = QStringLiteral("/media/ada/STICK");
    sources.volumes = {{stick, "/dev/sdb1", "vfat", true},
                       {QStringLiteral("/"), "/dev/sda2", "ext4", true},
                       {QStringLiteral("/media/ada/Unplugged"), "/dev/sdc1", "vfat", true}};
    sources.isFolder = [&](const QString &path) { return path == stick || FilePlaces::isFolderOnDisk(path); };

    // The bare "file:" address at the end comes from none of the sources; places adds it after the
    // volumes.
    const QList<QUrl> expected = {QUrl::fromLocalFile(home),
                                  QUrl::fromLocalFile(home + "/Desktop"),
                                  QUrl::fromLocalFile(home + "/Documents"),
                                  QUrl::fromLocalFile(home + "/Trips"),
                                  QUrl::fromLocalFile(stick),
                                  QUrl(QStringLiteral("file:"))};
    EXPECT_EQ(FilePlaces::places(sources), expected);
}
