#include "App/Shell/Settings.h"
#include "Platform/FileName.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>

using namespace vorla;

namespace {

TEST(Settings, FreshSettingsReadTheDefaults) {
    const Settings settings(Settings::Storage::memory);
    EXPECT_EQ(settings.tintHue(), 0.75);
    EXPECT_FALSE(settings.showsGrid());
    EXPECT_TRUE(settings.snaps());
    EXPECT_TRUE(settings.snapsToPixels());
    EXPECT_EQ(settings.drawingGridSpacing(), 32);
    EXPECT_EQ(settings.wallpaper(), "builtIn:6 - sine-gray.jpeg");
    EXPECT_TRUE(settings.showsWallpaper());
    EXPECT_EQ(settings.canvasColor(), std::nullopt);
    EXPECT_EQ(settings.exportChoices(), "Default,Dark;1x,homeScreen");
    EXPECT_EQ(settings.exportFolders(), "");
}

TEST(Settings, AChangeIsSignalledOnceForItsKeyAndAnEqualValueIsSilent) {
    Settings settings(Settings::Storage::memory);
    QSignalSpy changed(&settings, &Settings::changed);
    settings.setShowsGrid(true);
    settings.setShowsGrid(true);
    settings.setSnaps(true); // the default already
    settings.setValue(Settings::drawingGridSpacingKey, 16.0);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), "showsGrid");
    EXPECT_EQ(changed.at(1).at(0).toString(), "drawingGridSpacing");
    EXPECT_TRUE(settings.showsGrid());
    EXPECT_EQ(settings.drawingGridSpacing(), 16);

    settings.setCanvasColor(QStringLiteral("srgb:1,0,0"));
    settings.setCanvasColor(std::nullopt);
    EXPECT_EQ(changed.size(), 4);
    EXPECT_EQ(settings.canvasColor(), std::nullopt);
}

TEST(Settings, AValueOfTheWrongKindIsRefused) {
    Settings settings(Settings::Storage::memory);
    QSignalSpy changed(&settings, &Settings::changed);
    settings.setValue(Settings::tintHueKey, QStringLiteral("blue"));
    settings.setValue(Settings::tintHueKey, std::nan(""));
    settings.setValue(Settings::wallpaperKey, 3);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(settings.tintHue(), 0.75);
}

// The user's settings file, written by hand: whatever does not read as its key's kind reads as the default.
class StoredSettings : public testing::Test {
protected:
    // A folder of this run's own, so suites running at once never share a settings file.
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    }

    static void clear() {
        QSettings file(QStringLiteral("drumwettle"), QStringLiteral("Vorla"));
        file.clear();
        file.sync();
    }
    static void store(const QString &key, const QVariant &value) {
        QSettings file(QStringLiteral("drumwettle"), QStringLiteral("Vorla"));
        file.setValue(key, value);
        file.sync();
    }

    // The file QSettings keeps them in for this folder.
    QString fileName() const { return m_folder.filePath(QStringLiteral("drumwettle/Vorla.conf")); }

    QTemporaryDir m_folder;
};

TEST_F(StoredSettings, HandEditedValuesThatDoNotReadGiveTheDefaults) {
    const struct {
        const char *key;
        QVariant stored;
    } cases[] = {
        {Settings::tintHueKey, QStringLiteral("blue")},
        {Settings::tintHueKey, QStringLiteral("nan")},
        {Settings::tintHueKey, QStringLiteral("1e308")},
        {Settings::tintHueKey, QStringLiteral("-0.5")},
        {Settings::drawingGridSpacingKey, QStringLiteral("1e308")},
        {Settings::drawingGridSpacingKey, QStringLiteral("0")},
        {Settings::drawingGridSpacingKey, QStringLiteral("inf")},
        {Settings::showsGridKey, QStringLiteral("maybe")},
        {Settings::snapsKey, QStringLiteral("2")},
        {Settings::canvasColorKey, QStringList{"1", "2"}},
        {Settings::wallpaperKey, QStringList{"builtIn:a", "b"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.key) + " = " + row.stored.toStringList().join(',').toStdString());
        store(row.key, row.stored);
        const Settings settings(fileName());
        EXPECT_EQ(settings.value(row.key), Settings::defaultValue(row.key));
        clear();
    }
}

TEST_F(StoredSettings, ValuesAreWrittenOnlyWhenChangedAndReadBackInTheirKinds) {
    {
        Settings settings(fileName());
        settings.setSnaps(true);
        settings.setTintHue(0.25);
        settings.setShowsGrid(true);
        settings.setWallpaper(QStringLiteral("custom:A.png"));
    }
    QSettings file(QStringLiteral("drumwettle"), QStringLiteral("Vorla"));
    EXPECT_EQ(file.allKeys().size(), 3);
    EXPECT_FALSE(file.contains(Settings::snapsKey));
    const Settings settings(fileName());
    EXPECT_EQ(settings.tintHue(), 0.25);
    EXPECT_TRUE(settings.showsGrid());
    EXPECT_EQ(settings.wallpaper(), "custom:A.png");
}

// Paths come back byte for byte whatever their names: one that is UTF-8 as the text it always was, so that files
// written before read the same; one that is not by its bytes, which the file's text would turn into '?'.
TEST_F(StoredSettings, PathsAreReadBackByteForByte) {
    const QString odd = FileName::decode("/home/user/caf\xe9/Icons");
    const struct {
        const char *title;
        const char *key;
        QString path;
        bool storedAsText;
    } cases[] = {
        {"a plain folder", Settings::lastBundleFolderKey, QStringLiteral("/home/user/Grüße/Icons"), true},
        {"a folder whose name is not UTF-8", Settings::lastBundleFolderKey, odd, false},
        {"export folders", Settings::exportFoldersKey, odd + QChar(0x1F) + odd + QStringLiteral("/Exports"), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        Settings(fileName()).setValue(QLatin1String(row.key), row.path);
        EXPECT_EQ(Settings(fileName()).value(QLatin1String(row.key)).toString(), row.path);
        QSettings file(QStringLiteral("drumwettle"), QStringLiteral("Vorla"));
        EXPECT_EQ(file.value(row.key).typeId() == QMetaType::QString, row.storedAsText);
        clear();
    }
}

// A settings file, or the lock file QSettings takes beside it, that is a FIFO would hang the start inside QSettings
// (a FIFO waits for a writer), a folder would never read: the run starts with the defaults, keeps its changes in
// memory and leaves the path as it is.
TEST_F(StoredSettings, ASettingsPathThatIsNotARegularFileIsLeftAloneAndTheDefaultsUsed) {
    store(Settings::tintHueKey, QStringLiteral("0.25"));
    const QByteArray file = QFile::encodeName(fileName());
    const QByteArray lock = QFile::encodeName(fileName() + ".lock");
    const struct {
        const char *title;
        std::function<bool()> make;
        QByteArray path;
        mode_t kind;
    } cases[] = {
        {"a FIFO", [&] { return QFile::remove(fileName()) && ::mkfifo(file.constData(), 0600) == 0; }, file, S_IFIFO},
        {"a folder", [&] { return QFile::remove(fileName()) && ::mkdir(file.constData(), 0700) == 0; }, file, S_IFDIR},
        {"a FIFO for its lock", [&] { return ::mkfifo(lock.constData(), 0600) == 0; }, lock, S_IFIFO},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        ASSERT_TRUE(Settings(fileName()).tintHue() == 0.25 && row.make());
        {
            Settings settings(fileName());
            EXPECT_EQ(settings.tintHue(), 0.75);
            settings.setShowsGrid(true);
            EXPECT_TRUE(settings.showsGrid());
        }
        struct stat status;
        ASSERT_EQ(::stat(row.path.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, row.kind);
        ::remove(row.path.constData());
        store(Settings::tintHueKey, QStringLiteral("0.25"));
    }
}

} // namespace
