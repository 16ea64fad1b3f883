/*
 * Passes one set of window inputs to the canvas, replacing its callbacks each time. The controller
 * is attached and the callbacks are set before the update, so a notice raised during it already
 * has somewhere to go.
 */
#include "App/Canvas/CanvasInputs.h"

#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasWidget.h"

namespace vorla {

void syncCanvas(CanvasWidget &canvas, const CanvasInputs &inputs) {
    // With no cache given, the canvas keeps the one it has.
    if (inputs.artworkSizes)
        canvas.setArtworkSizes(inputs.artworkSizes);
    canvas.onSelect = inputs.select;
    // Each callback captures this guarded pointer by value; it turns null when the controller is
    // deleted, so a canvas that outlives the controller calls nothing.
    const QPointer<CanvasController> controller(inputs.controller);
    if (controller)
        controller->setCanvas(&canvas);
    canvas.onViewportChange = [controller](const Viewport &viewport) {
        if (controller)
            controller->viewportChanged(viewport);
    };
    canvas.actions = inputs.actions;
    // The window and the sidebar may set the controller's notices at any time: read them at each call.
    canvas.onGlassSettled = [controller](const IconBundle &bundle) {
        // Both checks are needed: the controller may be gone, and an empty std::function throws
        // when called.
        if (controller && controller->onGlassSettled)
            controller->onGlassSettled(bundle);
    };
    canvas.onGlassBusy = [controller] {
        if (controller && controller->onGlassBusy)
            controller->onGlassBusy();
    };
    canvas.onHover = [controller](const std::optional<ElementID> &element) {
        if (controller && controller->onHover)
            controller->onHover(element);
    };
    canvas.update(inputs.document, inputs.selection, inputs.renderer, inputs.rendition, inputs.tint);
    canvas.setOutlined(inputs.outlined);
    canvas.setShowsGrid(inputs.showsGrid);
    canvas.snaps = inputs.snaps;
    canvas.snapsToPixels = inputs.snapsToPixels;
    canvas.setDrawingGridSpacing(inputs.drawingGridSpacing);
    canvas.setShowsWallpaper(inputs.showsWallpaper);
    canvas.setPreviewing(inputs.isPreviewing);
}

} // namespace vorla
