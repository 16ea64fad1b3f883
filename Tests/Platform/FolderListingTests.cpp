#include "Platform/FileName.h"
#include "Platform/FolderListing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

QByteArray inside(const QTemporaryDir &folder, const QByteArray &name) {
    return QFile::encodeName(folder.path()) + '/' + name;
}

} // namespace

TEST(FolderListing, ListsEveryEntryByItsBytesAndFollowsLinks) {
    QTemporaryDir folder;
    for (const QByteArray &name : {QByteArray("Health.icon"), QByteArray("caf\xe9.icon"), QByteArray("v\xff"),
                                   QByteArray("v\xfe"), QByteArray(".hidden")})
        ASSERT_EQ(::mkdir(inside(folder, name).constData(), 0755), 0) << name.constData();
    QFile file(QString::fromUtf8(inside(folder, "notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(::symlink("Health.icon", inside(folder, "Shortcut.icon").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", inside(folder, "Dangling.icon").constData()), 0);

    const FolderListing listing = FolderListing::of(folder.path());
    ASSERT_EQ(listing.error(), 0);
    std::map<QByteArray, bool> listed; // bytes → is a folder
    for (const FolderListing::Entry &entry : listing.entries()) {
        const std::optional<QByteArray> bytes = FileName::encode(entry.name);
        ASSERT_TRUE(bytes) << entry.name.toStdString();
        listed[*bytes] = entry.isFolder;
        EXPECT_TRUE(entry.modified.isValid());
    }
    const std::map<QByteArray, bool> expected{{".hidden", true},       {"Dangling.icon", false}, {"Health.icon", true},
                                              {"Shortcut.icon", true}, {"caf\xe9.icon", true},   {"notes.txt", false},
                                              {"v\xfe", true},         {"v\xff", true}};
    EXPECT_EQ(listed, expected);
}

TEST(FolderListing, AFolderThatCannotBeReadGivesItsError) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray locked = inside(folder, "caf\xe9");
    ASSERT_EQ(::mkdir(locked.constData(), 0), 0);
    const struct {
        const char *what;
        QString path;
        int error;
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("missing")), ENOENT},
        {"a file", folder.filePath(QStringLiteral("notes.txt")), ENOTDIR},
        // Found by its bytes: a name that lost them would give ENOENT.
        {"not readable", FileName::decode(locked), EACCES},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == EACCES && ::geteuid() == 0) {
            std::printf("Skipped the unreadable folder: root reads every folder.\n");
            continue;
        }
        const FolderListing listing = FolderListing::of(c.path);
        EXPECT_EQ(listing.error(), c.error);
        EXPECT_TRUE(listing.entries().empty());
    }
}
