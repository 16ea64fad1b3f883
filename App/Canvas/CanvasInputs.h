#pragma once

#include "App/Canvas/CanvasActions.h"
#include "App/Canvas/GlassRenderer.h"
#include "Editor/EditorDocument.h"
#include "Editor/Selection.h"
#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <functional>
#include <memory>

namespace vorla {

class ArtworkSizeCache;
class CanvasController;
class CanvasWidget;

// What the window hands its canvas on each of its updates.
struct CanvasInputs {
    explicit CanvasInputs(EditorDocument document) : document(std::move(document)) {}

    // The live preview while a live edit runs, else the document.
    EditorDocument document;
    Selection selection;
    // Writes a selection the canvas makes into the window's selection.
    std::function<void(const Selection &)> select;
    CanvasController *controller = nullptr;
    ArtworkSizeCache *artworkSizes = nullptr;
    // None while the renderer is missing.
    std::shared_ptr<GlassRenderer> renderer;
    Rendition rendition = Rendition::default_;
    Tint tint = Tint::standard();
    bool outlined = false;
    bool showsGrid = false;
    bool snaps = true;
    bool snapsToPixels = true;
    double drawingGridSpacing = 32;
    bool showsWallpaper = false;
    bool isPreviewing = false;
    CanvasActions actions;
};

// Wires the canvas's callbacks to the window's actions and controller, then shows the inputs, in this order:
// the callbacks, the document, the modes, the settings, preview mode last.
void syncCanvas(CanvasWidget &canvas, const CanvasInputs &inputs);

} // namespace vorla
