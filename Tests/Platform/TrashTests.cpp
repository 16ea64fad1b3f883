#include "Platform/FileName.h"
#include "Platform/Trash.h"
#include "Support/NativeTree.h"
#include "Support/ScratchDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

std::string contentsOf(const QByteArray &path) {
    std::ifstream file(path.toStdString());
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

// Items go to the trash of the user's data folder (the test run's own, see the test main) under their own bytes,
// with the record a file manager reads to put them back where they were.
TEST(Trash, MovesAFolderAFileOrALinkByItsBytes) {
    const QByteArray trash = qgetenv("XDG_DATA_HOME") + "/Trash";
    QTemporaryDir folder;
    const QByteArray parent = QFile::encodeName(folder.path());
    const struct {
        const char *title;
        QByteArray name, escapedName;
        std::function<bool(const QByteArray &path)> make;
        mode_t kind;
    } cases[] = {
        {"a folder", "Trash Plain.icon", "Trash%20Plain.icon",
         [](const QByteArray &path) {
             return ::mkdir(path.constData(), 0755) == 0 &&
                    ::close(::open((path + "/icon.json").constData(), O_CREAT | O_WRONLY, 0644)) == 0;
         },
         S_IFDIR},
        {"a folder whose name is not UTF-8", "trash-caf\xe9.icon", "trash-caf%E9.icon",
         [](const QByteArray &path) {
             return ::mkdir(path.constData(), 0755) == 0 &&
                    ::close(::open((path + "/icon.json").constData(), O_CREAT | O_WRONLY, 0644)) == 0;
         },
         S_IFDIR},
        {"a file", "trash-v\xff.txt", "trash-v%FF.txt",
         [](const QByteArray &path) { return ::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644)) == 0; },
         S_IFREG},
        {"a link, which goes as a link", "trash-link\xfe.icon", "trash-link%FE.icon",
         [](const QByteArray &path) { return ::symlink("/", path.constData()) == 0; }, S_IFLNK},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const QByteArray path = parent + '/' + row.name;
        ASSERT_TRUE(row.make(path));
        EXPECT_EQ(Trash::moveToTrash(FileName::decode(path)), std::nullopt);
        struct stat status;
        EXPECT_NE(::lstat(path.constData(), &status), 0);
        ASSERT_EQ(::lstat((trash + "/files/" + row.name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, row.kind);
        const std::string record = contentsOf(trash + "/info/" + row.name + ".trashinfo");
        const QByteArray escaped = QUrl::toPercentEncoding(parent, "/") + '/' + row.escapedName;
        EXPECT_NE(record.find("\nPath=" + escaped.toStdString() + '\n'), std::string::npos) << record;
        test::removeNatively(trash + "/files/" + row.name);
        ::unlink((trash + "/info/" + row.name + ".trashinfo").constData());
    }
}

TEST(Trash, WhatCannotGoIsTheSystemsText) {
    QTemporaryDir folder;
    const QByteArray missing = QFile::encodeName(folder.path()) + "/gone\xe9.icon";
    const std::optional<QString> failure = Trash::moveToTrash(FileName::decode(missing));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->endsWith(QString::fromLocal8Bit(std::strerror(ENOENT)))) << failure->toStdString();
}

// GIO finds no trash on a disk mounted for the system's own use (tmpfs), nor on a read-only one, and says so in words
// of its workings; the item stays where it is and the words say why.
TEST(Trash, OnADiskWithoutATrashOrAReadOnlyOneTheItemStaysAndTheWordsSayWhy) {
    test::ScratchDisk disk(test::ScratchDisk::Kind::tmpfs);
    if (disk.unavailable())
        GTEST_SKIP() << "no disk of its own: " << disk.unavailable()->toStdString();
    const QByteArray item = QFile::encodeName(disk.path(QStringLiteral("Kept.icon")));
    ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
    struct stat status;
    EXPECT_EQ(Trash::moveToTrash(FileName::decode(item)), "The disk it is on has no Trash, so it stays where it is.");
    EXPECT_EQ(::lstat(item.constData(), &status), 0);
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_EQ(Trash::moveToTrash(FileName::decode(item)), "The disk it is on is read-only, so it stays where it is.");
    EXPECT_EQ(::lstat(item.constData(), &status), 0);
}

// exFAT ignores case: "OTHER.icon" finds the folder "Other.icon", which goes to the disk's Trash under its own name,
// and is put back under it.
TEST(Trash, AnItemAskedForInAnotherCaseGoesUnderItsOwnNameOnADiskThatIgnoresCase) {
    test::ScratchDisk disk(test::ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    const QByteArray root = QFile::encodeName(disk.mountPoint());
    ASSERT_EQ(::mkdir((root + "/Other.icon").constData(), 0755), 0);
    EXPECT_EQ(Trash::moveToTrash(disk.path(QStringLiteral("OTHER.icon"))), std::nullopt);
    struct stat status;
    EXPECT_NE(::lstat((root + "/Other.icon").constData(), &status), 0);
    const QByteArray trash = root + "/.Trash-" + QByteArray::number(::getuid());
    const QStringList kept =
        QDir(QFile::decodeName(trash + "/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(kept, QStringList{"Other.icon"});
    const std::string record = contentsOf(trash + "/info/Other.icon.trashinfo");
    EXPECT_NE(record.find("\nPath=Other.icon\n"), std::string::npos) << record;
}
