/*
 * Keeps the bitmaps of layers and references in step with what the layout wants, drawing them on a
 * pool and storing them on the GUI thread. An update compares the wanted key with the stored one,
 * and either shows the stored image or starts a task. Tasks hold weak pointers to a serial or
 * token owned by the maps here, so replacing or removing a map entry is what cancels them. Outline
 * masks are derived from the stored layer rasters and follow their keys.
 */
#include "App/Canvas/CanvasRasters.h"

#include "App/Canvas/ArtworkOutline.h"
#include "App/Canvas/CanvasSignposter.h"
#include "Platform/WorkPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace vorla {
namespace {

// Runs `work` on the pool and `apply` with its result on the GUI thread, while `owner` exists.
template <typename Result, typename Work, typename Apply>
void runInBackground(QThreadPool *pool, QObject *owner, int priority, Work work, Apply apply) {
    // The work runs off the GUI thread, so its callable must carry copies of what it needs and
    // leave the owner's members alone.
    pool->start(
        [guard = QPointer<QObject>(owner), work = std::move(work), apply = std::move(apply)]() mutable {
            Result result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, apply = std::move(apply), result = std::move(result)]() mutable {
                    // Tested in the queued call on the GUI thread, since the owner may go while
                    // the work runs or the call waits in the queue.
                    if (guard)
                        apply(std::move(result));
                },
                Qt::QueuedConnection);
        },
        priority);
}

} // namespace

CanvasRasters::CanvasRasters(Host &host, CanvasTimeline &timeline, QThreadPool *pool)
    : m_host(host), m_timeline(timeline), m_pool(pool ? pool : &WorkPool::computing()) {}

CanvasRasters::~CanvasRasters() {
    // Late rasterizations find their serials and tokens gone and the guard null.
    m_wants.clear();
    m_outlineTasks.clear();
    m_referenceTasks.clear();
}

const CanvasRasters::RasterEntry *CanvasRasters::raster(const LayerID &id) const {
    const auto found = m_rasters.constFind(id);
    return found == m_rasters.constEnd() ? nullptr : &found->entry;
}

QRectF CanvasRasters::placement(const LayerID &id) const {
    const QRectF whole(0, 0, 1, 1);
    const auto shown = m_rasters.constFind(id);
    const auto want = m_wants.constFind(id);
    // Without both a raster and a want there are no two frames to compare.
    if (shown == m_rasters.constEnd() || want == m_wants.constEnd())
        return whole;
    const QRectF &frame = want->frame;
    const QRectF &drawn = shown->entry.frame;
    // Written as a negation so that a NaN size also takes this way out, and an empty frame is
    // never divided by.
    if (!(frame.width() > 0 && frame.height() > 0) || drawn == frame)
        return whole;
    // A raster made for a frame at x 50, 50 wide and 100 high, in a layer now at 0, 0 and 100 by
    // 100, lies at x 0.5 with width 0.5 and height 1.
    return QRectF((drawn.x() - frame.x()) / frame.width(), (drawn.y() - frame.y()) / frame.height(),
                  drawn.width() / frame.width(), drawn.height() / frame.height());
}

double CanvasRasters::rasterPixelsPerPoint(const LayerID &id) const {
    const double ppp = m_host.pixelsPerPoint();
    if (const std::optional<EditorDocument> &document = m_host.document())
        if (const auto shape = document->shape(id))
            if (const double blur = shape->layerBlur().value_or(0); blur > 0)
                return std::min(ppp, std::max(8 / blur, 0.05));
    return ppp;
}

std::optional<ArtworkRaster::Key> CanvasRasters::rasterKey(const CanvasLayout::Item &item) const {
    const std::optional<EditorDocument> &document = m_host.document();
    if (!document)
        return std::nullopt;
    const auto &space = document->bundle().document.untaggedSVGColorSpace;
    const bool plainColorsAreDisplayP3 = space && space->rawValue() == QStringLiteral("display-p3");
    return ArtworkRaster::key(item, document->bundle().assets, plainColorsAreDisplayP3, rasterPixelsPerPoint(item.id));
}

void CanvasRasters::updateRaster(const CanvasLayout::Item &item) {
    const std::optional<ArtworkRaster::Key> key = rasterKey(item);
    // Without a key nothing can be drawn. Removing the want also cancels a task under way, and the
    // host is told so that it drops the old picture.
    if (!key) {
        m_rasters.remove(item.id);
        m_wants.remove(item.id);
        m_host.showArtwork(item.id);
        return;
    }
    // This reference points into the hash: nothing may be added to or removed from m_wants while
    // it is in use, here or in startRaster.
    Want &want = m_wants[item.id];
    want.frame = item.frame.normalized();
    if (!want.serial) {
        // The counter is shared by all layers and grows with each new want, so a smaller serial
        // means an older want.
        want.serial = std::make_shared<std::atomic<quint64>>(++m_serial);
        want.key = *key;
    } else if (!(want.key == *key)) {
        // Storing into the shared atomic is what tells tasks still queued for the earlier key to
        // skip their work.
        want.serial->store(++m_serial);
        want.key = *key;
        want.isAsked = false;
    }
    const auto shown = m_rasters.find(item.id);
    const bool hasShown = shown != m_rasters.end();
    // The layer's artwork fills the layer's frame wherever it goes.
    if (hasShown && shown->entry.key.drawsSameArtwork(*key))
        shown->entry.frame = want.frame;
    if (hasShown && shown->entry.key == *key) {
        // Suppose a drag goes from A to B and back to A: A is shown with serial 1, B was asked
        // with 2, and A is now wanted with 3. Taking on 3 makes finishRaster refuse the late B.
        shown->serial = *want.serial;
        m_host.showArtwork(item.id);
    } else if (!want.isAsked) {
        startRaster(item, want);
    }
}

void CanvasRasters::startRaster(const CanvasLayout::Item &item, Want &want) {
    // Set before the task starts and left set if drawing fails, so repeated layouts do not ask for
    // the same key again.
    want.isAsked = true;
    ++m_timeline.rasterizations;
    // The pool starts higher priorities first, so shown layers are drawn before hidden ones.
    const int priority = item.isHidden ? 0 : 1;
    const QSizeF canvasSize = item.frame.normalized().size();
    const LayerID id = item.id;
    const quint64 serial = *want.serial;
    // The want holds the lasting reference to the serial. Once the want is removed, lock() gives
    // null and the task neither draws nor applies.
    const std::weak_ptr<std::atomic<quint64>> wanted = want.serial;
    runInBackground<std::optional<ArtworkRaster>>(
        m_pool, this, priority,
        [key = want.key, canvasSize, wanted, serial]() -> std::optional<ArtworkRaster> {
            // A later key is wanted already (its task is queued behind this one), or the layer went.
            const std::shared_ptr<std::atomic<quint64>> latest = wanted.lock();
            if (!latest || *latest != serial)
                return std::nullopt;
            auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Rasterize artwork"));
            return ArtworkRaster::make(key, canvasSize);
        },
        [this, id, wanted, serial, key = want.key, frame = want.frame](std::optional<ArtworkRaster> raster) {
            // A skipped or failed task brings no raster, and the picture shown before stays.
            if (raster)
                finishRaster(id, wanted.lock(), serial, RasterEntry{key, std::move(*raster), frame});
        });
}

void CanvasRasters::finishRaster(const LayerID &id, const std::shared_ptr<std::atomic<quint64>> &wanted, quint64 serial,
                                 RasterEntry entry) {
    // The pointers are compared, not the numbers: a layer dropped and wanted again has a new
    // atomic, so results from before the drop are refused.
    const auto want = m_wants.constFind(id);
    if (!wanted || want == m_wants.constEnd() || want->serial != wanted)
        return;
    const auto shown = m_rasters.constFind(id);
    const bool hasShown = shown != m_rasters.constEnd();
    // Tasks may finish out of order on the pool; an older result must not replace a newer one.
    if (hasShown && shown->serial >= serial)
        return;
    const bool drawsWanted = entry.key.drawsSameArtwork(want->key);
    // A raster superseded only by a change of density gives way to the wanted one, unless it shows the wanted
    // artwork in place of an earlier one.
    if (serial != *want->serial && drawsWanted && (!hasShown || shown->entry.key.drawsSameArtwork(want->key)))
        return;
    // The layer may have moved or been resized while the task ran, so the frame comes from the
    // want as it is now. A raster of other artwork keeps the frame it was started with.
    if (drawsWanted)
        entry.frame = want->frame;
    m_rasters.insert(id, Shown{std::move(entry), serial});
    m_host.showArtwork(id);
    if (!m_timeline.artworkDrawn && visibleArtworkIsDrawn()) {
        m_timeline.artworkDrawn = std::chrono::steady_clock::now();
        CanvasSignposter::event(QStringLiteral("Artwork drawn"));
    }
}

bool CanvasRasters::visibleArtworkIsDrawn() const {
    const std::optional<CanvasLayout> &layout = m_host.canvasLayout();
    if (!layout)
        return false;
    return std::ranges::all_of(layout->items(), [this](const CanvasLayout::Item &item) {
        // Hidden layers, those without an asset and those with an empty frame are not waited for.
        // A raster of any key counts, even an outdated one, and a layout without items counts as
        // drawn.
        return item.isHidden || !item.asset || item.frame.isEmpty() || m_rasters.contains(item.id);
    });
}

void CanvasRasters::refreshRasters() {
    const std::optional<CanvasLayout> &layout = m_host.canvasLayout();
    if (!m_timeline.firstLayout || !layout)
        return;
    for (const CanvasLayout::Item &item : layout->items())
        updateRaster(item);
    for (const CanvasLayout::ReferenceItem &item : layout->references())
        updateReferenceRaster(item.id);
}

// Gives the mask at once and leaves the drawing to a task; when that ends, showArtwork tells the
// host to come for the new one. A mask belongs to the key of the raster shown, not to the wanted
// key, so it goes stale when finishRaster stores another raster.
QImage CanvasRasters::outlineMask(const LayerID &id, bool isHidden) {
    const auto entry = m_rasters.constFind(id);
    if (entry == m_rasters.constEnd())
        return QImage();
    const auto outline = m_outlines.constFind(id);
    if (outline != m_outlines.constEnd() && outline->key == entry->entry.key)
        return outline->image;
    const QImage before = outline != m_outlines.constEnd() ? outline->image : QImage();
    const auto running = m_outlineTasks.constFind(id);
    // A task already running for this very key is left alone; otherwise each call would cancel it
    // and start again.
    if (!isHidden && !(running != m_outlineTasks.constEnd() && running->key == entry->entry.key))
        startOutline(id, entry->entry);
    return before;
}

void CanvasRasters::startOutline(const LayerID &id, const RasterEntry &entry) {
    OutlineTask task;
    task.token = std::make_shared<int>();
    task.key = entry.key;
    // Replacing the map entry frees the earlier task's token, which cancels that task: it skips
    // its work if not yet begun, and its result is refused if it has.
    m_outlineTasks.insert(id, task);
    const std::weak_ptr<int> token = task.token;
    runInBackground<QImage>(
        m_pool, this, 1,
        [image = entry.raster.image, token]() -> QImage {
            if (token.expired())
                return {};
            auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Outline"));
            return ArtworkOutline::make(image);
        },
        [this, id, token, key = entry.key](QImage outline) {
            const auto running = m_outlineTasks.constFind(id);
            // An expired token locks to null and so differs from the one in the map. A null
            // outline leaves its task in place, so the same key is not tried again until that
            // entry is replaced or removed.
            if (outline.isNull() || running == m_outlineTasks.constEnd() || running->token != token.lock())
                return;
            m_outlineTasks.remove(id);
            m_outlines.insert(id, OutlineEntry{key, outline});
            m_host.showArtwork(id);
        });
}

void CanvasRasters::stopOutlines() {
    // Finished masks stay in m_outlines and can be used at once if their raster is still the one
    // shown.
    m_outlineTasks.clear();
}

void CanvasRasters::updateReferenceRaster(const ReferenceID &id) {
    const std::optional<EditorDocument> &document = m_host.document();
    if (!document)
        return;
    const auto reference = document->reference(id);
    const auto bytes = document->referenceImage(id);
    if (!reference || !bytes)
        return;
    // The key includes the density, so zooming can ask for a new picture even when the reference
    // is unchanged.
    const auto key = ReferenceRaster::key(*reference, m_host.pixelsPerPoint());
    if (!key)
        return;
    const auto stored = m_referenceRasters.constFind(id);
    if (stored != m_referenceRasters.constEnd() && stored->key == *key) {
        m_host.showReference(id, stored->image);
        return;
    }
    m_host.showReference(id, stored != m_referenceRasters.constEnd() ? stored->image : QImage());
    if (const auto running = m_referenceTasks.constFind(id);
        running != m_referenceTasks.constEnd() && running->key == *key)
        return;
    ReferenceTask task;
    task.token = std::make_shared<int>();
    task.key = *key;
    // Frees the token of a task for an earlier key, so a picture made for an outdated density
    // cannot arrive after the newer one.
    m_referenceTasks.insert(id, task);
    const std::weak_ptr<int> token = task.token;
    runInBackground<QImage>(
        m_pool, this, 1,
        [key = *key, bytes = *bytes, token]() -> QImage {
            if (token.expired())
                return {};
            auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Reference"));
            return ReferenceRaster::make(key, bytes);
        },
        [this, id, token, key = *key](QImage image) {
            const auto running = m_referenceTasks.constFind(id);
            if (image.isNull() || running == m_referenceTasks.constEnd() || running->token != token.lock())
                return;
            m_referenceTasks.remove(id);
            m_referenceRasters.insert(id, ReferenceEntry{key, image});
            m_host.showReference(id, image);
        });
}

// Removing the want and the outline task also cancels their work, so no late result can bring the
// layer back.
void CanvasRasters::dropLayer(const LayerID &id) {
    m_rasters.remove(id);
    m_wants.remove(id);
    m_outlines.remove(id);
    m_outlineTasks.remove(id);
}

void CanvasRasters::dropReference(const ReferenceID &id) {
    m_referenceRasters.remove(id);
    m_referenceTasks.remove(id);
}

} // namespace vorla
