#include "App/Previews/AppearanceThumbnails.h"

#include "App/Shell/QueuedResult.h"
#include "Platform/Signposter.h"
#include "Platform/WorkPool.h"
#include "Rendering/RenderingError.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

namespace vorla {
namespace {

const Signposter &canvasSignposter() {
    static const Signposter instance(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("Canvas"));
    return instance;
}

QString tr(const char *text) {
    return QCoreApplication::translate("AppearanceThumbnails", text);
}

// In the words of the export's own failures. The scratch copy of the bundle is ours, not the user's: of a failure
// to make or write it, only the system's reason is told (a copy's error reads "Couldn't write \"<path>\": <reason>").
QString failureText(const RenderingError &error) {
    if (error.errorCase() == RenderingError::Case::toolFailed) {
        if (error.text().isEmpty())
            return tr("Icon Composer couldn't render the previews.");
        return tr("Icon Composer couldn't render the previews: %1").arg(error.text());
    }
    std::optional<QString> reason;
    if (error.errorCase() == RenderingError::Case::fileSystem)
        reason = error.text();
    else if (error.bundleError() && error.bundleError()->errorCase() == IconFormatError::Case::fileSystem)
        reason = error.text().section(QStringLiteral("\": "), -1);
    if (reason)
        return tr("The previews couldn't be rendered: the temporary folder can't be written (%1).").arg(*reason);
    return tr("The previews couldn't be rendered: %1").arg(error.text());
}

AppearanceThumbnails::Rendered render(const IconBundle &bundle, const RenderRequest &request, IconRenderer &renderer,
                                      std::stop_token stop) {
    try {
        const QImage image = QImage::fromData(renderer.render(bundle, request, stop).png, "PNG");
        if (image.isNull())
            return {};
        return {image, {}};
    } catch (const RenderingError &error) {
        return {std::nullopt, failureText(error), error.isTimeFailure()};
    } catch (const std::exception &) {
        // Cancelled, or out of memory: nothing to tell.
        return {};
    }
}

QFuture<AppearanceThumbnails::Rendered> renderOnPool(const IconBundle &bundle, const RenderRequest &request,
                                                     const std::shared_ptr<IconRenderer> &renderer,
                                                     std::stop_token stop) {
    // The job lets go of its bundle before its result is told, so that the pass ending after it holds the last copy.
    return QtConcurrent::run(
        &WorkPool::tools(),
        [bundle = std::optional(bundle), request, renderer, stop]() mutable -> AppearanceThumbnails::Rendered {
            AppearanceThumbnails::Rendered rendered = render(*bundle, request, *renderer, stop);
            bundle.reset();
            return rendered;
        });
}

} // namespace

// One render pass: keeps up to three renders in flight, in list order, and hands each image to the store while
// the pass is wanted. It holds the store weakly and outlives it if need be: results come back through the
// application object, so a pass whose store is gone still finishes its renders, storing nothing.
class AppearanceThumbnails::Pass : public std::enable_shared_from_this<Pass> {
public:
    Pass(QPointer<AppearanceThumbnails> store, Launcher launcher, RequestSet set,
         std::shared_ptr<IconRenderer> renderer)
        : m_store(std::move(store)), m_launcher(std::move(launcher)), m_set(std::move(set)),
          m_renderer(std::move(renderer)), m_interval(canvasSignposter().beginInterval(QStringLiteral("Thumbnails"))) {}
    // A pass that outlives its window keeps none of the closed document's pictures.
    ~Pass() {
        m_set.bundle.assets.clear();
        m_set.bundle.otherFiles.clear();
        m_renderer->forgetUnheld();
    }

    const RequestSet &set() const { return m_set; }
    // Whether a render of the pass failed on the tool's time limit.
    bool hadTimeFailure() const { return m_timeFailure; }

    void begin() {
        for (int i = 0; i < maximumRendersInFlight; ++i)
            launchNext();
        if (m_inFlight == 0)
            end();
    }

    void cancel() {
        m_cancelled = true;
        m_stop.request_stop();
        m_interval.end();
    }

private:
    void launchNext() {
        if (m_next >= m_set.requests.size())
            return;
        const RenderRequest request = m_set.requests[m_next++];
        ++m_inFlight;
        QueuedResult::deliver(QCoreApplication::instance(),
                              m_launcher(m_set.bundle, request, m_renderer, m_stop.get_token()),
                              [self = shared_from_this(), rendition = request.rendition()](const Rendered &rendered) {
                                  self->receive(rendition, rendered);
                              });
    }

    void receive(Rendition rendition, const Rendered &rendered) {
        --m_inFlight;
        if (m_cancelled)
            return;
        m_timeFailure = m_timeFailure || rendered.timeFailure;
        if (rendered.image && m_store)
            m_store->store(rendition, *rendered.image);
        if (m_store && (rendered.image || !rendered.error.isEmpty()))
            m_store->setError(rendered.error);
        launchNext();
        if (m_inFlight == 0)
            end();
    }

    void end() {
        m_interval.end();
        if (!m_cancelled && m_store)
            m_store->finish(this);
    }

    QPointer<AppearanceThumbnails> m_store;
    Launcher m_launcher;
    RequestSet m_set;
    std::shared_ptr<IconRenderer> m_renderer;
    std::stop_source m_stop;
    Signposter::Interval m_interval;
    qsizetype m_next = 0;
    int m_inFlight = 0;
    bool m_cancelled = false;
    bool m_timeFailure = false;
};

AppearanceThumbnails::AppearanceThumbnails(QObject *parent)
    : AppearanceThumbnails(renderOnPool, SingleShotTimer::make(), parent) {}

AppearanceThumbnails::AppearanceThumbnails(Launcher launcher, std::unique_ptr<SingleShotTimer> fallback,
                                           QObject *parent)
    : QObject(parent), m_launcher(std::move(launcher)), m_fallback(std::move(fallback)) {}

AppearanceThumbnails::~AppearanceThumbnails() = default;

QList<RenderRequest> AppearanceThumbnails::requests(int pixels, const Tint &tint) {
    QList<RenderRequest> list;
    for (const Rendition rendition : Rendition::allCases())
        list.append(RenderRequest(rendition, pixels, 1, tint));
    return list;
}

void AppearanceThumbnails::show(const IconBundle &bundle, int pixels, const Tint &tint,
                                std::shared_ptr<IconRenderer> renderer) {
    RequestSet set{requests(pixels, tint), bundle};
    // Another renderer (compared by identity) draws everything anew.
    const bool sameRenderer = renderer == m_renderer;
    const bool retries = m_lastPassTimedOut && !m_task && !isWaiting();
    if (m_wanted == set && sameRenderer && !retries)
        return;
    if (!sameRenderer)
        m_rendered.reset();
    m_renderer = std::move(renderer);
    m_wanted = std::move(set);
    // A cancelled pass stays as the task until another replaces it: a busy canvas then waits again.
    if (m_task)
        m_task->cancel();
    m_fallback->stop();
    if (m_rendered == m_wanted)
        return;
    if (m_settledCanvas == bundle)
        start();
    else
        waitForCanvas();
}

void AppearanceThumbnails::canvasGlassSettled(const IconBundle &bundle) {
    m_settledCanvas = bundle;
    if (m_fallback->isActive() && m_wanted && m_wanted->bundle == bundle)
        start();
}

void AppearanceThumbnails::canvasGlassBusy() {
    m_settledCanvas.reset();
    if (!m_task)
        return;
    m_task->cancel();
    m_task.reset();
    waitForCanvas();
}

void AppearanceThumbnails::waitForCanvas() {
    m_fallback->start(canvasWait, [this] { start(); });
}

void AppearanceThumbnails::start() {
    m_fallback->stop();
    if (!m_wanted || !m_renderer)
        return;
    if (m_task)
        m_task->cancel();
    m_task = std::make_shared<Pass>(QPointer(this), m_launcher, *m_wanted, m_renderer);
    m_task->begin();
}

void AppearanceThumbnails::store(Rendition rendition, const QImage &image) {
    const auto existing = m_images.constFind(rendition);
    if (existing != m_images.constEnd() && *existing == image)
        return;
    m_images.insert(rendition, image);
    emit imagesChanged();
}

void AppearanceThumbnails::setError(const QString &error) {
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void AppearanceThumbnails::finish(const Pass *pass) {
    m_lastPassTimedOut = pass->hadTimeFailure();
    if (m_lastPassTimedOut)
        m_rendered.reset();
    else
        m_rendered = pass->set();
    if (m_task.get() == pass)
        m_task.reset();
}

} // namespace vorla
