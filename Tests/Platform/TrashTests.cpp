#include "Platform/Descriptor.h"
#include "Platform/FileName.h"
#include "Platform/Trash.h"
#include "Support/NativeTree.h"
#include "Support/OpenFolder.h"
#include "Support/OwnMountNamespace.h"
#include "Support/ScratchDisk.h"
#include "Support/StandInVolumes.h"
#include "Support/UnprivilegedFileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

const QString noTrash = QStringLiteral("The disk it is on has no Trash, so it stays where it is.");

std::string contentsOf(const QByteArray &path) {
    std::ifstream file(path.toStdString());
    return {std::istreambuf_iterator<char>(file), {}};
}

bool exists(const QByteArray &path) {
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// A bundle folder whose "icon.json" holds `contents`.
bool makeBundle(const QByteArray &path, const std::string &contents = {}) {
    if (::mkdir(path.constData(), 0755) != 0)
        return false;
    std::ofstream file((path + "/icon.json").toStdString());
    file << contents;
    return bool(file.flush());
}

// The names in the folder, sorted, by their bytes.
std::vector<QByteArray> namesIn(const QByteArray &folder) {
    std::vector<QByteArray> names;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Descriptor openFolder(const QByteArray &path) {
    return Descriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The trash of the user's data folder: the test run's own (see the test main).
QByteArray homeTrash() {
    return qgetenv("XDG_DATA_HOME") + "/Trash";
}

// Takes the item `name` and its record out of the trash, so that the next test finds its names free.
void takeOut(const QByteArray &trash, const QByteArray &name) {
    test::removeNatively(trash + "/files/" + name);
    ::unlink((trash + "/info/" + name + ".trashinfo").constData());
}

// The times between which an item went to the trash, to the second, as its record gives them.
struct Moment {
    QDateTime before;
    QDateTime after;
};

QDateTime toTheSecond(const QDateTime &time) {
    return time.addMSecs(-time.time().msec());
}

// The record's whole text, as a file manager reads it: the item's path escaped, and the local time it went in between
// the moment's ends.
void expectRecord(const QByteArray &file, const QByteArray &escapedPath, const Moment &moment) {
    static const QRegularExpression form(
        "^\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n$");
    const QString text = QString::fromLatin1(contentsOf(file));
    const QRegularExpressionMatch match = form.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1).toLatin1(), escapedPath);
    const QDateTime deleted = QDateTime::fromString(match.captured(2), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    EXPECT_LE(toTheSecond(moment.before), deleted) << text.toStdString();
    EXPECT_GE(toTheSecond(moment.after), deleted) << text.toStdString();
}

// Moves the entry at the path to the Trash through the folder holding it, opened once, as the editor does.
std::optional<QString> trashAt(const QString &path) {
    const test::EntryAt entry(path);
    return Trash::moveToTrash(entry.folder.get(), entry.name);
}

} // namespace

// Items go to the trash of the user's data folder (the test run's own, see the test main) under their own bytes,
// with the record a file manager reads to put them back where they were.
TEST(Trash, MovesAFolderAFileOrALinkByItsBytesWithTheRecordAFileManagerReads) {
    const QByteArray trash = homeTrash();
    QTemporaryDir folder;
    const QByteArray parent = QFile::encodeName(folder.path());
    const struct {
        const char *title;
        QByteArray name, escapedName;
        std::function<bool(const QByteArray &path)> make;
        mode_t kind;
    } cases[] = {
        {"a folder", "Trash Plain.icon", "Trash%20Plain.icon", [](const QByteArray &path) { return makeBundle(path); },
         S_IFDIR},
        {"a folder whose name is not UTF-8", "trash-caf\xe9.icon", "trash-caf%E9.icon",
         [](const QByteArray &path) { return makeBundle(path); }, S_IFDIR},
        {"a file", "trash-v\xff.txt", "trash-v%FF.txt",
         [](const QByteArray &path) { return ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644)) == 0; },
         S_IFREG},
        {"a link, which goes as a link", "trash-link\xfe.icon", "trash-link%FE.icon",
         [](const QByteArray &path) { return ::symlink("/", path.constData()) == 0; }, S_IFLNK},
        {"a name of every kind of character", "a~b_c-d.e+f&g=h#i%j?k", "a~b_c-d.e%2Bf%26g%3Dh%23i%25j%3Fk",
         [](const QByteArray &path) { return ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644)) == 0; },
         S_IFREG},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const QByteArray path = parent + '/' + row.name;
        ASSERT_TRUE(row.make(path));
        EXPECT_TRUE(Trash::canTrash(FileName::decode(path)));
        Moment moment{QDateTime::currentDateTime(), {}};
        EXPECT_EQ(trashAt(FileName::decode(path)), std::nullopt);
        moment.after = QDateTime::currentDateTime();
        struct stat status;
        EXPECT_NE(::lstat(path.constData(), &status), 0);
        ASSERT_EQ(::lstat((trash + "/files/" + row.name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, row.kind);
        const QByteArray escaped = QUrl::toPercentEncoding(QFile::decodeName(parent), "/") + '/' + row.escapedName;
        expectRecord(trash + "/info/" + row.name + ".trashinfo", escaped, moment);
        takeOut(trash, row.name);
    }
}

TEST(Trash, WhatCannotGoIsTheSystemsText) {
    QTemporaryDir folder;
    const QByteArray missing = QFile::encodeName(folder.path()) + "/gone\xe9.icon";
    EXPECT_FALSE(Trash::canTrash(FileName::decode(missing)));
    const std::optional<QString> failure = trashAt(FileName::decode(missing));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->endsWith(QString::fromLocal8Bit(std::strerror(ENOENT)))) << failure->toStdString();
}

// A disk mounted for the system's own use (tmpfs) has no trash, nor has a read-only one; the item stays where it is and
// the words say why.
TEST(Trash, OnADiskWithoutATrashOrAReadOnlyOneTheItemStaysAndTheWordsSayWhy) {
    test::ScratchDisk disk(test::ScratchDisk::Kind::tmpfs);
    if (disk.unavailable())
        GTEST_SKIP() << "no disk of its own: " << disk.unavailable()->toStdString();
    const QByteArray item = QFile::encodeName(disk.path(QStringLiteral("Kept.icon")));
    ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
    EXPECT_FALSE(Trash::canTrash(FileName::decode(item)));
    EXPECT_EQ(trashAt(FileName::decode(item)), noTrash);
    EXPECT_TRUE(exists(item));
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_FALSE(Trash::canTrash(FileName::decode(item)));
    EXPECT_EQ(trashAt(FileName::decode(item)), "The disk it is on is read-only, so it stays where it is.");
    EXPECT_TRUE(exists(item));
}

// exFAT ignores case: "OTHER.icon" finds the folder "Other.icon", which goes to the disk's Trash under its own name,
// and is put back under it.
TEST(Trash, AnItemAskedForInAnotherCaseGoesUnderItsOwnNameOnADiskThatIgnoresCase) {
    test::ScratchDisk disk(test::ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    const QByteArray root = QFile::encodeName(disk.mountPoint());
    ASSERT_EQ(::mkdir((root + "/Other.icon").constData(), 0755), 0);
    EXPECT_EQ(trashAt(disk.path(QStringLiteral("OTHER.icon"))), std::nullopt);
    EXPECT_FALSE(exists(root + "/Other.icon"));
    const QByteArray trash = root + "/.Trash-" + QByteArray::number(::getuid());
    EXPECT_EQ(namesIn(trash + "/files"), std::vector<QByteArray>{"Other.icon"});
    const std::string record = contentsOf(trash + "/info/Other.icon.trashinfo");
    EXPECT_NE(record.find("\nPath=Other.icon\n"), std::string::npos) << record;
}

// The folder opened is the one acted on: once it is renamed aside and another takes its path, holding an entry of the
// same name, the entry of the folder opened goes, and the other stays untouched.
TEST(Trash, TheEntryThatGoesIsTheOneOfTheFolderOpenedWhateverIsAtItsPathSince) {
    QTemporaryDir scratch;
    const QByteArray place = QFile::encodeName(scratch.path()) + "/Place";
    const QByteArray aside = QFile::encodeName(scratch.path()) + "/Aside";
    ASSERT_EQ(::mkdir(place.constData(), 0755), 0);
    ASSERT_TRUE(makeBundle(place + "/Swapped.icon", "opened"));
    const Descriptor opened = openFolder(place);
    ASSERT_TRUE(opened.valid());
    ASSERT_EQ(::rename(place.constData(), aside.constData()), 0);
    ASSERT_EQ(::mkdir(place.constData(), 0755), 0);
    ASSERT_TRUE(makeBundle(place + "/Swapped.icon", "another"));

    const QByteArray path = place + "/Swapped.icon";
    EXPECT_EQ(Trash::moveToTrash(opened.get(), "Swapped.icon"), std::nullopt);
    EXPECT_EQ(contentsOf(path + "/icon.json"), "another");
    EXPECT_FALSE(exists(aside + "/Swapped.icon"));
    const QByteArray trash = homeTrash();
    EXPECT_EQ(contentsOf(trash + "/files/Swapped.icon/icon.json"), "opened");
    // The record names the place the item was taken from, which Put Back restores it to, not the path it was opened by.
    const std::string record = contentsOf(trash + "/info/Swapped.icon.trashinfo");
    const QByteArray real = QFile::encodeName(QFileInfo(QFile::decodeName(aside)).canonicalFilePath());
    EXPECT_NE(record.find("\nPath=" +
                          QUrl::toPercentEncoding(FileName::decode(real + "/Swapped.icon"), "/").toStdString() + '\n'),
              std::string::npos)
        << record;
    takeOut(trash, "Swapped.icon");
}

// A name of 246 to 255 bytes leaves no room for its record's name ("<name>.trashinfo"): it goes to the Trash under its
// first part shortened, in whole characters, as file managers shorten it, with its whole name in the record's path,
// which Put Back restores it by; a second of one name is numbered within the same room. canTrash says so beforehand.
TEST(Trash, AnItemWhoseNameLeavesNoRoomForItsRecordGoesUnderAShortenedNameRecordedWhole) {
    const QByteArray trash = homeTrash();
    QTemporaryDir folder;
    const QByteArray parent = QFile::encodeName(QFileInfo(folder.path()).canonicalFilePath());
    const QByteArray e = "\xc3\xa9";
    const struct {
        const char *title;
        QByteArray name, first, second;
    } cases[] = {
        {"246 bytes", QByteArray(241, 'a') + ".icon", QByteArray(240, 'a') + ".icon", QByteArray(238, 'a') + ".2.icon"},
        {"255 bytes", QByteArray(250, 'b') + ".icon", QByteArray(240, 'b') + ".icon", QByteArray(238, 'b') + ".2.icon"},
        {"254 bytes of two-byte characters, never cut in two", 'c' + e.repeated(124) + ".icon",
         'c' + e.repeated(119) + ".icon", 'c' + e.repeated(118) + ".2.icon"},
        {"245 bytes, which fits", QByteArray(240, 'd') + ".icon", QByteArray(240, 'd') + ".icon",
         QByteArray(238, 'd') + ".2.icon"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const QByteArray path = parent + '/' + row.name;
        for (const QByteArray &trashed : {row.first, row.second}) {
            ASSERT_TRUE(makeBundle(path, trashed.toStdString()));
            EXPECT_TRUE(Trash::canTrash(FileName::decode(path)));
            EXPECT_EQ(trashAt(FileName::decode(path)), std::nullopt);
            EXPECT_FALSE(exists(path));
            EXPECT_EQ(contentsOf(trash + "/files/" + trashed + "/icon.json"), trashed.toStdString());
            const std::string record = contentsOf(trash + "/info/" + trashed + ".trashinfo");
            EXPECT_NE(record.find("\nPath=" + path.toPercentEncoding("/").toStdString() + '\n'), std::string::npos)
                << record;
        }
        takeOut(trash, row.first);
        takeOut(trash, row.second);
    }
}

// Two items of one name in turn: the second takes the number 2, after the name's first part as the desktop numbers
// them, each with its own record of where it was.
TEST(Trash, ItemsOfOneNameInTurnAreNumberedEachWithItsRecord) {
    const QByteArray trash = homeTrash();
    QTemporaryDir folder;
    const struct { QByteArray name, second; } cases[] = {{"Collide", "Collide.2"}, {"Collide.icon", "Collide.2.icon"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        const QByteArray path = QFile::encodeName(folder.path()) + '/' + row.name;
        for (const char *contents : {"first", "second"}) {
            ASSERT_TRUE(makeBundle(path, contents));
            EXPECT_EQ(trashAt(FileName::decode(path)), std::nullopt);
        }
        EXPECT_EQ(contentsOf(trash + "/files/" + row.name + "/icon.json"), "first");
        EXPECT_EQ(contentsOf(trash + "/files/" + row.second + "/icon.json"), "second");
        const std::string recorded =
            "\nPath=" + QUrl::toPercentEncoding(folder.path(), "/").toStdString() + '/' + row.name.toStdString() + '\n';
        for (const QByteArray &name : {row.name, row.second}) {
            const std::string record = contentsOf(trash + "/info/" + name + ".trashinfo");
            EXPECT_NE(record.find(recorded), std::string::npos) << record;
            takeOut(trash, name);
        }
    }
}

// The home trash and the folders above it are made where missing, closed to other users.
TEST(Trash, TheHomeTrashIsMadeWhereMissingForTheUserAlone) {
    QTemporaryDir scratch;
    const QByteArray data = QFile::encodeName(scratch.path()) + "/data";
    struct stat folderStatus;
    struct stat home;
    if (::stat(QFile::encodeName(scratch.path()).constData(), &folderStatus) != 0 ||
        ::stat(QFile::encodeName(QDir::homePath()).constData(), &home) != 0 || folderStatus.st_dev != home.st_dev)
        GTEST_SKIP() << "the temporary folder is not on the home folder's disk";
    // The run's own data folder again, whatever happens.
    struct DataFolder {
        QByteArray previous = qgetenv("XDG_DATA_HOME");
        ~DataFolder() { qputenv("XDG_DATA_HOME", previous); }
    } const restored;
    qputenv("XDG_DATA_HOME", data + "/share");
    const QByteArray item = QFile::encodeName(scratch.path()) + "/Fresh.icon";
    ASSERT_TRUE(makeBundle(item));
    EXPECT_EQ(trashAt(FileName::decode(item)), std::nullopt);
    EXPECT_TRUE(exists(data + "/share/Trash/files/Fresh.icon/icon.json"));
    EXPECT_TRUE(exists(data + "/share/Trash/info/Fresh.icon.trashinfo"));
    for (const QByteArray &made :
         {data, data + "/share", data + "/share/Trash", data + "/share/Trash/files", data + "/share/Trash/info"}) {
        SCOPED_TRACE(made.toStdString());
        struct stat status;
        ASSERT_EQ(::lstat(made.constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }
}

namespace {

constexpr uid_t unprivileged = 65534;
constexpr uid_t another = 4242;

// A folder of the mode and owner given, whatever the umask.
bool makeFolder(const QByteArray &path, mode_t mode, uid_t owner = 0) {
    return ::mkdir(path.constData(), mode) == 0 && ::chmod(path.constData(), mode) == 0 &&
           ::chown(path.constData(), owner, gid_t(-1)) == 0;
}

bool makeLink(const char *target, const QByteArray &path) {
    return ::symlink(target, path.constData()) == 0;
}

// Asks canTrash, then moveToTrash, as root or as the unprivileged user, about "Folder/Item.icon" at the top of a disk
// of the user's own (see below): both agree; what stays leaves the disk as it was, and what goes is in the trash
// `trash` (from the top) of the user's, with its path from the top recorded.
void expectTrashedAt(const QByteArray &top, bool asUnprivileged, const QByteArray &trash,
                     const std::optional<QString> &failure) {
    const std::vector<QByteArray> before = namesIn(top);
    bool can = false;
    std::optional<QString> given;
    {
        std::optional<test::UnprivilegedFileAccess> user;
        if (asUnprivileged)
            user.emplace();
        const Descriptor opened = openFolder(top + "/Folder");
        ASSERT_TRUE(opened.valid());
        can = Trash::canTrash(opened.get(), "Item.icon");
        given = Trash::moveToTrash(opened.get(), "Item.icon");
    }
    EXPECT_EQ(can, !failure);
    EXPECT_EQ(given, failure);
    EXPECT_EQ(exists(top + "/Folder/Item.icon"), bool(failure));
    if (failure) {
        EXPECT_EQ(namesIn(top), before);
        return;
    }
    EXPECT_TRUE(exists(top + '/' + trash + "/files/Item.icon/icon.json"));
    const std::string record = contentsOf(top + '/' + trash + "/info/Item.icon.trashinfo");
    EXPECT_NE(record.find("\nPath=Folder/Item.icon\n"), std::string::npos) << record;
    struct stat status;
    ASSERT_EQ(::lstat((top + '/' + trash).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_uid, asUnprivileged ? unprivileged : 0);
}

// A disk that keeps owners and modes and is the user's own: a tmpfs stands in for a stick formatted for this system.
struct UsersDisk {
    test::ScratchDisk disk{test::ScratchDisk::Kind::tmpfs};
    test::StandInVolumes usersOwn{disk.mountPoint(), test::StandInVolumes::ofType("ext4")};
    QByteArray top = QFile::encodeName(disk.mountPoint());
};

} // namespace

// A bundle reached through a linked folder is recorded where it really is, so that Put Back (a file manager, trash-cli,
// GIO) restores it there, never into a folder made after the link's name: on the home folder's disk by its absolute
// path, on another disk by its path from that disk's top, whether the link lies on that disk or on the home folder's.
TEST(Trash, AnItemReachedThroughALinkedFolderIsRecordedWhereItReallyIs) {
    const UsersDisk users;
    QTemporaryDir home;
    const QByteArray homeSide = QFile::encodeName(QFileInfo(home.path()).canonicalFilePath());
    const struct {
        const char *title;
        // The folder the bundle is in, the link that leads to it and where the link lies.
        QByteArray folder, link, linkTarget;
        // The record's path, and the trash the bundle goes to; none when the disk of its own is missing.
        QByteArray recorded, trash;
        bool onDisk;
    } cases[] = {
        {"a relative link on the home folder's disk", homeSide + "/Real/Deep", homeSide + "/Data", "Real/Deep",
         homeSide + "/Real/Deep/X.icon", homeTrash(), false},
        {"an absolute link on the home folder's disk", homeSide + "/Real/Deep", homeSide + "/Data",
         homeSide + "/Real/Deep", homeSide + "/Real/Deep/X.icon", homeTrash(), false},
        {"a link inside another disk", users.top + "/deep/er", users.top + "/link", "deep/er", "deep/er/X.icon",
         users.top + "/.Trash-" + QByteArray::number(::getuid()), true},
        {"a link on the home folder's disk to another disk", users.top + "/B", homeSide + "/Data", users.top + "/B",
         "B/X.icon", users.top + "/.Trash-" + QByteArray::number(::getuid()), true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        if (row.onDisk && users.disk.unavailable()) {
            ADD_FAILURE() << "no disk of its own: " << users.disk.unavailable()->toStdString();
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(row.folder)));
        ASSERT_TRUE(makeBundle(row.folder + "/X.icon", row.title));
        ASSERT_TRUE(makeLink(row.linkTarget.constData(), row.link));
        const QString through = FileName::decode(row.link + "/X.icon");
        EXPECT_TRUE(Trash::canTrash(through));
        EXPECT_EQ(trashAt(through), std::nullopt);
        EXPECT_FALSE(exists(row.folder + "/X.icon"));
        EXPECT_EQ(contentsOf(row.trash + "/files/X.icon/icon.json"), row.title);
        const std::string record = contentsOf(row.trash + "/info/X.icon.trashinfo");
        EXPECT_NE(record.find("\nPath=" + row.recorded.toPercentEncoding("/").toStdString() + '\n'), std::string::npos)
            << record;
        takeOut(row.trash, "X.icon");
        ASSERT_EQ(::unlink(row.link.constData()), 0);
    }
}

// On a disk that keeps owners and is the user's own, the trash at its top is a folder of the user's that no one else
// may rename: $top/.Trash/<uid> in a sticky .Trash, else $top/.Trash-<uid>, never reached through a link.
TEST(Trash, AtTheTopOfAUsersDiskTheTrashIsAFolderOfTheUsersThatNoOneElseMayRename) {
    const struct {
        const char *title;
        std::function<bool(const QByteArray &top)> arrange;
        // Where the item goes, from the top; empty when it stays.
        QByteArray trash;
        std::optional<QString> failure;
    } cases[] = {
        {"a sticky .Trash holding the user's folder",
         [](const QByteArray &top) {
             return makeFolder(top + "/.Trash", 01777) && makeFolder(top + "/.Trash/0", 0700);
         },
         ".Trash/0", std::nullopt},
        {"a sticky .Trash, where the user's folder is made",
         [](const QByteArray &top) { return makeFolder(top + "/.Trash", 01777); }, ".Trash/0", std::nullopt},
        {"a .Trash without the sticky bit, passed by",
         [](const QByteArray &top) { return makeFolder(top + "/.Trash", 0777); }, ".Trash-0", std::nullopt},
        {"a .Trash that is a link to a sticky folder, passed by",
         [](const QByteArray &top) {
             return makeFolder(top + "/Shared", 01777) && makeLink("Shared", top + "/.Trash");
         },
         ".Trash-0", std::nullopt},
        {"the user's folder in the sticky .Trash another's, passed by",
         [](const QByteArray &top) {
             return makeFolder(top + "/.Trash", 01777) && makeFolder(top + "/.Trash/0", 0700, another);
         },
         ".Trash-0", std::nullopt},
        {"a .Trash-<uid> of another's: no Trash",
         [](const QByteArray &top) { return makeFolder(top + "/.Trash-0", 0700, another); }, "", noTrash},
        {"a .Trash-<uid> that is a link: no Trash",
         [](const QByteArray &top) { return makeFolder(top + "/Mine", 0700) && makeLink("Mine", top + "/.Trash-0"); },
         "", noTrash},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const UsersDisk users;
        if (users.disk.unavailable())
            GTEST_SKIP() << "no disk of its own: " << users.disk.unavailable()->toStdString();
        const QByteArray &top = users.top;
        ASSERT_TRUE(row.arrange(top));
        ASSERT_TRUE(makeFolder(top + "/Folder", 0755));
        ASSERT_TRUE(makeBundle(top + "/Folder/Item.icon"));
        expectTrashedAt(top, false, row.trash, row.failure);
    }
}

// Only what the user may take out of its folder goes, as the system lets them rename it: they must be able to write in
// its folder and, for a folder, in it too; from a sticky folder, only their own. The top of the disk is open to all.
TEST(Trash, AnotherUserTrashesOnlyWhatTheyMayMoveOutOfItsFolder) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const struct {
        const char *title;
        mode_t folderMode;
        uid_t itemOwner;
        mode_t itemMode;
        std::optional<QString> failure;
    } cases[] = {
        {"from a folder open to them, into the .Trash-<uid> made for them", 0777, 0, 0777, std::nullopt},
        {"from a folder they may not write in", 0755, 0, 0777, QString::fromLocal8Bit(std::strerror(EACCES))},
        {"a folder of another's that they may not write in", 0777, 0, 0755,
         QString::fromLocal8Bit(std::strerror(EACCES))},
        {"their own from a sticky folder", 01777, unprivileged, 0755, std::nullopt},
        {"another's from a sticky folder", 01777, 0, 0777, QString::fromLocal8Bit(std::strerror(EPERM))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const UsersDisk users;
        if (users.disk.unavailable())
            GTEST_SKIP() << "no disk of its own: " << users.disk.unavailable()->toStdString();
        const QByteArray &top = users.top;
        ASSERT_EQ(::chmod(top.constData(), 0777), 0);
        ASSERT_TRUE(makeFolder(top + "/Folder", row.folderMode));
        ASSERT_TRUE(makeBundle(top + "/Folder/Item.icon"));
        ASSERT_EQ(::chown((top + "/Folder/Item.icon").constData(), row.itemOwner, gid_t(-1)), 0);
        ASSERT_EQ(::chmod((top + "/Folder/Item.icon").constData(), row.itemMode), 0);
        expectTrashedAt(top, true, ".Trash-65534", row.failure);
    }
}

// On a real exFAT stick mounted by root, which keeps no owners, every folder is root's: another user's .Trash-<uid>
// would be root's once made, so the stick has no Trash for them, and nothing is left behind; root's own is root's. A
// disk the system keeps for itself (tmpfs) has none for anyone. canTrash and moveToTrash agree throughout.
TEST(Trash, CanTrashAndMoveToTrashAgreeForRootAndForAnotherUser) {
    const struct {
        const char *title;
        test::ScratchDisk::Kind kind;
        bool asUnprivileged;
        std::optional<QString> failure;
    } cases[] = {
        {"exFAT mounted by root, as root", test::ScratchDisk::Kind::exfatFuse, false, std::nullopt},
        {"exFAT mounted by root, as another user", test::ScratchDisk::Kind::exfatFuse, true, noTrash},
        {"tmpfs, as root", test::ScratchDisk::Kind::tmpfs, false, noTrash},
        {"tmpfs, as another user", test::ScratchDisk::Kind::tmpfs, true, noTrash},
    };
    std::string skipped;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        if (row.asUnprivileged && !(skipped = test::UnprivilegedFileAccess::obstacle()).empty())
            continue;
        test::ScratchDisk disk(row.kind);
        if (disk.unavailable())
            GTEST_SKIP() << "no disk of its own: " << disk.unavailable()->toStdString();
        const QByteArray top = QFile::encodeName(disk.mountPoint());
        // Open to every user, so that only the Trash decides.
        ASSERT_EQ(::mkdir((top + "/Shared").constData(), 0777), 0);
        ASSERT_EQ(::chmod((top + "/Shared").constData(), 0777), 0);
        ASSERT_TRUE(makeBundle(top + "/Shared/Agreed.icon"));
        ASSERT_EQ(::chmod((top + "/Shared/Agreed.icon").constData(), 0777), 0);
        const std::vector<QByteArray> before = namesIn(top);

        bool can = false;
        std::optional<QString> failure;
        {
            std::optional<test::UnprivilegedFileAccess> user;
            if (row.asUnprivileged)
                user.emplace();
            const Descriptor opened = openFolder(top + "/Shared");
            ASSERT_TRUE(opened.valid());
            can = Trash::canTrash(opened.get(), "Agreed.icon");
            failure = Trash::moveToTrash(opened.get(), "Agreed.icon");
        }
        EXPECT_EQ(can, !row.failure);
        EXPECT_EQ(failure, row.failure);
        EXPECT_EQ(exists(top + "/Shared/Agreed.icon"), bool(row.failure));
        if (row.failure)
            EXPECT_EQ(namesIn(top), before);
        else
            EXPECT_TRUE(exists(top + "/.Trash-0/files/Agreed.icon/icon.json"));
    }
    if (!skipped.empty())
        GTEST_SKIP() << "as another user: " << skipped;
}

namespace {

constexpr char movedStickVariable[] = "VORLA_TRASH_MOVED_STICK_TEST_INSIDE";
constexpr char boundFolderVariable[] = "VORLA_TRASH_BOUND_FOLDER_TEST_INSIDE";

} // namespace

// Run by the test below in a mount namespace of its own, where moving mounts touches nothing outside.
TEST(Trash, InsideItsOwnMountNamespaceAnItemDeepInAStickGoesToItsTrashWhereverTheStickIsMountedSince) {
    if (qEnvironmentVariable(movedStickVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by "
                        "Trash.AnItemDeepInAStickIsRecordedFromItsTopWhereverTheStickIsMountedSince";
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "the stick moved elsewhere once the folder was open" : "the stick where it was");
        const QTemporaryDir elsewhere;
        test::ScratchDisk stick(test::ScratchDisk::Kind::exfatFuse);
        if (stick.unavailable())
            GTEST_SKIP() << stick.unavailable()->toStdString();
        const QByteArray top = QFile::encodeName(stick.mountPoint());
        ASSERT_EQ(::mkdir((top + "/Work").constData(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/Work/Icons").constData(), 0755), 0);
        ASSERT_TRUE(makeBundle(top + "/Work/Icons/Deep.icon", "deep"));
        const Descriptor opened = openFolder(top + "/Work/Icons");
        ASSERT_TRUE(opened.valid());
        const QString path = stick.path("Work/Icons/Deep.icon");
        if (moved) {
            ASSERT_TRUE(stick.moveTo(elsewhere.path())) << stick.lastOutput().toStdString();
            // Its path leads to the item no more.
            ASSERT_FALSE(exists(QFile::encodeName(path)));
        }

        EXPECT_EQ(Trash::moveToTrash(opened.get(), "Deep.icon"), std::nullopt);
        const QByteArray now = QFile::encodeName(stick.mountPoint());
        EXPECT_FALSE(exists(now + "/Work/Icons/Deep.icon"));
        const QByteArray trash = now + "/.Trash-" + QByteArray::number(::getuid());
        EXPECT_EQ(contentsOf(trash + "/files/Deep.icon/icon.json"), "deep");
        const std::string record = contentsOf(trash + "/info/Deep.icon.trashinfo");
        EXPECT_NE(record.find("\nPath=Work/Icons/Deep.icon\n"), std::string::npos) << record;
    }
}

// A real exFAT stick, its item two folders down; in a mount namespace of its own (root only), where the stick can be
// moved elsewhere while the item's folder is open.
TEST(Trash, AnItemDeepInAStickIsRecordedFromItsTopWhereverTheStickIsMountedSince) {
    test::OwnMountNamespace::expectPassed(
        "Trash.InsideItsOwnMountNamespaceAnItemDeepInAStickGoesToItsTrashWhereverTheStickIsMountedSince",
        movedStickVariable);
}

// Run by the test below in a mount namespace of its own, where mounting touches nothing outside.
TEST(Trash, InsideItsOwnMountNamespaceAnItemOnAnotherMountOfTheHomeFoldersDiskStays) {
    if (qEnvironmentVariable(boundFolderVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by Trash.AnItemOnAnotherMountOfTheHomeFoldersDiskStays";
    const QTemporaryDir source;
    const QTemporaryDir view;
    const QByteArray bound = QFile::encodeName(view.path());
    struct stat folderStatus;
    struct stat home;
    if (::stat(QFile::encodeName(source.path()).constData(), &folderStatus) != 0 ||
        ::stat(QFile::encodeName(QDir::homePath()).constData(), &home) != 0 || folderStatus.st_dev != home.st_dev)
        GTEST_SKIP() << "the temporary folder is not on the home folder's disk";
    ASSERT_TRUE(makeBundle(QFile::encodeName(source.path()) + "/Bound.icon"));
    ASSERT_EQ(::mount(QFile::encodeName(source.path()).constData(), bound.constData(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    {
        const Descriptor opened = openFolder(bound);
        ASSERT_TRUE(opened.valid());
        EXPECT_FALSE(Trash::canTrash(opened.get(), "Bound.icon"));
        EXPECT_EQ(Trash::moveToTrash(opened.get(), "Bound.icon"),
                  "Its Trash is on another disk, so it stays where it is.");
    }
    EXPECT_TRUE(exists(bound + "/Bound.icon"));
    EXPECT_EQ(namesIn(homeTrash() + "/info"), std::vector<QByteArray>{});
    EXPECT_EQ(::umount2(bound.constData(), MNT_DETACH), 0);
}

// The same disk as the home folder's, mounted again elsewhere (a bind mount), on which the home trash lies on another
// mount: no rename reaches it. In a mount namespace of its own (root only).
TEST(Trash, AnItemOnAnotherMountOfTheHomeFoldersDiskStays) {
    test::OwnMountNamespace::expectPassed(
        "Trash.InsideItsOwnMountNamespaceAnItemOnAnotherMountOfTheHomeFoldersDiskStays", boundFolderVariable);
}
