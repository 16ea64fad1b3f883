/*
 * Checks how the places of a file dialog are gathered from the home folder, the standard folders,
 * the bookmarks text and the mounted volumes. The first two tests take the parsing of bookmarks
 * and the choice of volumes alone; the other two pass a filled Sources to places() and compare the
 * whole list. Sources carries plain values and a replaceable folder check, so mounts can be made
 * up while the folders looked for lie in a temporary directory.
 */
#include "App/Shell/FileDialog/FilePlaces.h"
#include "Support/StuckDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorla;

TEST(FilePlaces, TheBookmarksFileGivesItsLocalFoldersInOrderWithoutLabels) {
    // An address ends at the first space and the rest is a label, so a space in a path has to come
    // as %20: "My%20Work Work things" gives "My Work". Lines with another scheme or a host name,
    // blank lines and lines that are no address give nothing. The carriage return is dropped, and
    // "Projects/../Trips/" is cleaned to "Trips".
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
        const char *type;
        bool place;
    };
    // Mount point and type decide together. Under /media/ada the vfat STICK is a place but the
    // squashfs image is not, and fuse.sshfs counts at /home/ada/Cloud but not below the hidden
    // .cache. /run/media itself is refused although /run/media/ada/Backup is accepted.
    const Case cases[] = {
        {"/media/ada/STICK", "vfat", true},
        {"/run/media/ada/Backup", "ext4", true},
        {"/mnt/photos", "exfat", true},
        {"/srv/share", "nfs4", true},
        {"/home/ada/Cloud", "fuse.sshfs", true},
        {"/", "ext4", false},
        {"/home", "ext4", false},
        {"/home/ada", "ext4", false},
        {"/home/ada/.cache/remote", "fuse.sshfs", false},
        {"/boot/efi", "vfat", false},
        {"/snap/core22/1033", "squashfs", false},
        {"/media/ada/image", "squashfs", false},
        {"/proc", "proc", false},
        {"/sys/fs/cgroup", "cgroup2", false},
        {"/dev/shm", "tmpfs", false},
        {"/run/user/1000", "tmpfs", false},
        {"/run/user/1000/doc", "fuse.portal", false},
        {"/run/media", "ext4", false},
        {"/etc/hosts", "ext4", false},
        {"/var/lib/docker", "ext4", false},
        {"/usr", "ext4", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root + std::string(" ") + c.type);
        EXPECT_EQ(FilePlaces::isUserVolume({QString::fromUtf8(c.root), c.type, false, {}}, home), c.place);
    }
}

// A volume is a folder while the mount table lists it: its disk, which may not answer, is never asked.
TEST(FilePlaces, PlacesComeInTheDesktopsOrderEachOnceFoldersOnlyWhileTheyAreFoldersVolumesUnasked) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    for (const char *folder : {"home/Desktop", "home/Documents", "home/Trips"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromUtf8(folder)));

    FilePlaces::Sources sources;
    sources.home = home;
    // Home comes a second time here and Pictures was not made, so the one must not be repeated and
    // the other must be left out.
    sources.standardFolders = {home + "/Desktop", home + "/Documents", home + "/Pictures", home};
    sources.bookmarks = "file://" + home.toUtf8() + "/Trips Trips\n" + //
                        "file://" + home.toUtf8() + "/Gone\n" +        //
                        "file://" + home.toUtf8() + "/Documents Docs\n" + "sftp://server/srv\n";
    // A volume is the user's by where it is mounted, which a folder the test makes cannot be: the temporary folder
    // itself may lie where the system keeps its own (/tmp, /var). The stick stands in for a folder there.
    const QString stick = QStringLiteral("/media/ada/STICK");
    const QString share = QStringLiteral("/mnt/nas");
    sources.volumes = {
        {stick, "vfat", false, {}}, {QStringLiteral("/"), "ext4", false, {}}, {share, "nfs4", false, {}}};
    QStringList asked;
    sources.isFolder = [&](const QString &path) {
        asked.append(path);
        return FilePlaces::mayBeFolderOnDisk(path);
    };

    // Documents keeps its position among the standard folders although a bookmark names it too,
    // and the root, second among the volumes, appears only as the last entry, "file:".
    const QList<QUrl> expected = {QUrl::fromLocalFile(home),
                                  QUrl::fromLocalFile(home + "/Desktop"),
                                  QUrl::fromLocalFile(home + "/Documents"),
                                  QUrl::fromLocalFile(home + "/Trips"),
                                  QUrl::fromLocalFile(stick),
                                  QUrl::fromLocalFile(share),
                                  QUrl(QStringLiteral("file:"))};
    EXPECT_EQ(FilePlaces::places(sources), expected);
    EXPECT_FALSE(asked.contains(stick));
    EXPECT_FALSE(asked.contains(share));
    EXPECT_FALSE(asked.contains("/"));
}

// A folder on a disk that does not answer holds the places up only a moment, and stays listed: going there tells.
TEST(FilePlaces, AFolderOnADiskThatDoesNotAnswerIsListedWithoutWaitingForIt) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("home/Trips"));
    ASSERT_TRUE(QDir(root.path()).mkpath("nas/Work"));
    // Set up once the folders exist, and declared after root so that it is destroyed before the
    // temporary directory is removed.
    test::StuckDisk stuck(root.filePath("nas"));
    FilePlaces::Sources sources;
    sources.home = root.filePath("home");
    // Encoding keeps spaces out of the addresses, where one would start the label. Gone lies
    // outside the stuck folder, so its absence can be found out and it is dropped, while Work
    // stays unanswered and is kept.
    sources.bookmarks = QUrl::fromLocalFile(root.filePath("nas/Work")).toEncoded() + "\n" +
                        QUrl::fromLocalFile(root.filePath("home/Trips")).toEncoded() + "\n" +
                        QUrl::fromLocalFile(root.filePath("home/Gone")).toEncoded() + "\n";
    QElapsedTimer listing;
    listing.start();
    const QList<QUrl> places = FilePlaces::places(sources);
    EXPECT_LT(listing.elapsed(), 1000);
    EXPECT_EQ(places,
              QList<QUrl>({QUrl::fromLocalFile(root.filePath("home")), QUrl::fromLocalFile(root.filePath("nas/Work")),
                           QUrl::fromLocalFile(root.filePath("home/Trips")), QUrl(QStringLiteral("file:"))}));
    EXPECT_EQ(stuck.asked(), 1);
}
