#include "App/Shell/FilePlaces.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorla;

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
        SCOPED_TRACE(c.root + std::string(" ") + c.type);
        EXPECT_EQ(FilePlaces::isUserVolume({QString::fromUtf8(c.root), c.device, c.type, c.ready}, home), c.place);
    }
}

TEST(FilePlaces, PlacesComeInTheDesktopsOrderEachOnceAndOnlyWhileTheyAreFolders) {
    // Under the build folder: a volume in the temporary folder would be taken for the system's own.
    QTemporaryDir root(QDir::currentPath() + QStringLiteral("/places-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    for (const char *folder : {"home/Desktop", "home/Documents", "home/Trips", "Stick"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromUtf8(folder)));

    FilePlaces::Sources sources;
    sources.home = home;
    sources.standardFolders = {home + "/Desktop", home + "/Documents", home + "/Pictures", home};
    sources.bookmarks = "file://" + home.toUtf8() + "/Trips Trips\n" + //
                        "file://" + home.toUtf8() + "/Gone\n" +        //
                        "file://" + home.toUtf8() + "/Documents Docs\n" + "sftp://server/srv\n";
    sources.volumes = {{root.filePath("Stick"), "/dev/sdb1", "vfat", true},
                       {QStringLiteral("/"), "/dev/sda2", "ext4", true},
                       {root.filePath("Unplugged"), "/dev/sdc1", "vfat", true}};

    const QList<QUrl> expected = {QUrl::fromLocalFile(home),
                                  QUrl::fromLocalFile(home + "/Desktop"),
                                  QUrl::fromLocalFile(home + "/Documents"),
                                  QUrl::fromLocalFile(home + "/Trips"),
                                  QUrl::fromLocalFile(root.filePath("Stick")),
                                  QUrl(QStringLiteral("file:"))};
    EXPECT_EQ(FilePlaces::places(sources), expected);
}
