/*
 * Turns icon bundles into PNG images by running an external tool, going through a cache first. A
 * render first obtains the tool's version, then a digest of the bundle, since both enter the cache
 * key, and starts the tool only when that key is not found. The version comes from a query on a
 * separate thread that callers share and wait for. Cache, remembered digests and query state are
 * touched under one mutex, released while pictures are hashed or scaled and while the tool runs.
 * Only output that passes the PNG check is cached, because every failure leaves by an exception
 * before the insert.
 */
#include "Rendering/IconRenderer.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "Platform/FileContents.h"
#include "Platform/Raster.h"
#include "Platform/Signposter.h"
#include "Rendering/CancellationError.h"
#include "Rendering/PngStructure.h"
#include "Rendering/RenderingError.h"
#include "Rendering/ScratchDirectory.h"

#include <QDir>

#include <algorithm>

namespace vorla {

namespace {

constexpr std::size_t rememberedDigests = 4;

std::optional<QString> versionText(const QByteArray &output) {
    JSONValue answer;
    try {
        answer = JSONParser::parse(output);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const JSONValue::Object *object = answer.objectValue();
    if (!object)
        return std::nullopt;
    // One value that is not a text rejects the whole answer, which also makes the two dereferences
    // of stringValue() below valid.
    for (const auto &[key, value] : *object) {
        if (!value.stringValue())
            return std::nullopt;
    }
    const auto shortVersion = object->find(QStringLiteral("short-bundle-version"));
    const auto bundleVersion = object->find(QStringLiteral("bundle-version"));
    if (shortVersion == object->end() || bundleVersion == object->end())
        return std::nullopt;
    // With "1.2" as the short version and "34" as the bundle version this gives "1.2 (34)".
    return *shortVersion->second.stringValue() + QStringLiteral(" (") + *bundleVersion->second.stringValue() +
           QLatin1Char(')');
}

} // namespace

// m_pictureCopies keeps a reference to m_assetDigests, so m_assetDigests must stay declared before
// it in the class.
IconRenderer::IconRenderer(const QString &ictool, std::shared_ptr<ProcessRunner> runner,
                           const QString &temporaryDirectory, qint64 cacheCapacity, qint64 cacheByteLimit)
    : m_ictool(ictool), m_runner(std::move(runner)), m_temporaryDirectory(temporaryDirectory),
      m_cache(cacheCapacity, cacheByteLimit), m_pictureCopies(m_assetDigests) {}

IconRenderer::~IconRenderer() = default;

const Signposter &IconRenderer::signposter() {
    static const Signposter instance(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("Rendering"));
    return instance;
}

QString IconRenderer::version(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    if (!m_toolVersion) {
        m_toolVersion = std::make_shared<VersionQuery>();
        // A thread left over from a failed query has already given its answer and is about to end.
        if (m_versionThread.joinable())
            m_versionThread.join();
        // The thread watches its own stop token, not the caller's, so a caller that gives up does
        // not end the query others wait for. It holds its own reference to the query, which
        // outlives a reset of m_toolVersion.
        m_versionThread = std::jthread([this, query = m_toolVersion](std::stop_token lifetime) {
            try {
                finishVersionQuery(query, askVersion(lifetime), nullptr);
            } catch (...) {
                finishVersionQuery(query, std::nullopt, std::current_exception());
            }
        });
    }
    // A failed query is removed from m_toolVersion before the waiters wake, so each waiter reads
    // the outcome through this copy.
    const std::shared_ptr<VersionQuery> query = m_toolVersion;
    // The wait releases the mutex, which the query's thread needs to deliver its answer. It
    // returns false only when `stop` was requested with the query still unfinished.
    if (!m_versionFinished.wait(lock, stop, [&] { return query->finished; }))
        throw CancellationError();
    if (query->error)
        std::rethrow_exception(query->error);
    // A finished query holds either an error or a text, so the text is present here.
    return *query->text;
}

QString IconRenderer::askVersion(std::stop_token stop) {
    const ProcessResult result = m_runner->run(m_ictool, {QStringLiteral("--version")}, stop);
    if (result.status == 0) {
        if (std::optional<QString> text = versionText(result.output))
            return *text;
    }
    // Reached also with status 0, when the tool's answer could not be understood.
    throw RenderingError::toolFailed(RenderingError::Tool::ictool, result.status, result.combinedText());
}

void IconRenderer::finishVersionQuery(const std::shared_ptr<VersionQuery> &query, std::optional<QString> text,
                                      std::exception_ptr error) {
    const std::lock_guard lock(m_mutex);
    query->finished = true;
    query->text = std::move(text);
    query->error = error;
    // Only failures are forgotten: a successful query stays, so the version is the same for the
    // renderer's whole life.
    if (error && m_toolVersion == query)
        m_toolVersion.reset();
    m_versionFinished.notify_all();
}

QByteArray IconRenderer::digest(const IconBundle &bundle, const QString &toolVersion) {
    // Known assets are looked up, not hashed; new ones are hashed here, before any lock of the renderer's.
    std::vector<std::pair<AssetName, QByteArray>> assetDigests;
    assetDigests.reserve(bundle.assets.size());
    for (const auto &[name, bytes] : bundle.assets)
        assetDigests.emplace_back(name, m_assetDigests.digest(bytes));
    // Must be called with m_mutex held, as it reorders m_recentDigests. The tool version is not
    // compared, because it does not change once it is known.
    const auto remembered = [&]() -> std::optional<QByteArray> {
        const auto found = std::find_if(m_recentDigests.begin(), m_recentDigests.end(), [&](const RecentDigest &entry) {
            return entry.assetDigests == assetDigests && entry.document == bundle.document;
        });
        if (found == m_recentDigests.end())
            return std::nullopt;
        // Moves the entry to the back, the place of the most recently used: with A, B, C, D kept,
        // a hit on B leaves A, C, D, B, and A is the next to go.
        std::rotate(found, found + 1, m_recentDigests.end());
        return m_recentDigests.back().digest;
    };
    {
        const std::lock_guard lock(m_mutex);
        if (std::optional<QByteArray> known = remembered())
            return *known;
    }
    // Computed without the lock, so another thread may have added the same bundle meanwhile; the
    // second lookup keeps it from being stored twice.
    QByteArray computed = RenderCache::Key::digestOf(bundle, toolVersion, m_assetDigests);
    const std::lock_guard lock(m_mutex);
    if (std::optional<QByteArray> known = remembered())
        return *known;
    m_recentDigests.push_back({bundle.document, std::move(assetDigests), computed});
    if (m_recentDigests.size() > rememberedDigests)
        m_recentDigests.erase(m_recentDigests.begin());
    return computed;
}

void IconRenderer::forgetUnheld() {
    m_assetDigests.forgetUnheld();
}

RenderedImage IconRenderer::render(const IconBundle &bundle, const RenderRequest &request, std::stop_token stop) {
    const QString toolVersion = version(stop);
    const RenderCache::Key key{digest(bundle, toolVersion), request};
    {
        const std::lock_guard lock(m_mutex);
        if (std::optional<RenderedImage> kept = m_cache.find(key))
            return *kept;
    }
    // Begun after the cache lookup, so the interval measures tool runs and not cache hits.
    const auto interval = signposter().beginInterval(QStringLiteral("Render"), request.rendition().rawValue());
    RenderedImage image = runTool(bundle, request, stop);
    const std::lock_guard lock(m_mutex);
    m_cache.insert(key, image);
    return image;
}

RenderedImage IconRenderer::runTool(const IconBundle &bundle, const RenderRequest &request, std::stop_token stop) {
    // The request's size times its scale is the width in pixels the pictures are cut down for:
    // size 128 at scale 2 asks for 256. Pictures that get no copy stay in the bundle as they were
    // and have no entry in `needs`.
    return withScratchDirectory(m_temporaryDirectory, [&](const QString &scratch) {
        // The tool would decode each picture whole: it reads a copy no larger than this render draws it.
        const ScaledPictures::Copied scaled = m_pictureCopies.forRender(
            bundle, ExportRender{request.rendition(), request.size() * request.scale()}, stop);
        const QString bundlePath = writeForTool(scaled.bundle, QStringLiteral("Icon"), scratch);
        const QString outputPath = QDir(scratch).filePath(QStringLiteral("Icon.png"));
        const ProcessResult result =
            m_runner->runWithEnvironment(m_ictool, request.toolArguments(bundlePath, outputPath),
                                         ScaledPictures::toolEnvironment(scaled.needs, scratch), stop);
        // An exit status of 0 is not enough: the file must also be readable within the byte limit
        // and be a whole PNG, else the error below is thrown with that 0.
        if (result.status == 0) {
            const std::optional<QByteArray> png = FileContents::read(outputPath, Raster::maximumByteCount).bytes();
            if (png && PngStructure::isComplete(*png))
                return RenderedImage(request, *png);
        }
        throw RenderingError::toolFailed(RenderingError::Tool::ictool, result.status, result.combinedText());
    });
}

std::optional<QImage> renderImage(const IconBundle &bundle, const RenderRequest &request, IconRenderer &renderer,
                                  std::stop_token stop) {
    QImage image;
    try {
        image = QImage::fromData(renderer.render(bundle, request, stop).png, "PNG");
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // The renderer checks only the PNG's chunk structure, so damaged pixel data can first show up
    // here.
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace vorla
