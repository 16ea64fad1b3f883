#pragma once

#include <QObject>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace vorla {

// The application's stored settings: one object per run, shared by every window and the menus, so a change
// made anywhere reaches every window through changed(key). A value is written only when it changes (never the
// defaults at start); an absent key or a stored value that does not read as its kind (text for a number, NaN,
// out of range, a list for a text) reads as the default.
class Settings : public QObject {
    Q_OBJECT
public:
    enum class Storage {
        user,   // the user's settings file, userFileName()
        memory, // nothing read from or written to disk: for tests and benchmarks
    };

    static constexpr const char *tintHueKey = "tintHue";
    static constexpr const char *showsGridKey = "showsGrid";
    static constexpr const char *snapsKey = "snaps";
    static constexpr const char *snapsToPixelsKey = "snapsToPixels";
    static constexpr const char *drawingGridSpacingKey = "drawingGridSpacing";
    static constexpr const char *wallpaperKey = "wallpaper";
    static constexpr const char *showsWallpaperKey = "showsWallpaper";
    static constexpr const char *canvasColorKey = "canvasColor";
    static constexpr const char *exportChoicesKey = "exportChoices";
    static constexpr const char *exportFoldersKey = "exportFolders";
    static constexpr const char *lastBundleFolderKey = "lastBundleFolder";
    static constexpr const char *lastReferenceFolderKey = "lastReferenceFolder";
    static constexpr const char *fileDialogShowsDetailsKey = "fileDialogShowsDetails";
    static constexpr const char *fileDialogShowsHiddenKey = "fileDialogShowsHidden";

    explicit Settings(Storage storage = Storage::user, QObject *parent = nullptr);
    // The settings kept in the file at the path. When the path holds anything but a regular file (reading a FIFO
    // would wait for a writer for ever), it is left alone: the run starts with the defaults and keeps its changes
    // in memory.
    explicit Settings(const QString &fileName, QObject *parent = nullptr);
    ~Settings() override;

    // "drumwettle/Vorla.conf" in the user's configuration folder, where QSettings keeps the application's settings.
    static QString userFileName();

    // The value of a key as its kind (double, bool or QString), else its default; for a key of no known kind
    // the stored value as it is, or an invalid QVariant.
    QVariant value(const QString &key) const;
    // Stores the value when it differs from what value(key) gives, then tells of it. An invalid QVariant
    // removes the key, so it reads as its default again.
    void setValue(const QString &key, const QVariant &value);
    // The default of a known key; an invalid QVariant for a key without one ("canvasColor") or an unknown key.
    static QVariant defaultValue(const QString &key);

    double tintHue() const;
    void setTintHue(double hue);
    bool showsGrid() const;
    void setShowsGrid(bool shows);
    bool snaps() const;
    void setSnaps(bool snaps);
    bool snapsToPixels() const;
    void setSnapsToPixels(bool snaps);
    double drawingGridSpacing() const;
    void setDrawingGridSpacing(double spacing);
    // Text forms; their meaning belongs to the wallpaper and export code.
    QString wallpaper() const;
    void setWallpaper(const QString &text);
    bool showsWallpaper() const;
    void setShowsWallpaper(bool shows);
    std::optional<QString> canvasColor() const;
    void setCanvasColor(const std::optional<QString> &text);
    QString exportChoices() const;
    void setExportChoices(const QString &text);
    QString exportFolders() const;
    void setExportFolders(const QString &text);
    // The folder of the bundle last opened or saved; empty before the first.
    QString lastBundleFolder() const;
    void setLastBundleFolder(const QString &folder);
    // The folder of the picture last added as a reference image; empty before the first.
    QString lastReferenceFolder() const;
    void setLastReferenceFolder(const QString &folder);
    // How the file dialog last showed folders: in columns rather than a list, hidden entries included.
    bool fileDialogShowsDetails() const;
    void setFileDialogShowsDetails(bool shows);
    bool fileDialogShowsHidden() const;
    void setFileDialogShowsHidden(bool shows);

signals:
    void changed(const QString &key);

private:
    QVariant stored(const QString &key) const;

    std::unique_ptr<QSettings> m_file;
    QHash<QString, QVariant> m_memory;
};

} // namespace vorla
