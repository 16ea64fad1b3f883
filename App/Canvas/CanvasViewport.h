#pragma once

#include "App/Shell/SingleShotTimer.h"
#include "Editor/Viewport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class QWidget;

namespace vorla {

// The canvas view's zoom and pan as the view lays out: fitted to the view until the user zooms or pans, else
// kept in place on screen while the view's left edge moves in its window (a side panel or a splitter pane
// beside it grows); a fit held aside while the window slides a panel; and a fit given back after preview once
// the view has its size from before again.
class CanvasViewport : public QObject {
public:
    // The view the viewport is laid out for.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool isPreviewing() const = 0;
        // The view moved in its window or is to be fitted again: it lays itself out.
        virtual void layoutCanvas() = 0;
        // The viewport changed: what is drawn in view points follows.
        virtual void viewportChanged() = 0;
    };

    // `refitTask` waits after preview before the fit comes back.
    CanvasViewport(QWidget &view, Host &host, std::unique_ptr<SingleShotTimer> refitTask);
    ~CanvasViewport() override;

    const Viewport &viewport() const { return m_viewport; }
    bool fitsView() const { return m_fitsView; }

    void zoomToFit();
    void zoomToScale(double scale);
    void zoomBy(double factor);
    // The user's zoom or pan: neither a held fit nor the fit after preview comes back.
    void setUserViewport(const Viewport &viewport, bool fits);
    // The window's held fit while it slides a side panel: the fit is kept aside and given back at the end.
    void holdFit();
    void releaseFit();
    // Preview starts with the fit kept aside for the view's size now, and gives it back 0.6 s after it ends
    // when the view has that size again.
    void previewStarts();
    void previewEnded();

    // The viewport for the view's size and left edge now.
    void layout();
    // The view's ancestors up to its window, whose moves move the view's left edge without an event of its own.
    void watchAncestors();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RefitAt {
        QSize size;
        Viewport viewport;
    };

    double leftEdge() const;

    QWidget &m_view;
    Host &m_host;
    Viewport m_viewport{1, {}};
    bool m_fitsView = true;
    std::optional<double> m_laidOutLeft;
    std::optional<RefitAt> m_refitAt;
    std::optional<bool> m_heldFit;
    std::unique_ptr<SingleShotTimer> m_refitTask;
    QList<QPointer<QWidget>> m_watchedAncestors;
};

} // namespace vorla
