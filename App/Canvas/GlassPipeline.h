#pragma once

#include "App/Canvas/GlassContent.h"
#include "App/Canvas/GlassRenderer.h"
#include "Platform/Signposter.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vorla {

// Turns the canvas's content into glass images: a quick low-resolution pass before the sharp one, no render
// when the content is already shown or on its way large enough, stale renders cancelled, and a newest-only
// loop for content that keeps changing. Images go to the canvas through `deliver`, which answers whether it
// took the image. Lives on the GUI thread; renders finish there too.
//
// A request for the content already shown large enough hands the shown image to the canvas again: after an
// edit hid the glass and an undo brought that content back, the canvas would otherwise keep its flat artwork.
//
// Invariants: `shown` only grows sharper for one content (a smaller image of the shown content is never
// offered); at most one settled task and one live loop run, and each new start cancels the one before.
class GlassPipeline : public QObject {
public:
    using Deliver = std::function<bool(const QImage &, const GlassContent &)>;

    static constexpr int maximumPixels = 2048;
    static constexpr int quickPixels = 256;
    static constexpr int maximumLivePixels = 512;

    GlassPipeline(std::shared_ptr<GlassRenderer> renderer, Deliver deliver);
    ~GlassPipeline() override;

    // Shows the content sharply at this size (capped at 2048). After an edit about half the size comes first.
    void request(const GlassContent &content, int pixels, bool afterEdit);
    // Follows content that keeps changing: only the newest is rendered, at no more than 512 pixels.
    void requestLive(const GlassContent &content, int pixels);
    void endLive();
    // Stops the settled render and the live loop; the content shown stays remembered.
    void cancel();

    // The pixel size of a live image for a wanted size: 256 below 512, else half of it down to a multiple of
    // 64, at most 512.
    static int livePixels(int pixels);

    // Called when a settled request has been served, also after a failed render.
    std::function<void(const GlassContent &)> onSettled;
    // Called when a render starts for a new request or a live loop starts.
    std::function<void()> onBusy;

    struct Sized {
        GlassContent content;
        int pixels = 0;
    };
    struct Shown : Sized {
        QImage image;
    };
    const std::optional<Shown> &shown() const { return m_shown; }
    const std::optional<Sized> &requested() const { return m_requested; }
    // Whether an image asked for is still on its way: a settled request not yet served, or the live loop.
    bool isRendering() const { return m_requested || m_liveTask; }

private:
    struct SettledTask {
        explicit SettledTask(GlassContent content) : content(std::move(content)) {}
        std::stop_source stop;
        GlassContent content;
        int wanted = 0;
        int first = 0;
        bool afterEdit = false;
        bool quick = false;
        int rendersLeft = 0;
        std::optional<Signposter::Interval> interval;
    };
    struct LiveTask {
        std::stop_source stop;
    };

    void start(const std::shared_ptr<SettledTask> &task);
    void renderSettled(const std::shared_ptr<SettledTask> &task, int pixels, std::function<void()> then);
    void finish(const std::shared_ptr<SettledTask> &task);
    void continueLive(const std::shared_ptr<LiveTask> &task);
    void show(const std::optional<QImage> &image, const GlassContent &content, int pixels, const std::stop_source &task);
    void render(const GlassContent &content, int pixels, const std::stop_source &task,
                std::function<void(std::optional<QImage>)> done);

    std::shared_ptr<GlassRenderer> m_renderer;
    Deliver m_deliver;
    std::optional<Shown> m_shown;
    std::optional<Sized> m_requested;
    int m_wanted = 0;
    std::shared_ptr<SettledTask> m_task;
    std::optional<Sized> m_live;
    std::shared_ptr<LiveTask> m_liveTask;
};

} // namespace vorla
