#include "Platform/Descriptor.h"
#include "Platform/FileTree.h"
#include "Platform/StagingCopies.h"
#include "Platform/Volume.h"
#include "Support/StandInVolumes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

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

namespace {

// A bundle folder whose "icon.json" holds `contents`.
void putBundle(const QByteArray &path, const QByteArray &contents) {
    ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
    QFile file(QFile::decodeName(path + "/icon.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(contents), contents.size());
}

QByteArray fileContentsAt(const QByteArray &path) {
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a move of "Moved.icon" from the folder `from` to the folder `to` leaves as it is killed: its marked copy, whole
// or not. Gives the copy's name.
QByteArray leftByAMove(int from, int to, bool complete) {
    const QByteArray copy = StagingCopies::newName("Moved.icon");
    const Descriptor marker(StagingCopies::markMove(to, copy, "Moved.icon", from, "Moved.icon"));
    EXPECT_TRUE(marker.valid()) << std::strerror(errno);
    EXPECT_EQ(FileTree::copy(from, "Moved.icon", to, copy), 0);
    if (complete) {
        EXPECT_EQ(StagingCopies::markComplete(marker.get()), 0);
    }
    return copy;
}

// The names in the folder, hidden ones too, sorted.
QStringList entriesOf(const QByteArray &folder) {
    return QDir(QFile::decodeName(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A move onto another disk interrupted (the editor killed, the stick pulled) leaves its copy beside the name it moves
// to, marked with where its original is. The move had not touched its original: it removes it only once the copy is at
// its name. So the next look at that name or folder never puts the copy at the name: it removes it where its original
// is still there, and where it is partial; a whole one whose original is out of sight (its stick out, another disk or
// entry in its place) or gone since (the user removed it) is kept for the user, hidden, and told of once by the Open
// dialog's look; once its original is seen again, it goes.
TEST(StagingCopies, AMovesCopyIsNeverPutInPlaceAndGoesWhereItsOriginalIsStillThereOrItIsPartial) {
    enum class Original { there, gone, replaced, stickOut, onAnotherDisk };
    enum class Looked { atTheName, atTheFolder };
    const struct {
        const char *title;
        bool complete;
        Original original;
        bool somethingAtTheName;
        Looked looked;
        bool copyKept;
    } cases[] = {
        {"half copied, its original there", false, Original::there, false, Looked::atTheName, false},
        {"whole, its original there", true, Original::there, false, Looked::atTheName, false},
        {"whole, its original there, something at the name", true, Original::there, true, Looked::atTheName, false},
        {"whole, its original removed by the user", true, Original::gone, false, Looked::atTheName, true},
        {"whole, its original removed by the user, seen by the Open dialog", true, Original::gone, false,
         Looked::atTheFolder, true},
        {"whole, another entry where its original was", true, Original::replaced, false, Looked::atTheName, true},
        {"whole, its original's stick out", true, Original::stickOut, false, Looked::atTheName, true},
        {"whole, its original's stick out, seen by the Open dialog", true, Original::stickOut, false,
         Looked::atTheFolder, true},
        {"whole, another disk where its original was", true, Original::onAnotherDisk, false, Looked::atTheName, true},
        {"whole, its original gone, something at the name", true, Original::gone, true, Looked::atTheName, true},
        {"half copied, its original removed by the user", false, Original::gone, false, Looked::atTheName, false},
        {"half copied, its original's stick out, seen by the Open dialog", false, Original::stickOut, false,
         Looked::atTheFolder, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const QTemporaryDir scratch;
        const QByteArray root = QFile::encodeName(scratch.path());
        // Both disks known by their own identities; the original's may be swapped for another.
        const auto swapped = std::make_shared<bool>(false);
        const test::StandInVolumes disks(scratch.path() + "/from", [swapped] {
            return Volume{
                QString(),         "ext4", false, *swapped ? "UUID=BBBB" : "UUID=AAAA", Volume::Identity::known,
                *swapped ? 8u : 7u};
        });
        ASSERT_EQ(::mkdir((root + "/from").constData(), 0755), 0);
        ASSERT_EQ(::mkdir((root + "/to").constData(), 0755), 0);
        putBundle(root + "/from/Moved.icon", "moved");
        const Descriptor from(::open((root + "/from").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const Descriptor to(::open((root + "/to").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(from.valid() && to.valid());
        const QByteArray copy = leftByAMove(from.get(), to.get(), row.complete);
        // The stick pulled leaves its mount point empty; put back, it holds the original again.
        const auto pullStick = [&](bool out) {
            const QByteArray mounted = root + "/from", aside = root + "/stick";
            ASSERT_EQ(out ? ::rename(mounted.constData(), aside.constData()) : ::rmdir(mounted.constData()), 0);
            ASSERT_EQ(out ? ::mkdir(mounted.constData(), 0755) : ::rename(aside.constData(), mounted.constData()), 0);
        };
        switch (row.original) {
        case Original::there:
            break;
        case Original::gone:
            FileTree::remove(from.get(), "Moved.icon");
            break;
        case Original::replaced:
            ASSERT_EQ(::rename((root + "/from/Moved.icon").constData(), (root + "/Aside.icon").constData()), 0);
            putBundle(root + "/from/Moved.icon", "another");
            break;
        case Original::stickOut:
            pullStick(true);
            break;
        case Original::onAnotherDisk:
            *swapped = true;
            break;
        }
        if (row.somethingAtTheName)
            putBundle(root + "/to/Moved.icon", "other");

        const QString toFolder = scratch.path() + "/to";
        if (row.looked == Looked::atTheName) {
            EXPECT_EQ(StagingCopies::recover(to.get(), "Moved.icon"), std::nullopt);
        } else {
            const StagingCopies::Look look = StagingCopies::recoverMissing(toFolder);
            EXPECT_TRUE(look.restored.isEmpty());
            // Told once, by the name it is kept under.
            ASSERT_EQ(look.kept.size(), row.copyKept ? 1 : 0);
            if (row.copyKept) {
                EXPECT_EQ(look.kept[0].name, "Moved.icon");
                EXPECT_EQ(look.kept[0].copy, copy);
                EXPECT_EQ(look.kept[0].original, FileTree::realPath(root).value() + "/from/Moved.icon");
            }
            EXPECT_TRUE(StagingCopies::recoverMissing(toFolder).kept.isEmpty());
        }
        QStringList left;
        if (row.copyKept)
            left << QString::fromLatin1(copy) << QString::fromLatin1(copy + ".marker");
        if (row.somethingAtTheName)
            left << QStringLiteral("Moved.icon");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(entriesOf(root + "/to"), left);
        if (row.somethingAtTheName) {
            EXPECT_EQ(fileContentsAt(root + "/to/Moved.icon/icon.json"), "other");
        }
        // The original, wherever it is, is never touched.
        if (row.original == Original::stickOut)
            pullStick(false);
        if (row.original != Original::gone) {
            EXPECT_EQ(fileContentsAt(root + (row.original == Original::replaced ? "/Aside.icon" : "/from/Moved.icon") +
                                     "/icon.json"),
                      "moved");
        }
        // Its stick put back, the next look finds the original where it was: the copy goes, and no second bundle
        // stays.
        if (row.original == Original::stickOut && row.copyKept) {
            StagingCopies::recover(to.get(), "Moved.icon");
            EXPECT_EQ(entriesOf(root + "/to"), QStringList{});
        }
    }
}

// A marker names where a move's original is whole: one whose path runs through folders named in another script is
// read whole however long, and its copy goes as any other once the original is seen still there.
TEST(StagingCopies, AMarkerOfAMoveFromALongPathIsReadWhole) {
    const QTemporaryDir scratch;
    const QByteArray root = QFile::encodeName(scratch.path());
    // 1.7 KB of folders named in katakana: their path takes over 5 KB in the marker.
    QByteArray deep = root;
    for (int level = 0; level < 28; ++level) {
        deep += '/' + repeated("\xe3\x83\x95", 20);
        ASSERT_EQ(::mkdir(deep.constData(), 0755), 0) << std::strerror(errno);
    }
    putBundle(deep + "/Moved.icon", "moved");
    ASSERT_EQ(::mkdir((root + "/to").constData(), 0755), 0);
    const Descriptor from(::open(deep.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Descriptor to(::open((root + "/to").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(from.valid() && to.valid());
    const QByteArray copy = leftByAMove(from.get(), to.get(), true);
    ASSERT_GT(QFileInfo(QFile::decodeName(root + "/to/" + copy + ".marker")).size(), 5000);

    EXPECT_TRUE(StagingCopies::recoverMissing(scratch.path() + "/to").kept.isEmpty());
    EXPECT_EQ(entriesOf(root + "/to"), QStringList{});
    EXPECT_EQ(fileContentsAt(deep + "/Moved.icon/icon.json"), "moved");
}

// A move's copy being made is held by the move, in this process or another: nothing looking at the folder meanwhile
// takes it for one left behind, whether its original is there or not.
TEST(StagingCopies, AMovesCopyBeingMadeIsLeftAlone) {
    const QTemporaryDir scratch;
    const QByteArray root = QFile::encodeName(scratch.path());
    ASSERT_EQ(::mkdir((root + "/to").constData(), 0755), 0);
    putBundle(root + "/Moved.icon", "moved");
    const Descriptor from(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Descriptor to(::open((root + "/to").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray copy = StagingCopies::newName("Moved.icon");
    const Descriptor marker(StagingCopies::markMove(to.get(), copy, "Moved.icon", from.get(), "Moved.icon"));
    ASSERT_TRUE(marker.valid());
    ASSERT_EQ(FileTree::copy(from.get(), "Moved.icon", to.get(), copy), 0);
    ASSERT_EQ(StagingCopies::markComplete(marker.get()), 0);
    FileTree::remove(from.get(), "Moved.icon");
    EXPECT_EQ(StagingCopies::recover(to.get(), "Moved.icon"), std::nullopt);
    const StagingCopies::Look look = StagingCopies::recoverMissing(scratch.path() + "/to");
    EXPECT_TRUE(look.restored.isEmpty());
    EXPECT_TRUE(look.kept.isEmpty());
    EXPECT_EQ(entriesOf(root + "/to"), (QStringList{QString::fromLatin1(copy), QString::fromLatin1(copy + ".marker")}));
}
