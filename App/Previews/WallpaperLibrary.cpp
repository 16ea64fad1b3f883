/*
 * Keeps one list of wallpapers from two folders and hands out their pictures. load records the
 * folders and starts a scan on another thread, whose result replaces the list; adds made meanwhile
 * wait in m_afterLoading until the newest scan is applied. Picture requests and removals take
 * their path from url and, like the copying of an added file, run on the decoding pool. Workers
 * get copies of the paths and the decoder and touch no member; their results come back through
 * QueuedResult, and only those callbacks change the list.
 */
#include "App/Previews/WallpaperLibrary.h"

#include "App/Shell/AppServices.h"
#include "App/Shell/OversizedPicture.h"
#include "App/Shell/QueuedResult.h"
#include "Platform/DiskWork.h"
#include "Platform/FileContents.h"
#include "Platform/Raster.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

// A whole picture's thumbnail is at most 160 pixels long. A built-in one shows only the middle
// 0.55 of each side, so decode asks for ⌈160 / 0.55⌉ = 291 pixels and cuts that down.
constexpr int thumbnailPixels = 160;
constexpr double builtInThumbnailKeeping = 0.55;
constexpr int backdropPixels = 4096;
constexpr int exportPixels = 8192;

// Decoding pictures takes whole cores; more threads than cores would only make every decode slower.
QThreadPool &decodingPool() {
    // Made on first use and never deleted: a QThreadPool's destructor waits for its running work,
    // so destroying the pool at exit would hold the exit up for a decode.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(QThread::idealThreadCount());
        return made;
    }();
    return *pool;
}

struct Entry {
    Wallpaper wallpaper;
    QString path;
    double keeping;
};

// A folder's visible files in natural order ("2 …" before "10 …"); none when the folder is missing.
QStringList listedFiles(const QString &folder, const QLocale &locale) {
    QStringList names = QDir(folder).entryList(QDir::Files);
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare equal, and the stable sort leaves them in the order
    // entryList gave.
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QList<WallpaperLibrary::Item> scan(const std::optional<QString> &builtInFolder, const QString &customFolder,
                                   const WallpaperLibrary::Decoder &decoder, const QLocale &locale) {
    QList<Entry> entries;
    if (builtInFolder) {
        for (const QString &name : listedFiles(*builtInFolder, locale))
            entries.append(
                {Wallpaper::builtIn(name), *builtInFolder + QLatin1Char('/') + name, builtInThumbnailKeeping});
    }
    for (const QString &name : listedFiles(customFolder, locale))
        entries.append({Wallpaper::custom(name), customFolder + QLatin1Char('/') + name, 1.0});
    // blockingMapped gives its results in the order of the entries, so thumbnails[i] belongs to
    // entries[i]. It returns only when the decodes are done, which lets the lambda hold the
    // decoder by reference.
    const QList<QImage> thumbnails =
        QtConcurrent::blockingMapped<QList<QImage>>(&decodingPool(), entries, [&decoder](const Entry &entry) {
            return WallpaperLibrary::decode(decoder, entry.path, thumbnailPixels, entry.keeping, backdropPixels);
        });
    QList<WallpaperLibrary::Item> items;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!thumbnails[i].isNull())
            items.append({entries[i].wallpaper, thumbnails[i]});
    }
    return items;
}

// A picked picture copied into the user's folder, or the words that refuse it.
struct PickedCopy {
    std::optional<WallpaperLibrary::Item> item;
    QString refusal;
};

// Decodes before it writes, so an unreadable picture leaves neither a folder nor a file behind. An
// item means success and a refusal explains the size; both empty is any other failure, which
// startCopy passes on without words.
PickedCopy copied(const QString &picked, const QString &folder, const WallpaperLibrary::Decoder &decoder) {
    // Said before any decoding: a file too large to read is refused for its size, which the user can change.
    if (const std::optional<OversizedPicture> oversized = OversizedPicture::ofFile(QFileInfo(picked).size()))
        return {std::nullopt, oversized->refusal()};
    const QImage thumbnail = WallpaperLibrary::decode(decoder, picked, thumbnailPixels, 1.0, backdropPixels);
    if (thumbnail.isNull())
        return {};
    QDir().mkpath(folder);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') +
                         QFileInfo(picked).suffix().toLower();
    if (!QFile::copy(picked, folder + QLatin1Char('/') + name))
        return {};
    return {WallpaperLibrary::Item{Wallpaper::custom(name), thumbnail}, {}};
}

// Gone counts as deleted: what matters is that the list matches the disk.
bool deleted(const QString &path) {
    QFile::remove(path);
    // exists follows a symbolic link and is false when the target is missing, so a link still
    // lying in the folder needs the second test.
    return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
}

} // namespace

WallpaperLibrary::WallpaperLibrary(const QString &customFolder, Decoder decoder, QObject *parent)
    : QObject(parent), m_customFolder(customFolder), m_decoder(std::move(decoder)) {}

// Finds the library again among the services' direct children. Only the call that makes it sets
// the loader.
WallpaperLibrary *WallpaperLibrary::shared(AppServices &services) {
    if (auto *library = services.findChild<WallpaperLibrary *>(QString(), Qt::FindDirectChildrenOnly))
        return library;
    auto *library = new WallpaperLibrary(standardCustomFolder(), decodeFile, &services);
    // The services own the library and call their loader only while they exist.
    services.setWallpaperLoader([library](const std::optional<QString> &ictool) { library->load(ictool); });
    return library;
}

QString WallpaperLibrary::standardCustomFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Wallpapers");
}

// cleanPath resolves the dots in the text alone, without looking at the disk: /a/b/tool leads to
// /a/Frameworks and on from there.
QString WallpaperLibrary::builtInFolder(const QString &ictool) {
    return QDir::cleanPath(ictool +
                           QStringLiteral("/../../Frameworks/IconComposerKit.framework/Resources/Backgrounds"));
}

QImage WallpaperLibrary::decodeFile(const QString &path, int longestSide) {
    // A huge file is no wallpaper.
    const std::optional<QByteArray> bytes = FileContents::read(path, Raster::maximumByteCount).bytes();
    return bytes ? Raster::picture(*bytes, longestSide) : QImage();
}

// With maxPixels 160 and keeping 0.55, a large square picture is decoded at 291 pixels; its middle
// 160.05 begin at 65.475 and end at 225.525, which widens to pixels 65 to 225, 161 in all. keeping
// must be above 0, as it divides.
QImage WallpaperLibrary::decode(const Decoder &decoder, const QString &path, int maxPixels, double keeping, int cap) {
    const int longestSide = std::min(cap, int(std::ceil(maxPixels / keeping)));
    const QImage picture = decoder(path, longestSide);
    if (picture.isNull() || keeping >= 1)
        return picture;
    const double width = picture.width() * keeping;
    const double height = picture.height() * keeping;
    const double left = (picture.width() - width) / 2;
    const double top = (picture.height() - height) / 2;
    // This QRect constructor takes the last pixel inside the rectangle, not the one after it,
    // hence each minus one.
    const QRect cut(QPoint(int(std::floor(left)), int(std::floor(top))),
                    QPoint(int(std::ceil(left + width)) - 1, int(std::ceil(top + height)) - 1));
    return picture.copy(cut);
}

// May be called again; readyChanged is sent the first time only. The folder and the flag are set
// before the signal, so a slot that asks for a picture at once is already served from them.
void WallpaperLibrary::load(const std::optional<QString> &ictool) {
    m_builtInFolder = ictool ? std::optional(builtInFolder(*ictool)) : std::nullopt;
    if (!m_isReady) {
        m_isReady = true;
        emit readyChanged();
    }
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    // The wallpaper folders lie in the home folder, which may be on a share that stops answering: a thread of its own
    // that quitting does not wait for.
    const auto scanned = DiskWork::run([builtIn = m_builtInFolder, custom = m_customFolder, decoder = m_decoder,
                                        locale = QLocale()] { return scan(builtIn, custom, decoder, locale); });
    QueuedResult::deliver(this, scanned, [this, generation](const DiskWork::Outcome<QList<Item>> &scan) {
        m_items = scan.value.value_or(QList<Item>());
        emit itemsChanged();
        // Only the newest scan ends the waiting: an add let through earlier would append to a list
        // that the next result replaces.
        if (generation != m_loadGeneration)
            return;
        m_isLoading = false;
        // The flag is down and the member emptied before the actions run, so one that calls
        // whenLoaded again runs at once and does not grow the list being walked.
        for (const std::function<void()> &action : std::exchange(m_afterLoading, {}))
            action();
    });
}

// Only builds the path; it does not tell whether the file exists.
std::optional<QString> WallpaperLibrary::url(const Wallpaper &wallpaper) const {
    const std::optional<QString> folder = wallpaper.isBuiltIn() ? m_builtInFolder : std::optional(m_customFolder);
    if (!folder || !Wallpaper::isPlainFileName(wallpaper.name()))
        return std::nullopt;
    return *folder + QLatin1Char('/') + wallpaper.name();
}

// A settled decode answers at once, even with the null image of a failed one. Otherwise the caller
// gets a promise of its own, parked until the callback in image finishes it.
QFuture<QImage> WallpaperLibrary::answer(Decode &decode) {
    if (decode.result)
        return QtFuture::makeReadyFuture(*decode.result);
    QPromise<QImage> promise;
    promise.start();
    QFuture<QImage> future = promise.future();
    decode.waiting.push_back(std::move(promise));
    return future;
}

QFuture<QImage> WallpaperLibrary::image(const Wallpaper &wallpaper) {
    const auto cached =
        std::find_if(m_shown.begin(), m_shown.end(), [&](const auto &entry) { return entry.first == wallpaper; });
    if (cached != m_shown.end()) {
        // Copied before the erase, which destroys the cache's own reference. Appending the entry
        // again marks it as used last.
        const std::shared_ptr<Decode> decode = cached->second;
        m_shown.erase(cached);
        m_shown.append({wallpaper, decode});
        return answer(*decode);
    }
    const std::optional<QString> path = url(wallpaper);
    if (!m_isReady || !path)
        return QtFuture::makeReadyFuture(QImage());
    const auto decode = std::make_shared<Decode>();
    const QFuture<QImage> decoded = QtConcurrent::run(&decodingPool(), [decoder = m_decoder, path = *path] {
        return WallpaperLibrary::decode(decoder, path, backdropPixels, 1.0, backdropPixels);
    });
    QueuedResult::deliver(this, decoded, [decode](const QImage &image) {
        // Set before any promise finishes: a continuation that asks for the same picture then gets
        // a ready answer and adds nothing to waiting while the loop walks it.
        decode->result = image;
        for (QPromise<QImage> &promise : decode->waiting) {
            promise.addResult(image);
            promise.finish();
        }
        decode->waiting.clear();
    });
    m_shown.append({wallpaper, decode});
    // An evicted decode still answers whoever waits for it; only its result is no longer kept.
    if (m_shown.size() > 2)
        m_shown.removeFirst();
    return answer(*decode);
}

QFuture<QImage> WallpaperLibrary::exportImage(const Wallpaper &wallpaper) {
    const std::optional<QString> path = url(wallpaper);
    if (!m_isReady || !path)
        return QtFuture::makeReadyFuture(QImage());
    return QtConcurrent::run(&decodingPool(), [decoder = m_decoder, path = *path] {
        return WallpaperLibrary::decode(decoder, path, exportPixels, 1.0, exportPixels);
    });
}

// An empty list is no proof that the picture is missing, since it is empty until the first scan
// arrives.
Wallpaper WallpaperLibrary::available(const Wallpaper &wallpaper) const {
    if (!wallpaper.isCustom() || m_items.isEmpty())
        return wallpaper;
    const bool listed =
        std::any_of(m_items.begin(), m_items.end(), [&](const Item &item) { return item.wallpaper == wallpaper; });
    return listed ? wallpaper : Wallpaper::standard();
}

void WallpaperLibrary::whenLoaded(std::function<void()> action) {
    if (m_isLoading)
        m_afterLoading.append(std::move(action));
    else
        action();
}

// A copy made during a scan could vanish when the result replaces the list, or be listed twice if
// the scan saw the file, so it waits. The promise is shared because QPromise cannot be copied,
// while std::function needs a callable that can.
QFuture<WallpaperLibrary::Added> WallpaperLibrary::add(const QString &path) {
    const auto promise = std::make_shared<QPromise<Added>>();
    promise->start();
    whenLoaded([this, path, promise] { startCopy(path, promise); });
    return promise->future();
}

void WallpaperLibrary::startCopy(const QString &path, const std::shared_ptr<QPromise<Added>> &promise) {
    QueuedResult::deliver(this, QtConcurrent::run(&decodingPool(), copied, path, m_customFolder, m_decoder),
                          [this, promise](const PickedCopy &copy) {
                              // The list changes before the promise finishes, so whoever waits for
                              // the add finds the item there. It goes last, whatever its name,
                              // until another scan sorts it in.
                              if (copy.item) {
                                  m_items.append(*copy.item);
                                  emit itemsChanged();
                              }
                              promise->addResult(
                                  Added{copy.item ? std::optional(copy.item->wallpaper) : std::nullopt, copy.refusal});
                              promise->finish();
                          });
}

QFuture<bool> WallpaperLibrary::remove(const Wallpaper &wallpaper) {
    const std::optional<QString> path = url(wallpaper);
    if (!wallpaper.isCustom() || !path)
        return QtFuture::makeReadyFuture(false);
    const auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QueuedResult::deliver(this, QtConcurrent::run(&decodingPool(), deleted, *path),
                          [this, wallpaper, promise](bool gone) {
                              if (gone) {
                                  // The cached picture goes too, or image would keep answering for
                                  // a file that is gone.
                                  m_shown.removeIf([&](const auto &entry) { return entry.first == wallpaper; });
                                  if (m_items.removeIf([&](const Item &item) { return item.wallpaper == wallpaper; }))
                                      emit itemsChanged();
                              }
                              promise->addResult(gone);
                              promise->finish();
                          });
    return promise->future();
}

} // namespace vorla
