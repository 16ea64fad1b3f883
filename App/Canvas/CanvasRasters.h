#pragma once

#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/CanvasTimeline.h"
#include "App/Canvas/ReferenceRaster.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class QThreadPool;

namespace vorla {

// The canvas's bitmaps: each layer's flat artwork at the canvas's density, its outline mask for outline mode,
// and the reference pictures. They are made on a thread pool, one task for each key a layer comes to want; results
// are applied on the GUI thread while the rasters and the layer exist, then handed to the canvas, which shows what
// the rasters hold.
//
// While a value that changes a layer's artwork is dragged, each step wants a new key and the rasters lag behind:
// a layer's raster finished for a key that is no longer wanted still replaces an older picture, since it is the
// true artwork of a value the layer passed through, and it keeps the frame it was made for. What never shows: a
// raster older than the one shown, and one that differs from the wanted key only in density while the shown one
// already draws the wanted artwork (the wanted one follows). A task superseded before it begins does not run.
class CanvasRasters : public QObject {
public:
    // The canvas the rasters are made for: what it shows and at which density, and where finished images go.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const std::optional<EditorDocument> &document() const = 0;
        virtual const std::optional<CanvasLayout> &canvasLayout() const = 0;
        // Device pixels per canvas point at the current zoom.
        virtual double pixelsPerPoint() const = 0;
        // A layer's raster or outline changed: the canvas shows what the rasters hold now.
        virtual void showArtwork(const LayerID &layer) = 0;
        // A reference picture's image: the one at the current density, else the last one made, else none.
        virtual void showReference(const ReferenceID &reference, const QImage &image) = 0;
    };

    struct RasterEntry {
        ArtworkRaster::Key key;
        ArtworkRaster raster;
        // The canvas frame (normalized) the raster fills: the layer's frame as last laid out when the raster draws
        // the layer's artwork now, else the frame it was made for.
        QRectF frame;
    };

    // `pool` runs the rasterizations (a shared pool when none). The timeline's first layout gates refreshing;
    // the rasters note there how many rasterizations started and when the visible artwork was first drawn.
    CanvasRasters(Host &host, CanvasTimeline &timeline, QThreadPool *pool = nullptr);
    ~CanvasRasters() override;

    // The layer's newest raster, of whichever key.
    const RasterEntry *raster(const LayerID &id) const;
    // Where the layer's raster lies in the layer's frame as last laid out, in units of that frame: all of it when
    // the raster draws the layer's artwork now (at whatever size); one of an earlier artwork lies where the frame
    // it was made for lay, never stretched into the new one.
    QRectF placement(const LayerID &id) const;
    std::optional<ArtworkRaster::Key> rasterKey(const CanvasLayout::Item &item) const;
    // Makes the item's raster for its current key unless it is stored or on its way.
    void updateRaster(const CanvasLayout::Item &item);
    void updateReferenceRaster(const ReferenceID &id);
    // Every item and reference of the layout at the current density, once the canvas has been laid out.
    void refreshRasters();
    // The outline mask of the layer's raster. While it is made (never for a hidden layer) the one from before
    // stands in.
    QImage outlineMask(const LayerID &id, bool isHidden);
    // Outline mode ended: the masks on their way are no longer wanted.
    void stopOutlines();
    void dropLayer(const LayerID &id);
    void dropReference(const ReferenceID &id);
    // Whether every visible layer with artwork has a raster.
    bool visibleArtworkIsDrawn() const;

private:
    // What is wanted of one layer's raster. Each change of the wanted key takes the next serial. The layer's tasks
    // share the serial: one superseded before it begins is skipped, and none runs or applies once the layer is
    // dropped.
    struct Want {
        std::shared_ptr<std::atomic<quint64>> serial;
        ArtworkRaster::Key key;
        QRectF frame;
        // A task was started for `key`: it is never asked for twice, even when it could not be drawn.
        bool isAsked = false;
    };
    // The raster shown, and the serial of the want it answers (a later one when the wanted key came back to it).
    struct Shown {
        RasterEntry entry;
        quint64 serial = 0;
    };
    // A task in flight; its result applies only while the task map still holds this very token.
    struct Task {
        std::shared_ptr<int> token;
    };
    struct OutlineEntry {
        ArtworkRaster::Key key;
        QImage image;
    };
    struct OutlineTask : Task {
        ArtworkRaster::Key key;
    };
    struct ReferenceEntry {
        ReferenceRaster::Key key;
        QImage image;
    };
    struct ReferenceTask : Task {
        ReferenceRaster::Key key;
    };

    double rasterPixelsPerPoint(const LayerID &id) const;
    void startRaster(const CanvasLayout::Item &item, Want &want);
    // A finished raster of the want with `serial`, shown unless something newer or better is.
    void finishRaster(const LayerID &id, const std::shared_ptr<std::atomic<quint64>> &wanted, quint64 serial,
                      RasterEntry entry);
    void startOutline(const LayerID &id, const RasterEntry &entry);

    Host &m_host;
    CanvasTimeline &m_timeline;
    QThreadPool *m_pool;
    quint64 m_serial = 0;
    QHash<LayerID, Want> m_wants;
    QHash<LayerID, Shown> m_rasters;
    QHash<LayerID, OutlineEntry> m_outlines;
    QHash<LayerID, OutlineTask> m_outlineTasks;
    QHash<ReferenceID, ReferenceEntry> m_referenceRasters;
    QHash<ReferenceID, ReferenceTask> m_referenceTasks;
};

} // namespace vorla
