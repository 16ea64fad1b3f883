/*
 * Schedules glass renders for two kinds of demand: settled requests, which end in a sharp image,
 * and live ones, which follow changing content. Each kind stops the other when it starts. Results
 * pass through one guarded render call to the canvas, and only an image the canvas accepts is
 * remembered as shown. Each task carries its own stop source, so late results of a replaced task
 * are dropped.
 */
#include "App/Canvas/GlassPipeline.h"

#include "App/Canvas/CanvasSignposter.h"

#include <QPointer>

#include <algorithm>

namespace vorla {
namespace {

QString pixelsMessage(int pixels) {
    return QString::number(pixels) + QStringLiteral(" px");
}

} // namespace

GlassPipeline::GlassPipeline(std::shared_ptr<GlassRenderer> renderer, Deliver deliver)
    : m_renderer(std::move(renderer)), m_deliver(std::move(deliver)) {}

GlassPipeline::~GlassPipeline() {
    cancel();
}

// A wanted size of 700 gives 350, rounded down to 320; 2000 is held at 512.
int GlassPipeline::livePixels(int pixels) {
    if (pixels < 512)
        return quickPixels;
    return std::min(pixels / 2, maximumLivePixels) / 64 * 64;
}

void GlassPipeline::request(const GlassContent &content, int pixels, bool afterEdit) {
    endLive();
    const int wanted = std::min(pixels, maximumPixels);
    // Recorded even when the request is answered by a render already under way, so that finish can
    // see whether a larger size is still owed.
    m_wanted = wanted;

    if (m_shown && m_shown->content == content && m_shown->pixels >= wanted) {
        // A render of other content is now out of date and would replace the image wanted here.
        if (m_requested && !(m_requested->content == content)) {
            if (m_task)
                m_task->stop.request_stop();
            m_requested.reset();
        }
        m_deliver(m_shown->image, content);
        if (!m_requested && onSettled)
            onSettled(content);
        return;
    }
    // A render of at least three quarters of the size is left to finish: 1600 pixels on the way
    // serve a request for 2000, and finish then asks for the full size.
    if (m_requested && m_requested->content == content && 4 * qint64(m_requested->pixels) >= 3 * qint64(wanted))
        return;

    int first = wanted;
    if (!m_shown)
        first = quickPixels;
    else if (afterEdit)
        first = pixels < 512 ? quickPixels : wanted / 128 * 64;

    m_requested = Sized{content, wanted};
    if (m_task)
        m_task->stop.request_stop();
    if (onBusy)
        onBusy();

    auto task = std::make_shared<SettledTask>(content);
    task->wanted = wanted;
    task->first = first;
    task->afterEdit = afterEdit;
    // When the quick size is not below the wanted one, as for 200 pixels, a single render does.
    task->quick = first < wanted;
    m_task = task;
    start(task);
}

void GlassPipeline::start(const std::shared_ptr<SettledTask> &task) {
    task->interval.emplace(CanvasSignposter::shared().beginInterval(QStringLiteral("Glass"), pixelsMessage(task->wanted)));
    if (task->afterEdit && task->quick) {
        // One after the other: the quick image first, then the sharp one unless a newer request came.
        renderSettled(task, task->first, [this, task] { renderSettled(task, task->wanted, [this, task] { finish(task); }); });
        return;
    }
    // Both renders are started without waiting for each other and may end in either order; the one
    // that ends last finishes the task.
    task->rendersLeft = task->quick ? 2 : 1;
    const auto oneDone = [this, task] {
        if (--task->rendersLeft == 0)
            finish(task);
    };
    renderSettled(task, task->wanted, oneDone);
    if (task->quick)
        renderSettled(task, task->first, oneDone);
}

// The follow-up step runs even when the render gave no image, so a failure still leads to finish.
void GlassPipeline::renderSettled(const std::shared_ptr<SettledTask> &task, int pixels, std::function<void()> then) {
    render(task->content, pixels, task->stop, [this, task, pixels, then](std::optional<QImage> image) {
        show(image, task->content, pixels, task->stop);
        then();
    });
}

void GlassPipeline::finish(const std::shared_ptr<SettledTask> &task) {
    task->interval.reset();
    if (task->stop.stop_requested())
        return;
    // Cleared before asking again, as request would otherwise take this finished render for one
    // still on its way and return.
    m_requested.reset();
    if (task->wanted < m_wanted)
        request(task->content, m_wanted, false);
    else if (onSettled)
        onSettled(task->content);
}

void GlassPipeline::requestLive(const GlassContent &content, int pixels) {
    // Overwrites content still waiting, so a running loop skips straight to the newest.
    m_live = Sized{content, livePixels(pixels)};
    if (m_liveTask)
        return;
    if (m_task)
        m_task->stop.request_stop();
    m_requested.reset();
    if (onBusy)
        onBusy();
    m_liveTask = std::make_shared<LiveTask>();
    continueLive(m_liveTask);
}

void GlassPipeline::continueLive(const std::shared_ptr<LiveTask> &task) {
    if (!m_live || task->stop.stop_requested()) {
        // A stopped loop may already have been replaced by a new one, which must not be cleared
        // here.
        if (m_liveTask == task)
            m_liveTask.reset();
        return;
    }
    const Sized next = *m_live;
    // Emptying the slot before rendering lets content that arrives meanwhile wait there for the
    // next round.
    m_live.reset();
    render(next.content, next.pixels, task->stop, [this, task, next](std::optional<QImage> image) {
        show(image, next.content, next.pixels, task->stop);
        continueLive(task);
    });
}

void GlassPipeline::endLive() {
    m_live.reset();
    if (m_liveTask) {
        m_liveTask->stop.request_stop();
        m_liveTask.reset();
    }
}

void GlassPipeline::cancel() {
    if (m_task)
        m_task->stop.request_stop();
    m_requested.reset();
    endLive();
}

void GlassPipeline::render(const GlassContent &content, int pixels, const std::stop_source &task,
                           std::function<void(std::optional<QImage>)> done) {
    // A cancelled task's renders end without a word; the pipeline may be gone by then.
    m_renderer->render(content, pixels, task.get_token(),
                       [self = QPointer<GlassPipeline>(this), task, done](std::optional<QImage> image) {
                           if (self && !task.stop_requested())
                               done(std::move(image));
                       });
}

void GlassPipeline::show(const std::optional<QImage> &image, const GlassContent &content, int pixels,
                         const std::stop_source &task) {
    if (!image || image->isNull() || task.stop_requested())
        return;
    // The quick image can arrive after the sharp one and must not replace it.
    if (m_shown && m_shown->content == content && m_shown->pixels > pixels)
        return;
    // A refused image is not recorded, or a later request would count it as shown.
    if (m_deliver(*image, content)) {
        m_shown = Shown{{content, pixels}, *image};
        CanvasSignposter::event(QStringLiteral("Glass shown"), pixelsMessage(pixels));
    }
}

} // namespace vorla
