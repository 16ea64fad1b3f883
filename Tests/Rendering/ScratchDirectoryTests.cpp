#include "IconFormat/IconBundle.h"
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

namespace vorla {
namespace {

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
        QFile file(folder + "/left.txt");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return 7;
    });
    EXPECT_EQ(value, 7);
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
        withScratchDirectory(base.path(), [&](const QString &folder) -> int {
            seen = folder;
            QDir(folder).mkpath("deep/er");
            throw RenderingError::toolFailed(RenderingError::Tool::ictool, 4, "boom");
        });
        ADD_FAILURE() << "no error";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error, RenderingError::toolFailed(RenderingError::Tool::ictool, 4, "boom"));
    }
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(seen));
}

TEST(ScratchDirectoryTest, MakesMissingParentsOfTheBase) {
    const QTemporaryDir base;
    const QString nested = base.path() + "/a/b";
    withScratchDirectory(nested, [](const QString &folder) { EXPECT_TRUE(QFileInfo(folder).isDir()); });
    EXPECT_TRUE(QFileInfo(nested).isDir());
}

TEST(ScratchDirectoryTest, AnUnusableBaseFailsWithFileSystemAndSkipsTheBody) {
    const QTemporaryDir base;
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

TEST(WriteForToolTest, WritesTheNamedBundleDirectlyInsideTheFolderPrivately) {
    const QTemporaryDir folder;
    const IconBundle bundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}},
                            {{"notes/readme.txt", "hello"}, {"com.drumwettle.vorla.json", "{}"}});
    const QString path = writeForTool(bundle, "Icon", folder.path());
    EXPECT_EQ(path, folder.path() + "/Icon.icon");
    EXPECT_EQ(IconBundle::fromContentsOf(path), bundle);
    for (const char *file : {"/icon.json", "/Assets/art.svg", "/notes/readme.txt"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(modeOf(path + QLatin1String(file)), 0600u);
    }
    EXPECT_EQ(modeOf(path), 0700u);
    EXPECT_EQ(modeOf(path + "/Assets"), 0700u);
}

TEST(WriteForToolTest, AnUnwritableBundleIsTheBundleError) {
    const QTemporaryDir folder;
    const IconBundle bundle(IconDocument::untitled(), {{"..", "x"}}, {});
    try {
        writeForTool(bundle, "Icon", folder.path());
        ADD_FAILURE() << "no error";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error.errorCase(), RenderingError::Case::bundle);
        ASSERT_TRUE(error.bundleError().has_value());
        EXPECT_EQ(error.bundleError()->errorCase(), IconFormatError::Case::fileSystem);
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
} // namespace vorla
