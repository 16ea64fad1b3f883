#pragma once

#include "App/Canvas/CanvasTimeline.h"
#include "App/Canvas/GlassContent.h"
#include "App/Canvas/GlassPipeline.h"
#include "App/Shell/SingleShotTimer.h"
#include "Editor/EditorDocument.h"

#include <QImage>

#include <memory>
#include <optional>

namespace vorla {

// The canvas's glass image of the whole icon: when it is asked of the pipeline (at once, paced after edits so
// that quick edits are followed live, sharp once zooming settles), whether the image held is of the current
// content, and whether it shows or the flat artwork does. Nothing before the canvas's first layout.
class CanvasGlass {
public:
    // The canvas the glass is made for.
    class Host {
    public:
        virtual ~Host() = default;
        // What the glass shows: the document in a rendition and tint.
        virtual const std::optional<EditorDocument> &document() const = 0;
        virtual Rendition rendition() const = 0;
        virtual Tint tint() const = 0;
        // The pixel size a sharp image needs at the current zoom.
        virtual int glassPixels() const = 0;
        // The flat artwork shows instead while outlined or while a gesture moves the artwork on screen.
        virtual bool isOutlined() const = 0;
        virtual bool isTransformingArtwork() const = 0;
        // The image or whether it shows changed.
        virtual void glassChanged() = 0;
        // Zooming settled: the sharp glass has been asked for, and the canvas's rasters follow.
        virtual void zoomSettled() = 0;
        // The pipeline served a settled request (also after a failed render), or started rendering.
        virtual void glassSettled(const IconBundle &bundle) = 0;
        virtual void glassBusy() = 0;
    };

    // `timers` makes the waits of the pacing after edits and of the sharp pass after zooming.
    CanvasGlass(Host &host, CanvasTimeline &timeline, const SingleShotTimer::Factory &timers);
    ~CanvasGlass();
    CanvasGlass(const CanvasGlass &) = delete;
    CanvasGlass &operator=(const CanvasGlass &) = delete;

    // The first renderer makes the pipeline (true); later ones are ignored.
    bool setRenderer(const std::shared_ptr<GlassRenderer> &renderer);

    std::optional<GlassContent> currentContent() const;
    // Asks for the current content, `afterEdit` with a quicker first pass.
    void requestGlass(bool afterEdit);
    // After an edit: at once unless another edit came within 0.1 s; then the live loop follows (`followsLive`)
    // or the request waits until the edits pause.
    void requestGlassAfterEdit(bool followsLive);
    // Follows the content live, then asks for it sharply once it has not changed for 0.15 s.
    void followLive();
    // Asks for the sharp glass 0.15 s after the last zoom step.
    void scheduleSharpGlass();
    // Whether the glass is still on an earlier edit: another came within 0.1 s, or its image is on its way.
    bool isBehindEdits() const;

    // Shows the glass if it is current and nothing hides it.
    void revealGlass();
    // Shows the flat artwork until the glass is revealed again.
    void showFlatArtwork();
    // An edit hides the glass, which no longer counts as current; answers whether it was.
    bool hideGlass();
    // The glass counts as current or not again, shown if it may be.
    void restoreGlass(bool isCurrent);

    const QImage &image() const { return m_image; }
    // What the image held shows; none before the first image.
    const std::optional<GlassContent> &imageContent() const { return m_imageContent; }
    bool isVisible() const { return m_isVisible; }
    bool isCurrent() const { return m_isCurrent; }

private:
    // The pipeline delivers an image; refused while a gesture moves the artwork.
    bool showGlass(const QImage &image, const GlassContent &content);

    Host &m_host;
    CanvasTimeline &m_timeline;
    std::unique_ptr<GlassPipeline> m_pipeline;
    QImage m_image;
    std::optional<GlassContent> m_imageContent;
    bool m_isVisible = false;
    bool m_isCurrent = false;
    std::unique_ptr<SingleShotTimer> m_settleTask;
    std::unique_ptr<SingleShotTimer> m_editGlassTask;
    // Runs for 0.1 s after each edit: an edit while it runs follows another quickly.
    std::unique_ptr<SingleShotTimer> m_editPacing;
};

} // namespace vorla
