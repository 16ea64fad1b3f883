#pragma once

#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/CanvasTimeline.h"
#include "App/Canvas/ReferenceRaster.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

class QThreadPool;

namespace vorla {

// The canvas's bitmaps: each layer's flat artwork at the canvas's density, its outline mask for outline mode,
// and the reference pictures. They are made on a thread pool, at most one task a layer for the wanted key; a
// result is applied only while its task is still the wanted one and the rasters exist, then handed to the
// canvas, which shows what the rasters hold.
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
    };

    // `pool` runs the rasterizations (a shared pool when none). The timeline's first layout gates refreshing;
    // the rasters note there how many rasterizations started and when the visible artwork was first drawn.
    CanvasRasters(Host &host, CanvasTimeline &timeline, QThreadPool *pool = nullptr);
    ~CanvasRasters() override;

    // The layer's raster as made last, of whichever key.
    const RasterEntry *raster(const LayerID &id) const;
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
    // A task in flight; its result applies only while the task map still holds this very token.
    struct Task {
        std::shared_ptr<int> token;
    };
    struct RasterTask : Task {
        ArtworkRaster::Key key;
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
    void startOutline(const LayerID &id, const RasterEntry &entry);

    Host &m_host;
    CanvasTimeline &m_timeline;
    QThreadPool *m_pool;
    QHash<LayerID, RasterEntry> m_rasters;
    QHash<LayerID, RasterTask> m_rasterTasks;
    QHash<LayerID, OutlineEntry> m_outlines;
    QHash<LayerID, OutlineTask> m_outlineTasks;
    QHash<ReferenceID, ReferenceEntry> m_referenceRasters;
    QHash<ReferenceID, ReferenceTask> m_referenceTasks;
};

} // namespace vorla
