#include "Platform/Descriptor.h"
#include "Platform/StagingCopies.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

QByteArray repeated(const char *text, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += text;
    return bytes;
}

bool isUtf8(const QByteArray &bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// exFAT and NTFS take names of 255 UTF-16 units that are UTF-8 on Linux, ext4 names of 255 bytes: a copy's name and
// its marker's must fit both, and hold the bundle's name in whole characters.
TEST(StagingCopies, ACopysNameHoldsWholeCharactersOfTheNameAndFitsEveryDisk) {
    const struct {
        const char *title;
        QByteArray name;
    } cases[] = {
        {"short", "Book Player.icon"},
        {"70 katakana of 3 bytes", repeated("\xe3\x82\xa2", 70) + ".icon"},
        {"60 emoji of 4 bytes", repeated("\xf0\x9f\x98\x80", 60) + ".icon"},
        {"120 accented letters of 2 bytes", repeated("\xc3\xa9", 120) + ".icon"},
        {"250 letters", repeated("a", 245) + ".icon"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray copy = StagingCopies::newName(c.name);
        const QByteArray marker = copy + ".marker";
        EXPECT_TRUE(isUtf8(copy)) << copy.toHex().constData();
        EXPECT_LE(marker.size(), 255);
        EXPECT_LE(QString::fromUtf8(marker).size(), 255);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^\\.(.*)\\.vorla-[0-9a-f]{8}$")).match(QString::fromUtf8(copy));
        ASSERT_TRUE(match.hasMatch()) << copy.constData();
        const QByteArray kept = match.captured(1).toUtf8();
        EXPECT_TRUE(c.name.startsWith(kept));
        // No more is left out than the last character that would not fit.
        EXPECT_GE(kept.size(), std::min<qsizetype>(c.name.size(), 197));
    }
}

// Copies that an earlier version named after the name's first 200 bytes, cut where they fell, are still put back
// when their marker names the bundle, and only then.
TEST(StagingCopies, ACopyNamedInsideACharacterByAnEarlierVersionIsStillPutBack) {
    QTemporaryDir folder;
    const Descriptor parent(::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(parent.valid());
    const QByteArray name = repeated("\xe3\x82\xa2", 70) + ".icon";
    const QByteArray copy = '.' + name.left(200) + ".vorla-0123abcd";
    ASSERT_FALSE(isUtf8(copy));
    if (::mkdirat(parent.get(), copy.constData(), 0755) != 0)
        GTEST_SKIP() << "the temporary folder takes no name that is not UTF-8: " << std::strerror(errno);
    ASSERT_GE(::close(::openat(parent.get(), (copy + "/icon.json").constData(), O_WRONLY | O_CREAT, 0644)), 0);

    // A bundle whose name begins the same way does not take it.
    const QByteArray other = repeated("\xe3\x82\xa2", 70) + "X.icon";
    Descriptor marker(StagingCopies::mark(parent.get(), copy, name, StagingCopies::Role::previousVersion, true));
    ASSERT_TRUE(marker.valid());
    // Left by a save that ended: nobody holds it.
    ASSERT_EQ(marker.close(), 0);
    EXPECT_EQ(StagingCopies::recover(parent.get(), other), std::nullopt);

    EXPECT_EQ(StagingCopies::recover(parent.get(), name), copy);
    struct stat status;
    EXPECT_EQ(::fstatat(parent.get(), (name + "/icon.json").constData(), &status, 0), 0);
    EXPECT_NE(::fstatat(parent.get(), copy.constData(), &status, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_NE(::fstatat(parent.get(), (copy + ".marker").constData(), &status, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace
