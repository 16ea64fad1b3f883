#pragma once

#include "IconFormat/IconBundle.h"
#include "Rendering/AssetDigests.h"
#include "Rendering/PictureCopies.h"
#include "Rendering/ProcessRunner.h"
#include "Rendering/RenderCache.h"
#include "Rendering/RenderRequest.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace vorla {

class Signposter;

// Renders bundles through the icon renderer tool, keeping the PNGs in a cache keyed by a digest of the
// bundle's content, the tool's version and the request. Shared by every window; any thread may call it.
//
// The renderer's state (cache, remembered digests, version query) is changed under one mutex, which is never
// held while a tool runs, so several renders may wait for the tool at once. The tool's version is asked once
// on a thread of its own and shared by every caller; a failed query is forgotten, so the next call asks again.
class IconRenderer {
public:
    static constexpr qint64 standardCacheCapacity = 256;
    static constexpr qint64 standardCacheByteLimit = 256LL * 1024 * 1024;

    IconRenderer(const QString &ictool, std::shared_ptr<ProcessRunner> runner, const QString &temporaryDirectory,
                 qint64 cacheCapacity, qint64 cacheByteLimit);
    IconRenderer(const IconRenderer &) = delete;
    IconRenderer &operator=(const IconRenderer &) = delete;
    // Ends a version query still under way and waits for it.
    ~IconRenderer();

    const QString &ictool() const { return m_ictool; }
    const QString &temporaryDirectory() const { return m_temporaryDirectory; }

    // The image of the request, from the cache or from a tool run on a scratch copy of the bundle. Throws
    // RenderingError (toolFailed also when the tool's PNG is missing, cut short or not a PNG; fileSystem;
    // bundle), IconFormatError when "icon.json" cannot be encoded, ProcessLaunchError, or CancellationError
    // when `stop` is requested while waiting or while the tool runs.
    RenderedImage render(const IconBundle &bundle, const RenderRequest &request, std::stop_token stop = {});

    // "<short-bundle-version> (<bundle-version>)" from the tool's "--version" answer, which must be one JSON
    // object of texts only. Throws RenderingError::toolFailed, ProcessLaunchError, or CancellationError when
    // `stop` is requested while waiting (the shared query goes on).
    QString version(std::stop_token stop = {});

    // Lets go of every picture that nothing else holds any longer: called when a document closes, so that its
    // pictures leave memory with it rather than when other bundles have been rendered.
    void forgetUnheld();

    // The rendering engine's signposter ("com.drumwettle.Vorla", "Rendering").
    static const Signposter &signposter();

private:
    struct VersionQuery {
        bool finished = false;
        std::optional<QString> text;
        std::exception_ptr error;
    };

    QString askVersion(std::stop_token stop);
    void finishVersionQuery(const std::shared_ptr<VersionQuery> &query, std::optional<QString> text,
                            std::exception_ptr error);
    // A bundle's digest, known by its document and the digests of its assets, so that it holds none of their bytes.
    struct RecentDigest {
        IconDocument document;
        std::vector<std::pair<AssetName, QByteArray>> assetDigests;
        QByteArray digest;
    };

    // The digest of the bundle, remembered for the four bundles seen last.
    QByteArray digest(const IconBundle &bundle, const QString &toolVersion);
    RenderedImage runTool(const IconBundle &bundle, const RenderRequest &request, std::stop_token stop);

    const QString m_ictool;
    const std::shared_ptr<ProcessRunner> m_runner;
    const QString m_temporaryDirectory;

    std::mutex m_mutex;
    std::condition_variable_any m_versionFinished;
    RenderCache m_cache;
    std::shared_ptr<VersionQuery> m_toolVersion;
    std::vector<RecentDigest> m_recentDigests;
    AssetDigests m_assetDigests;
    PictureCopies m_pictureCopies;
    // Last, so that it is stopped and joined before the state it writes goes away. Its own thread rather
    // than the shared pool: renders queued in the pool may all be waiting for this very answer.
    std::jthread m_versionThread;
};

// The rendered PNG decoded into an image, or none on any failure of the render or the decoding.
std::optional<QImage> renderImage(const IconBundle &bundle, const RenderRequest &request, IconRenderer &renderer,
                                  std::stop_token stop = {});

} // namespace vorla
