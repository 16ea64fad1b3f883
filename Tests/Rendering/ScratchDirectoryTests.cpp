/*
 * Exercises scratch folders on the real file system, from creation to removal, and the writing of
 * an icon bundle into a folder for a tool to read. The first tests hand a body to
 * withScratchDirectory and look at the folder from inside it, then again once the body has
 * returned or thrown. Later ones hold a ScratchDirectory object, or end a forked process that held
 * one, to tell folders in use from leftovers. Each test works under its own temporary folder, so
 * none depends on another's files.
 */
#include "IconFormat/IconBundle.h"
#include "Platform/FileName.h"
#include "Rendering/RenderingError.h"
#include "Rendering/ScratchDirectory.h"

#include "Support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorla {
namespace {

// Reads the entry itself, not the target of a link, and keeps the permission bits without the file
// type. The struct starts zeroed, so a path that cannot be read comes out as 0, which matches none
// of the modes expected below.
mode_t modeOf(const QString &path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

TEST(ScratchDirectoryTest, IsAFreshPrivateFolderRemovedAfterTheBody) {
    const QTemporaryDir base;
    QString seen;
    const int value = withScratchDirectory(base.path(), [&](const QString &folder) {
        seen = folder;
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(modeOf(folder), 0700u);
        // Leaves a file behind, so removal has to cope with a folder that is not empty.
        QFile file(folder + "/left.txt");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return 7;
    });
    EXPECT_EQ(value, 7);
    // Upper-case hexadecimal in groups of 8, 4, 4, 4 and 12 digits, without braces. Abandoned
    // folders are recognised by the same form further down.
    EXPECT_TRUE(QRegularExpression("^Vorla-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QFileInfo(seen).fileName())
                    .hasMatch())
        << seen.toStdString();
    EXPECT_EQ(QFileInfo(seen).absolutePath(), base.path());
    EXPECT_FALSE(QFileInfo::exists(seen));
}

TEST(ScratchDirectoryTest, IsRemovedAndTheBodysErrorPassesUnchangedWhenTheBodyFails) {
    const QTemporaryDir base;
    QString seen;
    try {
        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as returning void.
        withScratchDirectory(base.path(), [&](const QString &folder) -> int {
            seen = folder;
            QDir(folder).mkpath("deep/er");
            throw RenderingError::toolFailed(RenderingError::Tool::ictool, 4, "boom");
        });
        ADD_FAILURE() << "no error";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error, RenderingError::toolFailed(RenderingError::Tool::ictool, 4, "boom"));
    }
    // An empty path does not exist either, so without this check the next one would pass even if
    // the body had not run.
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(seen));
}

TEST(ScratchDirectoryTest, MakesMissingParentsOfTheBase) {
    const QTemporaryDir base;
    const QString nested = base.path() + "/a/b";
    // A body that returns nothing is accepted too. Only the scratch folder goes afterwards: the
    // base and the parent made for it stay.
    withScratchDirectory(nested, [](const QString &folder) { EXPECT_TRUE(QFileInfo(folder).isDir()); });
    EXPECT_TRUE(QFileInfo(nested).isDir());
}

TEST(ScratchDirectoryTest, AnUnusableBaseFailsWithFileSystemAndSkipsTheBody) {
    const QTemporaryDir base;
    // A plain file stands where the base folder should be, so no folder can be created beneath it.
    QFile file(base.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    bool ran = false;
    try {
        withScratchDirectory(file.fileName(), [&](const QString &) { ran = true; });
        ADD_FAILURE() << "no error";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error.errorCase(), RenderingError::Case::fileSystem);
        EXPECT_FALSE(error.text().isEmpty());
    }
    EXPECT_FALSE(ran);
}

// The folder goes from the folder it was made in, reached through that folder opened once: where that folder was moved
// aside and another took its path (as when another stick is mounted where the first was), the folder and all in it go
// from the first, and the other's entry of the same name stays.
TEST(ScratchDirectoryTest, IsRemovedFromTheFolderItWasMadeInWhateverTookThatFoldersPathSince) {
    const QTemporaryDir scratch;
    const QString place = scratch.path() + "/Place";
    const QString aside = scratch.path() + "/Aside";
    ASSERT_TRUE(QDir().mkpath(place));
    // Declared outside the block, since the checks need the name after staging is destroyed at the
    // block's end.
    QString name;
    {
        const ScratchDirectory staging(place, ".Vorla-");
        name = QFileInfo(staging.path()).fileName();
        writeForTool(IconBundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}}, {}), "Icon", staging.path());
        ASSERT_TRUE(QDir().rename(place, aside));
        // Takes over the exact path the scratch folder had. Removal by path would empty this
        // folder and leave the moved one behind.
        ASSERT_TRUE(QDir().mkpath(place + '/' + name));
        QFile theirs(place + '/' + name + "/theirs.txt");
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    }
    // Hidden entries are listed because the scratch folder's name starts with a dot; without the
    // flag a leftover would go unnoticed.
    EXPECT_TRUE(QDir(aside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(place + '/' + name + "/theirs.txt"));
}

// The scratch folder of a session killed outright: made and filled by a process that then ended without removing it.
QString abandonedFolder(const QString &base, const QString &prefix) {
    // After the fork the two processes share no variables, so the child passes the folder's path
    // back through this file.
    const QString pathFile = base + "/abandoned-path";
    const pid_t session = ::fork();
    if (session == 0) {
        const ScratchDirectory folder(base, prefix);
        writeForTool(IconBundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}}, {}), "Icon", folder.path());
        QFile path(pathFile);
        const bool written = path.open(QIODevice::WriteOnly) && path.write(QFile::encodeName(folder.path())) > 0;
        // Flushes what QFile still buffers, which _exit would drop.
        path.close();
        // No destructors: as if killed.
        ::_exit(written ? 0 : 1);
    }
    // Without the wait, the child could still be alive and holding the folder when the caller asks
    // for abandoned ones to be removed.
    int status = 0;
    ::waitpid(session, &status, 0);
    EXPECT_EQ(status, 0);
    QFile path(pathFile);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
    // returns a string.
    EXPECT_TRUE(path.open(QIODevice::ReadOnly));
    const QString folder = QFile::decodeName(path.readAll());
    // The file lies in the base folder, whose entries the caller compares exactly.
    path.remove();
    return folder;
}

TEST(ScratchDirectoryTest, RemovesOnlyTheFoldersThatNoLivingProcessHolds) {
    const QTemporaryDir base;
    const QTemporaryDir elsewhere;
    const QString uuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    const QString abandoned = abandonedFolder(base.path(), "Vorla-");
    const QString abandonedHidden = abandonedFolder(base.path(), ".Vorla-");
    ASSERT_TRUE(QFileInfo(abandoned + "/Icon.icon/Assets/art.svg").exists());
    const ScratchDirectory live(base.path());
    const ScratchDirectory liveHidden(base.path(), ".Vorla-");
    // Near misses that must stay: a prefix without a UUID, a UUID behind another prefix, one in
    // lower case, and, under fitting names, a plain file and a link to a folder.
    ASSERT_TRUE(QDir(base.path()).mkdir("Vorla-notes"));
    ASSERT_TRUE(QDir(base.path()).mkdir("Other-" + uuid));
    ASSERT_TRUE(QDir(base.path()).mkdir("Vorla-" + uuid.toLower()));
    QFile file(base.path() + "/Vorla-" + uuid);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/Vorla-1F8FAD5B-D9CB-469F-A165-70867728950E"));

    ScratchDirectory::removeAbandoned(base.path());
    ScratchDirectory::removeAbandoned(base.path(), ".Vorla-");

    QStringList expected = {live.path(),
                            liveHidden.path(),
                            base.path() + "/Vorla-notes",
                            base.path() + "/Other-" + uuid,
                            base.path() + "/Vorla-" + uuid.toLower(),
                            base.path() + "/Vorla-" + uuid,
                            base.path() + "/Vorla-1F8FAD5B-D9CB-469F-A165-70867728950E"};
    for (QString &path : expected)
        path = QFileInfo(path).fileName();
    // Both lists are put in the same plain string order, as QDir's default order ignores case.
    expected.sort();
    QStringList left =
        QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo(elsewhere.path()).isDir());
}

TEST(WriteForToolTest, WritesTheNamedBundleDirectlyInsideTheFolderPrivately) {
    const QTemporaryDir folder;
    const IconBundle bundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}},
                            {{"notes/readme.txt", "hello"}, {"com.drumwettle.vorla.json", "{}"}});
    const QString path = writeForTool(bundle, "Icon", folder.path());
    EXPECT_EQ(path, folder.path() + "/Icon.icon");
    // Reading the bundle back compares the whole content, including the second JSON file that the
    // mode checks below pass over.
    EXPECT_EQ(IconBundle::fromContentsOf(path), bundle);
    for (const char *file : {"/icon.json", "/Assets/art.svg", "/notes/readme.txt"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(modeOf(path + QLatin1String(file)), 0600u);
    }
    EXPECT_EQ(modeOf(path), 0700u);
    EXPECT_EQ(modeOf(path + "/Assets"), 0700u);
}

// The tool reads "icon.json" and the artwork it names, in UTF-8; files whose names are not UTF-8, two of which
// differ only in those bytes, are left out of its copy rather than fail it or leave what QDir cannot remove.
TEST(WriteForToolTest, LeavesOutFilesWhoseNamesAreNotUtf8) {
    QTemporaryDir folder;
    // A lone E9 byte before a dot is an incomplete UTF-8 sequence, and the bytes FF and FE never
    // occur in UTF-8.
    const IconBundle bundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}, {FileName::decode("extra\xe9.svg"), "x"}},
                            {{FileName::decode("notes/v\xff.txt"), "1"}, {FileName::decode("notes/v\xfe.txt"), "2"}});
    const QString path = writeForTool(bundle, "Icon", folder.path());
    EXPECT_EQ(IconBundle::fromContentsOf(path), IconBundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}}, {}));
    EXPECT_TRUE(folder.remove());
}

TEST(WriteForToolTest, AnUnwritableBundleIsTheBundleError) {
    const QTemporaryDir folder;
    // The name ".." means the parent folder, so the artwork cannot be written as a file.
    const IconBundle bundle(IconDocument::untitled(), {{"..", "x"}}, {});
    try {
        writeForTool(bundle, "Icon", folder.path());
        ADD_FAILURE() << "no error";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error.errorCase(), RenderingError::Case::bundle);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(error.bundleError().has_value());
        EXPECT_EQ(error.bundleError()->errorCase(), IconFormatError::Case::fileSystem);
    }
    // A failed write must leave no half-made bundle, hidden entries included.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
} // namespace vorla
