#pragma once

#include "App/Previews/Wallpaper.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorla {

class AppServices;

// The application's one list of wallpapers: the pictures shipped beside the renderer tool, then the ones the user
// added, each with a small thumbnail. It decodes the chosen picture for the backdrop (keeping the last two) and
// for exports, copies a picked picture into the user's folder and deletes it again.
//
// Lives on the GUI thread; listing, decoding, copying and deleting run on a pool bounded by the machine's cores
// and their results are applied back on the GUI thread. Nothing it starts is ever cancelled. No operation
// reports an error: a failure is an absent result or an unchanged list.
class WallpaperLibrary : public QObject {
    Q_OBJECT
public:
    struct Item {
        Wallpaper wallpaper;
        QImage thumbnail;
    };

    // Reads the picture file with its longer side at most `longestSide` pixels, orientation applied and never
    // enlarged; a null image when it is not a readable picture. Called on worker threads, several at once.
    using Decoder = std::function<QImage(const QString &path, int longestSide)>;

    explicit WallpaperLibrary(const QString &customFolder = standardCustomFolder(), Decoder decoder = decodeFile,
                              QObject *parent = nullptr);

    // The application's one library, for every window: made on first use as a child of the services, on the
    // standard folders, and loaded with the renderer tool's location (or none) as soon as the tool search ends.
    static WallpaperLibrary *shared(AppServices &services);

    // The application data folder's "Wallpapers"; created by the first add only.
    static QString standardCustomFolder();
    // The renderer tool's Backgrounds folder: the tool's path without its last two components, then
    // "Frameworks/IconComposerKit.framework/Resources/Backgrounds".
    static QString builtInFolder(const QString &ictool);
    // The standard decoder: regular files only, through Raster (no SVG).
    static QImage decodeFile(const QString &path, int longestSide);
    // What a thumbnail, backdrop or export decode gives: the picture at most min(cap, ⌈maxPixels / keeping⌉)
    // pixels on its longer side, then, when `keeping` is below 1, its centred `keeping` part widened to whole
    // pixels.
    static QImage decode(const Decoder &decoder, const QString &path, int maxPixels, double keeping, int cap);

    // Records the folders (none built in without a tool), becomes ready at once and scans both folders in the
    // background; the scan's result replaces `items` when it arrives. The scan sorts names in natural order
    // with the default locale's collator (English when that locale is C, whose collator ignores numbers).
    void load(const std::optional<QString> &ictool);

    const QList<Item> &items() const { return m_items; }
    // The folders are known; the scan may still be running.
    bool isReady() const { return m_isReady; }
    const std::optional<QString> &builtInFolder() const { return m_builtInFolder; }
    const QString &customFolder() const { return m_customFolder; }

    // The wallpaper's file, or none when its folder is unknown or its name could leave the folder.
    std::optional<QString> url(const Wallpaper &wallpaper) const;

    // The picture for the backdrop (at most 4096 pixels), through a cache of the two used last: a decode under
    // way is shared, a failed one is remembered. A null image when there is none.
    QFuture<QImage> image(const Wallpaper &wallpaper);
    // The picture for an export (at most 8192 pixels), never cached.
    QFuture<QImage> exportImage(const Wallpaper &wallpaper);
    // The built-in default in place of a user's wallpaper missing from a non-empty list; otherwise unchanged.
    // Reads only `items`.
    Wallpaper available(const Wallpaper &wallpaper) const;
    // What an add gave: the wallpaper made, or none; then the words that refuse a file too large to read, which
    // the user can do something about (empty for any other failure).
    struct Added {
        std::optional<Wallpaper> wallpaper;
        QString refusal;
    };
    // Copies a picked picture, bytes unchanged, into the user folder under a new upper-case UUID name with the
    // lower-case extension, after any scan under way has been applied; appends it to `items`. No wallpaper when
    // it is not a readable picture (then nothing is copied and no folder is made) or the copy fails.
    QFuture<Added> add(const QString &path);
    // Deletes a user's picture and then takes it out of `items` and the cache; gives whether it did. A built-in
    // wallpaper, a name that could leave the folder, or a file that cannot be deleted leaves the list as it is,
    // so the list always matches the disk.
    QFuture<bool> remove(const Wallpaper &wallpaper);

signals:
    void itemsChanged();
    void readyChanged();

private:
    // One backdrop decode, shared by every request that arrives while it runs.
    struct Decode {
        std::optional<QImage> result;
        std::vector<QPromise<QImage>> waiting;
    };

    static QFuture<QImage> answer(Decode &decode);
    void whenLoaded(std::function<void()> action);
    void startCopy(const QString &path, const std::shared_ptr<QPromise<Added>> &promise);

    const QString m_customFolder;
    const Decoder m_decoder;
    QList<Item> m_items;
    bool m_isReady = false;
    std::optional<QString> m_builtInFolder;
    // The newest scan and whether its result is still to come; adds wait for it.
    quint64 m_loadGeneration = 0;
    bool m_isLoading = false;
    QList<std::function<void()>> m_afterLoading;
    // Least recently used first.
    QList<std::pair<Wallpaper, std::shared_ptr<Decode>>> m_shown;
};

} // namespace vorla
