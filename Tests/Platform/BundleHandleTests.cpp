#include "Platform/BundleHandle.h"
#include "Platform/Descriptor.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/StagingCopies.h"
#include "Support/FixtureCopy.h"
#include "Support/OwnMountNamespace.h"
#include "Support/ScratchDisk.h"
#include "Support/StandInVolumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla::test {
namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A bundle of two files, one naming the stick it is on.
bool makeBundle(const QString &path, const QByteArray &stick) {
    return writeFile(path + "/icon.json", "{}") && writeFile(path + "/Assets/" + stick + ".txt", stick);
}

FileWrapper treeOf(const QByteArray &text) {
    return FileWrapper::directory({{"icon.json", FileWrapper::regularFile(text)}});
}

TEST(BundleHandle, ExistenceAndRenamesNeverReplaceAnotherItem) {
    QTemporaryDir folder;
    const QString logo = folder.filePath("Logo.icon");
    ASSERT_TRUE(QDir().mkpath(logo) && QDir().mkpath(folder.filePath("Other.icon")));
    QFile::link(folder.filePath("nowhere"), folder.filePath("Dangling.icon"));
    const BundleHandle bundle = BundleHandle::open(logo, std::nullopt);
    EXPECT_EQ(bundle.existing("Free.icon"), BundleHandle::Existing::free);
    EXPECT_EQ(bundle.existing("Other.icon"), BundleHandle::Existing::otherItem);
    EXPECT_EQ(bundle.existing("Dangling.icon"), BundleHandle::Existing::otherItem);
    EXPECT_EQ(bundle.existing("Logo.icon"), BundleHandle::Existing::sameEntry);

    // An empty folder at the name would be replaced by rename(2).
    EXPECT_EQ(bundle.rename("Other.icon", false), EEXIST);
    EXPECT_TRUE(QFileInfo(logo).isDir());
    EXPECT_EQ(bundle.rename("New.icon", false), 0);
    EXPECT_TRUE(QFileInfo(folder.filePath("New.icon")).isDir());
    EXPECT_FALSE(QFileInfo::exists(logo));
}

// The folder holding the bundle on stick A is opened; then A is taken away and stick B, holding a bundle of the same
// name with a file of its own, takes its place (here: folders renamed, as a mount moved aside and another moved over
// the path). Whatever the handle does next lands on A's bundle, wherever A is now, and leaves B's as it was.
TEST(BundleHandle, EveryActionLandsInTheFolderItOpenedWhateverTakesItsPathMeanwhile) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString place = root.filePath("Stick");
    const QString aside = root.filePath("Stick-A");
    const QString destination = root.filePath("Dest");
    ScratchDisk tmpfs(ScratchDisk::Kind::tmpfs);
    const struct {
        const char *what;
        std::function<void(const BundleHandle &bundle)> act;
        // A's bundle where it should be once the handle has acted (relative to the root), or none where it stays.
        const char *landed;
        bool onAnotherFileSystem = false;
    } cases[] = {
        {"a rename", [](const BundleHandle &bundle) { EXPECT_EQ(bundle.rename("Renamed.icon", false), 0); },
         "Stick-A/Renamed.icon"},
        {"a move on its file system",
         [&](const BundleHandle &bundle) {
             EXPECT_EQ(bundle.moveInto(destination, std::nullopt, std::nullopt).moved.error, 0);
         },
         "Dest/Emblem.icon"},
        {"a move onto another file system",
         [&](const BundleHandle &bundle) {
             const BundleHandle::Moved moved = bundle.moveInto(tmpfs.mountPoint(), std::nullopt, std::nullopt);
             EXPECT_EQ(moved.moved.error, 0);
             EXPECT_EQ(moved.moved.originalKept, 0);
         },
         nullptr, true},
        {"the Trash", [](const BundleHandle &bundle) { EXPECT_EQ(bundle.moveToTrash(), std::nullopt); }, nullptr},
        {"a save",
         [](const BundleHandle &bundle) {
             bundle.write(treeOf("{\"saved\":1}"), "icon.json", FileWrapper::Previous::remove);
         },
         "Stick-A/Emblem.icon"},
        {"a read",
         [](const BundleHandle &bundle) {
             EXPECT_TRUE(bundle.read().fileWrappers().at("Assets").fileWrappers().count("A.txt"));
             EXPECT_EQ(bundle.fingerprint().entries().size(), 4u);
         },
         "Stick-A/Emblem.icon"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        if (row.onAnotherFileSystem && tmpfs.unavailable()) {
            std::cout << "skipped \"" << row.what << "\": " << tmpfs.unavailable()->toStdString() << '\n';
            continue;
        }
        for (const QString &folder : {place, aside, destination})
            FileTree::remove(folder);
        ASSERT_TRUE(QDir().mkpath(destination));
        ASSERT_TRUE(makeBundle(place + "/Emblem.icon", "A"));
        const BundleHandle bundle = BundleHandle::open(place + "/Emblem.icon", std::nullopt);

        ASSERT_TRUE(QDir().rename(place, aside));
        ASSERT_TRUE(makeBundle(place + "/Emblem.icon", "B") && writeFile(place + "/Emblem.icon/README-B.txt", "B's"));
        const std::map<QString, QByteArray> theOther = filesUnder(place);
        row.act(bundle);

        EXPECT_EQ(filesUnder(place), theOther) << "B's bundle was touched";
        if (row.landed) {
            EXPECT_TRUE(QFileInfo(root.filePath(row.landed) + "/icon.json").isFile());
        }
        if (QString(row.landed) != "Stick-A/Emblem.icon") {
            EXPECT_FALSE(QFileInfo::exists(aside + "/Emblem.icon")) << "A's bundle stayed";
        }
        if (row.onAnotherFileSystem) {
            EXPECT_EQ(QFile(tmpfs.path("Emblem.icon/Assets/A.txt")).size(), 1);
        }
        if (!tmpfs.unavailable())
            FileTree::remove(tmpfs.path("Emblem.icon"));
    }
}

// The stick a folder lies on at a look, and where a bundle there is found for a document that knew stick A at mount 1.
struct StickSeen {
    const char *what;
    QByteArray disk;
    quint64 mount;
    SaveChecks::Whereabouts found;
};
const StickSeen sticksSeen[] = {
    {"its own stick", "UUID=AAAA-AAAA", 1, SaveChecks::Whereabouts::here},
    {"its own stick, mounted again", "UUID=AAAA-AAAA", 2, SaveChecks::Whereabouts::here},
    {"another stick", "UUID=BBBB-BBBB", 2, SaveChecks::Whereabouts::anotherDisk},
    {"a stick known only by its device's name, mounted again", "/dev/sdb1", 2,
     SaveChecks::Whereabouts::perhapsAnotherDisk},
};

// What a document that read its bundle on stick A (`was`) knows of that disk for the row: A's identity, or only the
// device's name where the row's stick is told by that alone.
Volume knownDisk(Volume was, const StickSeen &row) {
    if (row.disk == "/dev/sdb1")
        was.disk = row.disk;
    was.identity = Volume::identityOf(was.disk, "fuseblk");
    return was;
}

// Where the bundle is, as found through its folder's descriptor, for a document that read it on stick A.
TEST(BundleHandle, FindsTheBundleOnItsDiskNoneOrAnother) {
    QTemporaryDir root;
    const QString place = root.filePath("Stick");
    const QString bundlePath = place + "/Emblem.icon";
    ASSERT_TRUE(makeBundle(bundlePath, "A"));
    QByteArray disk = "UUID=AAAA-AAAA";
    quint64 mount = 1;
    QString mountPoint = place;
    const StandInVolumes sticks(
        place, [&] { return Volume{mountPoint, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    const Volume was{place, "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    using Where = SaveChecks::Whereabouts;
    for (const StickSeen &row : sticksSeen) {
        SCOPED_TRACE(row.what);
        disk = row.disk;
        mount = row.mount;
        const Volume known = knownDisk(was, row);
        BundleHandle bundle = BundleHandle::open(bundlePath, known);
        EXPECT_EQ(bundle.whereabouts(), row.found);
        EXPECT_EQ(bundle.disk(), row.found);
    }

    // Unplugged: its mount point is an empty folder of the disk it is mounted on.
    disk = "UUID=AAAA-AAAA";
    mount = 1;
    mountPoint = root.path();
    EXPECT_EQ(BundleHandle::open(bundlePath, was).whereabouts(), Where::missing);
    mountPoint = place;
    // On its disk, but gone from it.
    ASSERT_TRUE(QDir(bundlePath).removeRecursively());
    BundleHandle gone = BundleHandle::open(bundlePath, was);
    EXPECT_EQ(gone.disk(), Where::here);
    EXPECT_EQ(gone.whereabouts(), Where::missing);
}

// A document opened through a symbolic link on a stick, its bundle elsewhere: what a rename, a move and the Trash act
// on is the link, so the disk of the folder holding it is found and compared as the bundle's folder's is. Another
// stick mounted in its place holds another item of the link's name.
TEST(BundleHandle, FindsTheLinksFolderOnItsDiskNoneOrAnother) {
    QTemporaryDir root;
    const QString place = root.filePath("Stick");
    const QString bundlePath = root.filePath("Real/Emblem.icon");
    const QString link = place + "/Link.icon";
    ASSERT_TRUE(makeBundle(bundlePath, "A") && QDir().mkpath(place));
    ASSERT_TRUE(QFile::link(bundlePath, link));
    QByteArray disk = "UUID=AAAA-AAAA";
    quint64 mount = 1;
    QString mountPoint = place;
    const StandInVolumes sticks(
        place, [&] { return Volume{mountPoint, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    const Volume was{place, "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    using Where = SaveChecks::Whereabouts;
    for (const StickSeen &row : sticksSeen) {
        SCOPED_TRACE(row.what);
        disk = row.disk;
        mount = row.mount;
        const Volume known = knownDisk(was, row);
        BundleHandle bundle = BundleHandle::open(bundlePath, std::nullopt, link, known);
        EXPECT_EQ(bundle.whereabouts(), row.found);
        EXPECT_EQ(bundle.disk(), row.found);
        ASSERT_TRUE(bundle.linkVolume());
        EXPECT_EQ(bundle.linkVolume()->disk, row.disk);
    }

    // Unplugged: its mount point is an empty folder of the disk it is mounted on.
    disk = "UUID=AAAA-AAAA";
    mount = 1;
    mountPoint = root.path();
    EXPECT_EQ(BundleHandle::open(bundlePath, std::nullopt, link, was).whereabouts(), Where::missing);
    // The bundle's own folder, on a disk the stand-in does not cover, is here all along: a save writes there.
    EXPECT_EQ(BundleHandle::open(bundlePath, std::nullopt).whereabouts(), Where::here);
}

// A save ended between the two renames that stand in for an exchange left the bundle beside its name: it is put back
// as the bundle is looked for, and found there.
TEST(BundleHandle, PutsBackWhatAnInterruptedSaveLeftBesideItsName) {
    QTemporaryDir root;
    const QString bundlePath = root.filePath("Emblem.icon");
    ASSERT_TRUE(makeBundle(bundlePath, "A"));
    const QByteArray folder = QFile::encodeName(root.path());
    const Descriptor parent(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray copy = StagingCopies::newName("Emblem.icon");
    // Marked, then let go, as by a save that ended.
    Descriptor marker(StagingCopies::mark(parent.get(), copy, "Emblem.icon", StagingCopies::Role::newVersion, true));
    ASSERT_TRUE(marker.valid());
    marker.close();
    ASSERT_EQ(::renameat(parent.get(), "Emblem.icon", parent.get(), copy.constData()), 0);
    BundleHandle bundle = BundleHandle::open(bundlePath, std::nullopt);
    EXPECT_FALSE(bundle.status());
    EXPECT_EQ(bundle.whereabouts(), SaveChecks::Whereabouts::here);
    EXPECT_TRUE(QFileInfo(bundlePath + "/Assets/A.txt").isFile());
}

constexpr char swappedSticksVariable[] = "VORLA_SWAPPED_STICKS_TEST_INSIDE";

// Run by the test below in a mount namespace of its own, where moving mounts touches nothing outside.
TEST(BundleHandle, InsideItsOwnMountNamespaceActsOnTheStickItOpenedWhenAnotherIsMovedOverIt) {
    if (qEnvironmentVariable(swappedSticksVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by BundleHandle.ActsOnTheStickItOpenedOnRealSticks";
    // Made first, so that it goes once the sticks are unmounted.
    QTemporaryDir aside;
    ScratchDisk a(ScratchDisk::Kind::exfatFuse);
    if (a.unavailable())
        GTEST_SKIP() << a.unavailable()->toStdString();
    ScratchDisk b(ScratchDisk::Kind::exfatFuse);
    ASSERT_FALSE(b.unavailable()) << b.unavailable()->toStdString();
    const QString place = a.mountPoint();
    const QString bundlePath = place + "/Emblem.icon";
    ASSERT_TRUE(makeBundle(bundlePath, "A"));
    ASSERT_TRUE(makeBundle(b.path("Emblem.icon"), "B") && writeFile(b.path("Emblem.icon/README-B.txt"), "B's"));
    const std::optional<Volume> was = Volume::of(place);
    ASSERT_TRUE(was);
    const BundleHandle bundle = BundleHandle::open(bundlePath, was);

    ASSERT_TRUE(a.moveTo(aside.path())) << a.lastOutput().toStdString();
    ASSERT_TRUE(b.moveTo(place)) << b.lastOutput().toStdString();
    const std::map<QString, QByteArray> theOther = filesUnder(place);
    bundle.write(treeOf("{\"saved\":1}"), "icon.json", FileWrapper::Previous::remove);
    EXPECT_EQ(bundle.rename("Renamed.icon", false), 0);
    EXPECT_EQ(filesUnder(place), theOther);
    QFile saved(aside.filePath("Renamed.icon/icon.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "{\"saved\":1}");

    // Looked for again, A's bundle is not at its path: B is there.
    EXPECT_EQ(BundleHandle::open(bundlePath, was).whereabouts(), SaveChecks::Whereabouts::anotherDisk);
}

// Two real exFAT sticks through FUSE, one moved over the other's mount point once a bundle's folder on the first is
// open: what the handle writes and renames lands on the first. In a mount namespace of its own (root only).
TEST(BundleHandle, ActsOnTheStickItOpenedOnRealSticks) {
    OwnMountNamespace::expectPassed(
        "BundleHandle.InsideItsOwnMountNamespaceActsOnTheStickItOpenedWhenAnotherIsMovedOverIt", swappedSticksVariable);
}

} // namespace
} // namespace vorla::test
