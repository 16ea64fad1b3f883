#pragma once

#include "App/Shell/CanvasCommandTarget.h"
#include "Editor/Viewport.h"
#include "IconFormat/IconBundle.h"
#include "Editor/ElementID.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorla {

class CanvasWidget;

// The window's handle on its canvas: the zoom percent the zoom menu shows, the glass and hover notices the
// window and the sidebar subscribe to, and weak references to the canvas and the wallpaper behind it. One
// per document window; it outlives the canvas widget, whose operations it then skips.
class CanvasController : public QObject, public CanvasCommandTarget {
    Q_OBJECT
public:
    explicit CanvasController(QObject *parent = nullptr);

    int percent() const { return m_percent; }
    double scale() const { return m_scale; }

    QPointer<CanvasWidget> canvas;

    // The wallpaper view behind the canvas, and how it follows the icon's frame (in window coordinates).
    void setWallpaper(QWidget *wallpaper, std::function<void(const QRectF &)> follow);

    std::function<void(const IconBundle &)> onGlassSettled;
    std::function<void()> onGlassBusy;
    std::function<void(const std::optional<ElementID> &)> onHover;

    // The menus' zoom reaches the canvas while it exists.
    void zoomBy(double factor) override;
    void zoomToScale(double scale) override;
    void zoomToFit() override;
    // The on-canvas gradient, point and width tools do not exist yet: the menu items find nothing to edit.
    void editGradient() override {}
    void editPoints() override {}
    void toggleWidthEditing() override {}
    QWidget *view() override;

    // Called by the canvas after every change of its viewport.
    void viewportChanged(const Viewport &viewport);
    // Frames the wallpaper around the icon square as the canvas shows it; nothing without both views.
    void wallpaperFollowsIcon();

    // The percent of a scale: scale × 100 rounded, halves away from zero.
    static int percentOf(double scale);

signals:
    void percentChanged(int percent);

private:
    int m_percent = 100;
    double m_scale = 1;
    QPointer<QWidget> m_wallpaper;
    std::function<void(const QRectF &)> m_followIcon;
};

} // namespace vorla
