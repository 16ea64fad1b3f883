#include "App/Shell/Settings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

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
        const Settings settings;
        EXPECT_EQ(settings.value(row.key), Settings::defaultValue(row.key));
        clear();
    }
}

TEST_F(StoredSettings, ValuesAreWrittenOnlyWhenChangedAndReadBackInTheirKinds) {
    {
        Settings settings;
        settings.setSnaps(true);
        settings.setTintHue(0.25);
        settings.setShowsGrid(true);
        settings.setWallpaper(QStringLiteral("custom:A.png"));
    }
    QSettings file(QStringLiteral("drumwettle"), QStringLiteral("Vorla"));
    EXPECT_EQ(file.allKeys().size(), 3);
    EXPECT_FALSE(file.contains(Settings::snapsKey));
    const Settings settings;
    EXPECT_EQ(settings.tintHue(), 0.25);
    EXPECT_TRUE(settings.showsGrid());
    EXPECT_EQ(settings.wallpaper(), "custom:A.png");
}

} // namespace
