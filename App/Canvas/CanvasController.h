#pragma once

#include "App/Shell/CanvasCommandTarget.h"
#include "Editor/Viewport.h"
#include "IconFormat/IconBundle.h"
#include "Editor/ElementID.h"
#include "Editor/GradientEndFocus.h"
#include "Editor/PointSelection.h"
#include "Editor/WidthPointSelection.h"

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
    // Takes the canvas and has it publish its focus (points, width stop, gradient end) here.
    void setCanvas(CanvasWidget *view);

    // The wallpaper view behind the canvas, and how it follows the icon's frame (in window coordinates).
    void setWallpaper(QWidget *wallpaper, std::function<void(const QRectF &)> follow);

    std::function<void(const IconBundle &)> onGlassSettled;
    std::function<void()> onGlassBusy;
    std::function<void(const std::optional<ElementID> &)> onHover;

    // The menus' zoom reaches the canvas while it exists.
    void zoomBy(double factor) override;
    void zoomToScale(double scale) override;
    void zoomToFit() override;
    // Gradient, point and width editing of the selected layer.
    void editGradient() override { editGradient(std::nullopt, std::nullopt); }
    // Shows the selected layer's gradient on the canvas: the paint given, else the layer's default one, with an
    // end highlighted.
    void editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target);
    void editPoints() override;
    void toggleWidthEditing() override;
    QWidget *view() override;

    // The canvas's focus, which the inspector reads: the path points, the width stop and the gradient end
    // selected on the canvas. Each setter signals only when the value changes.
    const std::optional<PointSelection> &pointSelection() const { return m_pointSelection; }
    const std::optional<WidthPointSelection> &widthPoint() const { return m_widthPoint; }
    const std::optional<GradientEndFocus> &gradientEnd() const { return m_gradientEnd; }
    void setPointSelection(const std::optional<PointSelection> &selection);
    void setWidthPoint(const std::optional<WidthPointSelection> &point);
    // Focuses a gradient end (the inspector's gradient rows and the canvas call it); none clears the focus. The
    // canvas then highlights that end, entering gradient editing, or drops its highlight.
    void pickGradientEnd(const std::optional<GradientEndFocus> &focus);

    // Called by the canvas after every change of its viewport.
    void viewportChanged(const Viewport &viewport);
    // Frames the wallpaper around the icon square as the canvas shows it; nothing without both views.
    void wallpaperFollowsIcon();

    // The percent of a scale: scale × 100 rounded, halves away from zero.
    static int percentOf(double scale);

signals:
    void percentChanged(int percent);
    void pointSelectionChanged();
    void widthPointChanged();
    void gradientEndChanged();

private:
    int m_percent = 100;
    std::optional<PointSelection> m_pointSelection;
    std::optional<WidthPointSelection> m_widthPoint;
    std::optional<GradientEndFocus> m_gradientEnd;
    double m_scale = 1;
    QPointer<QWidget> m_wallpaper;
    std::function<void(const QRectF &)> m_followIcon;
};

} // namespace vorla
