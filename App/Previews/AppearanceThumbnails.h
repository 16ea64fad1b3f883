#pragma once

#include "App/Shell/SingleShotTimer.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/RenderRequest.h"
#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vorla {

// A window's small rendered image of the icon in each of the six renditions, for the appearance bar and the
// export choices. Renders wait until the canvas's glass preview has settled on the same bundle (or one second),
// give way to every new glass render, and run at most three at a time, in rendition order.
//
// GUI thread only. Renders run off it and their results come back to it; a pass that is cancelled stores
// nothing more and stops its running renders through their stop token. A failed render keeps the previous
// image, and its error stays told until a render succeeds. A render that failed on the tool's time limit leaves its
// pass unfinished: the next time the window asks for the same thumbnails (at its next change of any kind) the pass
// runs again, so that a moment of a busy machine does not leave them grey. Discarding the store cancels nothing: a
// pass under way finishes its renders and stores nothing.
class AppearanceThumbnails : public QObject {
    Q_OBJECT
public:
    // What one render gave: its image, else why it failed in words for the user (empty when `stop` ended it or
    // the image does not decode).
    struct Rendered {
        std::optional<QImage> image;
        QString error;
        // The tool passed its time limit: the render may succeed when tried again.
        bool timeFailure = false;
    };
    // Starts one render away from the GUI thread.
    using Launcher =
        std::function<QFuture<Rendered>(const IconBundle &bundle, const RenderRequest &request,
                                        const std::shared_ptr<IconRenderer> &renderer, std::stop_token stop)>;

    static constexpr std::chrono::milliseconds canvasWait{1000};
    static constexpr int maximumRendersInFlight = 3;

    // Renders through `renderImage` on the global pool and waits on the event loop.
    explicit AppearanceThumbnails(QObject *parent = nullptr);
    AppearanceThumbnails(Launcher launcher, std::unique_ptr<SingleShotTimer> fallback, QObject *parent = nullptr);
    ~AppearanceThumbnails() override;

    // The six requests, in rendition order, of `pixels` square at scale 1 (the tint kept by the tinted two).
    static QList<RenderRequest> requests(int pixels, const Tint &tint);

    // Asks for the thumbnails of this bundle; the same bundle, size and tint as last asked changes nothing, unless
    // a render of theirs failed on time and no pass is under way or waiting: then they are rendered again.
    void show(const IconBundle &bundle, int pixels, const Tint &tint, std::shared_ptr<IconRenderer> renderer);
    // The canvas's glass is final for this bundle.
    void canvasGlassSettled(const IconBundle &bundle);
    // The canvas has started a new glass render.
    void canvasGlassBusy();

    // The last image that rendered for each rendition; a rendition never rendered has none.
    const QHash<Rendition, QImage> &images() const { return m_images; }
    // Why the last render that failed did, in words for the user, until one succeeds; empty otherwise.
    const QString &error() const { return m_error; }

    // Whether a pass is waiting for the canvas, and whether a pass is under way (also a cancelled one that
    // nothing has replaced yet).
    bool isWaiting() const { return m_fallback->isActive(); }
    bool isRendering() const { return m_task != nullptr; }

signals:
    void imagesChanged();
    void errorChanged();

private:
    struct RequestSet {
        QList<RenderRequest> requests;
        IconBundle bundle;
        // The cheap lists first.
        friend bool operator==(const RequestSet &a, const RequestSet &b) {
            return a.requests == b.requests && a.bundle == b.bundle;
        }
    };
    class Pass;

    void start();
    void waitForCanvas();
    void store(Rendition rendition, const QImage &image);
    void setError(const QString &error);
    void finish(const Pass *pass);

    Launcher m_launcher;
    std::unique_ptr<SingleShotTimer> m_fallback;
    QHash<Rendition, QImage> m_images;
    QString m_error;
    std::optional<RequestSet> m_wanted;
    std::optional<RequestSet> m_rendered;
    std::optional<IconBundle> m_settledCanvas;
    // The last pass that finished had a render fail on time: asking for its thumbnails again renders them again.
    bool m_lastPassTimedOut = false;
    std::shared_ptr<IconRenderer> m_renderer;
    std::shared_ptr<Pass> m_task;
};

} // namespace vorla
