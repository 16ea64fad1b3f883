/*
 * Relays between a window's canvas and the parts around it. Commands go to the canvas through a
 * weak pointer and do nothing once it is gone. The canvas reports back through the callbacks set
 * in setCanvas() and through viewportChanged(); the controller stores what it is told and signals
 * when the value differs. Each viewport change also passes the icon's new frame on to the
 * wallpaper.
 */
#include "App/Canvas/CanvasController.h"

#include "App/Canvas/CanvasWidget.h"

#include <cmath>

namespace vorla {

CanvasController::CanvasController(QObject *parent) : QObject(parent) {}

// A scale of 0.125 gives 12.5 and so 13 percent.
int CanvasController::percentOf(double scale) {
    return int(std::round(scale * 100));
}

void CanvasController::setWallpaper(QWidget *wallpaper, std::function<void(const QRectF &)> follow) {
    m_wallpaper = wallpaper;
    m_followIcon = std::move(follow);
}

void CanvasController::viewportChanged(const Viewport &viewport) {
    // The exact scale is kept even if the percent stays the same: going from 1.001 to 1.004
    // updates it, but both are 100 percent and nothing is emitted.
    m_scale = viewport.scale;
    const int percent = percentOf(viewport.scale);
    if (percent != m_percent) {
        m_percent = percent;
        emit percentChanged(percent);
    }
    // Runs even when the percent is unchanged, since panning moves the icon without changing the
    // scale.
    wallpaperFollowsIcon();
}

void CanvasController::setPointSelection(const std::optional<PointSelection> &selection) {
    if (selection == m_pointSelection)
        return;
    // Stored before the signal, so that a listener reading pointSelection() gets the new value.
    m_pointSelection = selection;
    emit pointSelectionChanged();
}

void CanvasController::setWidthPoint(const std::optional<WidthPointSelection> &point) {
    if (point == m_widthPoint)
        return;
    m_widthPoint = point;
    emit widthPointChanged();
}

void CanvasController::setCanvas(CanvasWidget *view) {
    canvas = view;
    if (!view)
        return;
    // The callbacks are stored in the widget, so they check a guarded pointer instead of capturing
    // a bare this that could dangle.
    const QPointer<CanvasController> self(this);
    view->onPointSelection = [self](const std::optional<PointSelection> &selection) {
        if (self)
            self->setPointSelection(selection);
    };
    view->onWidthPoint = [self](const std::optional<WidthPointSelection> &point) {
        if (self)
            self->setWidthPoint(point);
    };
    view->onPickGradientEnd = [self](const std::optional<GradientEndFocus> &focus) {
        if (self)
            self->pickGradientEnd(focus);
    };
}

void CanvasController::pickGradientEnd(const std::optional<GradientEndFocus> &focus) {
    // Only the signal depends on a change; the canvas is told each time, so picking the same end
    // again still reaches it.
    if (focus != m_gradientEnd) {
        m_gradientEnd = focus;
        emit gradientEndChanged();
    }
    if (!canvas)
        return;
    if (focus)
        canvas->editGradient(focus->end, focus->target);
    else
        canvas->clearGradientHighlight();
}

void CanvasController::editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target) {
    if (canvas)
        canvas->editGradient(highlighting, target);
}

void CanvasController::zoomBy(double factor) {
    if (canvas)
        canvas->zoomBy(factor);
}

void CanvasController::zoomToScale(double scale) {
    if (canvas)
        canvas->zoomToScale(scale);
}

void CanvasController::zoomToFit() {
    if (canvas)
        canvas->zoomToFit();
}

void CanvasController::editPoints() {
    if (canvas)
        canvas->editPoints();
}

void CanvasController::toggleWidthEditing() {
    if (canvas)
        canvas->toggleWidthEditing();
}

QWidget *CanvasController::view() {
    return canvas;
}

void CanvasController::wallpaperFollowsIcon() {
    if (!canvas || !m_wallpaper || !m_followIcon)
        return;
    const QWidget *view = canvas;
    const QRectF icon = canvas->viewport().viewRect(QRectF(0, 0, CanvasWidget::canvasSide, CanvasWidget::canvasSide));
    const QWidget *window = view->window();
    // A canvas that is itself the window needs no offset. Otherwise, a canvas at (200, 50) in its
    // window turns an icon corner at (10, 10) into (210, 60).
    const QPointF offset = window == view ? QPointF() : QPointF(view->mapTo(window, QPoint(0, 0)));
    m_followIcon(icon.translated(offset));
}

} // namespace vorla
