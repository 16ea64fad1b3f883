/*
 * Checks how a folder of files becomes an IconBundle and turns back into files. A FileWrapper tree
 * is split into the document, the assets and the other files, and fileWrapper puts them together
 * again; fromContentsOf and write do the same against the disk. The first tests work on trees in
 * memory, while those on the IconBundleOnDisk fixture use a temporary folder. Three rules run
 * through them: a document that still equals what was read keeps its exact bytes, names that would
 * lead out of their folder are refused, and a file that can't be held fails the read instead of
 * vanishing at the next save.
 */
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconFormatError.h"
#include "JSONTesting.h"
#include "Support/ModelPrinters.h"
#include "Support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace vorla {
namespace {

FileWrapper file(const QByteArray &bytes) {
    return FileWrapper::regularFile(bytes);
}
// Taken by value so that a braced list at the call builds the children directly, which lets the
// tests nest calls into a readable tree.
FileWrapper folder(FileWrapper::Children children) {
    return FileWrapper::directory(std::move(children));
}

// "icon.json" in an unusual layout, which an unchanged document must keep.
const QByteArray tabbedJSON = "{\t\"groups\":[{\"layers\":[{\"image-name\":\"a.png\"}]}],\"vendor\":1.50}";

IconFormatError::Case failureOf(const FileWrapper &wrapper) {
    try {
        IconBundle::fromFileWrapper(wrapper);
    } catch (const IconFormatError &error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "read";
    // A value-initialised enumeration is zero, which may equal the expected case. The failure
    // recorded just before is what makes the test fail when nothing was thrown.
    return {};
}

TEST(IconBundle, NotBundles) {
    EXPECT_EQ(failureOf(file("{}")), IconFormatError::Case::notABundle);
    EXPECT_EQ(failureOf(folder({})), IconFormatError::Case::missingDocument);
    // The document has to be a regular file named exactly "icon.json" at the top level. A folder
    // of that name, a capital letter or a place inside Assets all count as missing, while the last
    // case has the right file with unreadable content and so is malformed.
    EXPECT_EQ(failureOf(folder({{"icon.json", folder({{"x", file("{}")}})}})), IconFormatError::Case::missingDocument);
    EXPECT_EQ(failureOf(folder({{"Icon.json", file("{}")}})), IconFormatError::Case::missingDocument);
    EXPECT_EQ(failureOf(folder({{"Assets", folder({{"icon.json", file("{}")}})}})),
              IconFormatError::Case::missingDocument);
    EXPECT_EQ(failureOf(folder({{"icon.json", file("{\"groups\": 1}")}})), IconFormatError::Case::malformedDocument);
}

TEST(IconBundle, FilesGoWhereTheyBelong) {
    // Holds a file at each depth that matters, hidden files, and an empty folder both at the top
    // and inside Assets.
    const FileWrapper tree = folder({
        {"icon.json", file(tabbedJSON)},
        {"Assets", folder({{"a.png", file("A")},
                           {".hidden.svg", file("H")},
                           {"sub", folder({{"b.png", file("B")}, {"empty", folder({})}})}})},
        {"README", file("R")},
        {".DS_Store", file("D")},
        {"nested", folder({{"deeper", folder({{"x.bin", file("X")}})}})},
        {"empty", folder({})},
    });
    const IconBundle bundle = IconBundle::fromFileWrapper(tree);
    // Only direct children of Assets become assets, keyed by bare name. Deeper files go to
    // otherFiles under their path from the bundle's root, so b.png in sub is found as
    // "Assets/sub/b.png".
    EXPECT_EQ(bundle.assets, (std::map<AssetName, QByteArray>{{"a.png", "A"}, {".hidden.svg", "H"}}));
    EXPECT_EQ(bundle.otherFiles,
              (std::map<QString, QByteArray>{
                  {"Assets/sub/b.png", "B"}, {"README", "R"}, {".DS_Store", "D"}, {"nested/deeper/x.bin", "X"}}));
    // Both empty folders are left out: the bundle records files only, so a folder exists in the
    // output just because some file's path needs it.
    const FileWrapper expected = folder({
        {"icon.json", file(tabbedJSON)},
        {"Assets", folder({{"a.png", file("A")}, {".hidden.svg", file("H")}, {"sub", folder({{"b.png", file("B")}})}})},
        {"README", file("R")},
        {".DS_Store", file("D")},
        {"nested", folder({{"deeper", folder({{"x.bin", file("X")}})}})},
    });
    EXPECT_EQ(bundle.fileWrapper(), expected) << "every file in place, empty folders gone";
}

TEST(IconBundle, OnlyADocument) {
    const IconBundle bundle = IconBundle::fromFileWrapper(folder({{"icon.json", file(tabbedJSON)}}));
    EXPECT_TRUE(bundle.assets.empty());
    EXPECT_TRUE(bundle.otherFiles.empty());
    EXPECT_EQ(bundle.fileWrapper(), folder({{"icon.json", file(tabbedJSON)}})) << "no Assets folder";
}

TEST(IconBundle, UnchangedDocumentKeepsItsBytes) {
    IconBundle bundle = IconBundle::fromFileWrapper(folder({{"icon.json", file(tabbedJSON)}}));
    EXPECT_EQ(bundle.documentJSON(), tabbedJSON);
    // Kept so that the edit below can be undone by assigning an equal value.
    const IconDocument read = bundle.document;

    bundle.document.groups.first().name = QStringLiteral("changed");
    const QByteArray changed = bundle.documentJSON();
    // Once the document differs from what was read, the original bytes are dropped in favour of a
    // full encoding. The vendor number shows it: 1.50 in the source becomes 1.5, though the
    // unknown key itself survives.
    EXPECT_EQ(changed, bundle.document.jsonData());
    EXPECT_TRUE(changed.contains("\"vendor\" : 1.5")) << changed.constData();

    // The choice between old bytes and new encoding rests on comparing values. A flag set at the
    // first edit would fail here.
    bundle.document = read;
    EXPECT_EQ(bundle.documentJSON(), tabbedJSON) << "an undone edit restores the bytes read";

    const IconBundle copy = bundle;
    EXPECT_EQ(copy.documentJSON(), tabbedJSON);
}

TEST(IconBundle, BuiltInMemoryAlwaysEncodes) {
    const IconBundle read = IconBundle::fromFileWrapper(folder({{"icon.json", file(tabbedJSON)}}));
    // Holds an equal document but was never read from bytes, so it has no original layout to fall
    // back on.
    const IconBundle built(read.document, {}, {});
    EXPECT_EQ(built, read) << "where a bundle came from takes no part in equality";
    EXPECT_EQ(built.documentJSON(), read.document.jsonData());
    // Guards the fixture as well: if tabbedJSON happened to match the encoder's layout, the tests
    // on kept bytes would prove nothing.
    EXPECT_NE(built.documentJSON(), read.documentJSON());
}

TEST(IconBundle, FileNamedAssetsGivesWayToTheAssetsFolder) {
    IconBundle bundle = IconBundle::fromFileWrapper(folder({{"icon.json", file("{}")}, {"Assets", file("plain")}}));
    // Assets is a plain file here, so it is treated like any other file and, as long as there are
    // no assets, written back in its place.
    EXPECT_EQ(bundle.otherFiles, (std::map<QString, QByteArray>{{"Assets", "plain"}}));
    EXPECT_EQ(bundle.fileWrapper().fileWrappers().at("Assets"), file("plain"));
    // One asset is enough to need a real Assets folder. A folder and a file can't share the name,
    // and the folder wins.
    bundle.assets.emplace("a.svg", "<svg/>");
    EXPECT_EQ(bundle.fileWrapper().fileWrappers().at("Assets"), folder({{"a.svg", file("<svg/>")}}));
}

TEST(IconBundle, NamesThatLeaveTheirFolderAreRefused) {
    const IconBundle base(IconDocument(), {}, {});
    // An asset name is a single path component, so a slash is refused even where the path would
    // stay inside the bundle, as in "a/b.png".
    const char *badAssets[] = {"..", ".", "", "a/b.png", "../escape.png"};
    for (const char *name : badAssets) {
        SCOPED_TRACE(name);
        // Starts from a clean copy in each turn, so the exception can come only from the name
        // under test and not from an earlier one.
        IconBundle bundle = base;
        bundle.assets.emplace(AssetName(name), "x");
        EXPECT_THROW(bundle.fileWrapper(), IconFormatError);
    }
    // Other files may use slashes, but each part between them must be non-empty and neither "."
    // nor "..". So "a//b" fails on its empty middle part, "a/" on its last and "/abs" on its
    // first.
    const char *badPaths[] = {"../x", "a/../../x", "/abs", "a//b", "a/", ".", "a/./b", ""};
    for (const char *path : badPaths) {
        SCOPED_TRACE(path);
        IconBundle bundle = base;
        bundle.otherFiles.emplace(QString::fromUtf8(path), "x");
        try {
            bundle.fileWrapper();
            ADD_FAILURE() << "written";
        } catch (const IconFormatError &error) {
            EXPECT_EQ(error.errorCase(), IconFormatError::Case::fileSystem);
        }
    }
}

TEST(IconBundle, EqualityComparesContentsNotSharing) {
    // Both bundles build their 1000 bytes separately, so equality can't succeed merely because the
    // two share one buffer.
    const IconBundle a(IconDocument(), {{"a.png", QByteArray(1000, 'a')}}, {{"x/y", "1"}});
    IconBundle b(IconDocument(), {{"a.png", QByteArray(1000, 'a')}}, {{"x/y", "1"}});
    EXPECT_EQ(a, b);
    // Changes the very last byte, index 999 of 1000, so a comparison that stops early or looks
    // only at sizes would miss it.
    b.assets.begin()->second[999] = 'b';
    EXPECT_NE(a, b);
    IconBundle c = a;
    EXPECT_EQ(a, c);
    // A file without content still counts as a difference, because its name is part of the bundle.
    c.otherFiles.emplace("z", "");
    EXPECT_NE(a, c);
    IconBundle d = a;
    // A features list that is present but empty isn't the same as no list at all.
    d.document.features = QList<QString>();
    EXPECT_NE(a, d);
}

// GoogleTest builds a new fixture object for each test, so each test gets its own temporary
// folder, which QTemporaryDir removes when the fixture is destroyed.
class IconBundleOnDisk : public testing::Test {
protected:
    QString path(const QString &relative) const { return m_scratch.filePath(relative); }

    QTemporaryDir m_scratch;
};

TEST_F(IconBundleOnDisk, WritesAndReadsBack) {
    IconBundle bundle(IconDocument::untitled(), {{"a.svg", "<svg/>"}}, {{"notes/n.txt", "n"}});
    bundle.write(path("Icon.icon"));
    const IconBundle read = IconBundle::fromContentsOf(path("Icon.icon"));
    EXPECT_EQ(read, bundle);
    EXPECT_EQ(read.documentJSON(), IconDocument::untitled().jsonData());

    // Saves a bundle without assets over one that had some. Writing into the existing folder
    // without clearing it would leave the old a.svg behind, and it would return at the next read.
    IconBundle changed = read;
    changed.assets.clear();
    changed.write(path("Icon.icon"));
    EXPECT_FALSE(QDir(path("Icon.icon/Assets")).exists()) << "the whole folder is replaced";
    EXPECT_EQ(IconBundle::fromContentsOf(path("Icon.icon")), changed);
}

TEST_F(IconBundleOnDisk, OddNamesRoundTrip) {
    // 251 letters plus the 4 of ".png" give 255 bytes, the longest single file name common Unix
    // file systems accept.
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".png");
    const QStringList names = {QStringLiteral("レイヤー 1.png"),
                               QStringLiteral("new\nline.svg"),
                               QStringLiteral("-dash.png"),
                               QStringLiteral("back\\slash.png"),
                               QStringLiteral("icon.json"),
                               QStringLiteral("..."),
                               QStringLiteral(" "),
                               QStringLiteral("en – dash.svg"),
                               longName};
    IconBundle bundle(IconDocument(), {}, {});
    // Each name is used as an asset and again below "odd/", where "icon.json" is an ordinary file
    // and "..." an ordinary name. The content is the name itself, so two files that changed places
    // would be noticed.
    for (const QString &name : names) {
        bundle.assets.emplace(AssetName(name), name.toUtf8());
        bundle.otherFiles.emplace(QStringLiteral("odd/") + name, name.toUtf8());
    }
    bundle.write(path("Odd.icon"));
    EXPECT_EQ(IconBundle::fromContentsOf(path("Odd.icon")), bundle);
}

TEST_F(IconBundleOnDisk, LinksAndSpecialFilesAreDroppedNeverFollowed) {
    const QString bundle = path("Icon.icon");
    folder({{"icon.json", file("{}")}, {"Assets", folder({{"a.png", file("A")}})}}).write(bundle);
    QFile outside(path("outside.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    ASSERT_TRUE(QDir().mkpath(path("outside-folder")));
    ASSERT_TRUE(QFile::link(path("outside.txt"), bundle + "/Assets/link.png"));
    ASSERT_TRUE(QFile::link(path("outside-folder"), bundle + "/linked-folder"));
    ASSERT_TRUE(QFile::link("icon.json", bundle + "/Assets/relative.png"));
    ASSERT_TRUE(QDir().mkpath(bundle + "/empty/inner"));
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened
    // it like a regular file would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(bundle + "/Assets/fifo").constData(), 0644), 0);

    const IconBundle read = IconBundle::fromContentsOf(bundle);
    EXPECT_EQ(read.assets, (std::map<AssetName, QByteArray>{{"a.png", "A"}}));
    EXPECT_TRUE(read.otherFiles.empty());
    // Writing back over the same folder removes the links, the pipe and the empty folders, since
    // none of them was recorded at reading.
    read.write(bundle);
    EXPECT_EQ(FileWrapper::fromPath(bundle),
              folder({{"icon.json", file("{}")}, {"Assets", folder({{"a.png", file("A")}})}}));
    // Removing the old folder must delete the links themselves and not what they point to.
    QFile kept(path("outside.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "secret") << "nothing outside the bundle was touched";
}

// A path with nothing at it is a file system error that names the path, in contrast to an existing
// plain file, which is reported as not being a bundle.
TEST_F(IconBundleOnDisk, MissingLocationIsAFileSystemError) {
    try {
        IconBundle::fromContentsOf(path("missing.icon"));
        FAIL() << "read";
    } catch (const IconFormatError &error) {
        EXPECT_EQ(error.errorCase(), IconFormatError::Case::fileSystem);
        EXPECT_TRUE(error.text().contains(QStringLiteral("missing.icon"))) << error.what();
    }
}

// A file that no icon holds fails the read before it is read, whether it is one byte too many or a sparse file
// far larger than memory.
TEST_F(IconBundleOnDisk, AFileBeyondTheLimitFailsTheReadNamingIt) {
    // The limit is 256 × 1,048,576 = 268,435,456 bytes, so the first size is exactly one over; the
    // second is 40 GiB. The casts come before the shifts because 40 << 30 doesn't fit in an int.
    for (const qint64 size : {(qint64(256) << 20) + 1, qint64(40) << 30}) {
        SCOPED_TRACE(size);
        QTemporaryDir scratch;
        const QString bundle = scratch.filePath("Huge.icon");
        IconBundle(IconDocument::untitled(), {{"a.svg", "<svg/>"}}, {}).write(bundle);
        QFile huge(bundle + "/Assets/huge.bin");
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data, which keeps even the 40 GiB case quick where
        // sparse files are supported.
        ASSERT_TRUE(huge.resize(size));
        huge.close();
        try {
            IconBundle::fromContentsOf(bundle);
            ADD_FAILURE() << "read";
        } catch (const IconFormatError &error) {
            EXPECT_EQ(error.errorCase(), IconFormatError::Case::fileSystem);
            EXPECT_EQ(error.text().toStdString(), "Couldn't read \"" + bundle.toStdString() +
                                                      "/Assets/huge.bin\": it is larger than 256 MB, the most one "
                                                      "file may have");
        }
    }
}

TEST_F(IconBundleOnDisk, PlainFileAtTheLocationIsNotABundle) {
    QFile plain(path("plain.icon"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    try {
        IconBundle::fromContentsOf(path("plain.icon"));
        FAIL() << "read";
    } catch (const IconFormatError &error) {
        EXPECT_EQ(error, IconFormatError::notABundle());
    }
}

TEST_F(IconBundleOnDisk, FailedWriteLeavesTheDestinationAsItWas) {
    const QString bundle = path("Icon.icon");
    const FileWrapper before = folder({{"icon.json", file("{ }")}, {"keep.txt", file("k")}});
    before.write(bundle);

    // JSON has no way to write NaN, so this document can be built but not encoded. Both this
    // failure and the bad name below must occur before the destination is touched.
    IconDocument unencodable;
    IconGroup group;
    group.opacity = Specializable<double>::plain(std::nan(""));
    unencodable.groups.append(group);
    EXPECT_THROW(IconBundle(unencodable, {}, {}).write(bundle), IconFormatError);

    IconBundle badName(IconDocument(), {}, {{"../escape", "x"}});
    EXPECT_THROW(badName.write(bundle), IconFormatError);

    EXPECT_EQ(FileWrapper::fromPath(bundle), before);
    // Taken relative to the bundle, "../escape" would land beside it, directly in the scratch
    // folder.
    EXPECT_FALSE(QFile::exists(path("escape")));
}

// Dropping an unreadable file would delete it from disk at the next save, so the read fails instead.
TEST_F(IconBundleOnDisk, UnreadableFileFailsTheReadNamingIt) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const QString bundle = path("Icon.icon");
    folder({{"icon.json", file("{}")}, {"Assets", folder({{"art work.png", file("A")}})}}).write(bundle);
    // QTemporaryDir makes its folder accessible to the owner only. Another user has to pass
    // through every folder on the way, or the read would fail on a folder and not on the file this
    // test is about.
    for (const QString &folderPath : {m_scratch.path(), bundle, bundle + "/Assets"})
        ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 0755), 0);
    const QByteArray locked = QFile::encodeName(bundle + "/Assets/art work.png");
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);

    // Optional, because reduced access is needed only when running as root, for whom mode 0 is
    // normally no barrier. It also lets the test end that state early.
    std::optional<test::UnprivilegedFileAccess> unprivileged;
    if (::geteuid() == 0)
        unprivileged.emplace();
    // Tries the file directly before trusting the setup: if it opens despite mode 0, the test
    // could prove nothing and is skipped.
    const int probe = ::open(locked.constData(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "file permissions do not apply to this process";
    }
    try {
        IconBundle::fromContentsOf(bundle);
        ADD_FAILURE() << "read without the unreadable file";
    } catch (const IconFormatError &error) {
        EXPECT_EQ(error.errorCase(), IconFormatError::Case::fileSystem);
        EXPECT_TRUE(error.text().contains(QStringLiteral("art work.png"))) << error.what();
    }
    // Ended before the chmod that follows, since only a file's owner or root may change its mode.
    unprivileged.reset();
    ::chmod(locked.constData(), 0644);
}

} // namespace
} // namespace vorla
