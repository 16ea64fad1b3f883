/*
 * Feeds a canvas from an open document. Changes of the document, its live preview, the renderer or
 * the settings all lead to the same sync, which pushes the whole state again, so the order in
 * which they arrive does not matter. The install step registers a builder that wires canvas,
 * controller and feeder together for the minimal window.
 */
#include "App/Canvas/DocumentCanvas.h"

#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasWidget.h"
#include "App/Canvas/IconGlassRenderer.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/Settings.h"
#include "App/Shell/SimpleDocumentWindow.h"

namespace vorla {

DocumentCanvas::DocumentCanvas(IconFileDocument *document, AppServices *services, CanvasWidget *canvas)
    : QObject(canvas), m_document(document), m_services(services), m_canvas(canvas) {
    connect(document, &IconFileDocument::editorChanged, this, &DocumentCanvas::sync);
    connect(document->liveEdit(), &LiveEditSession::previewChanged, this, &DocumentCanvas::sync);
    // Services are optional; without them the canvas gets no glass renderer and its grid setting
    // is left alone.
    if (services) {
        connect(services, &AppServices::rendererChanged, this, &DocumentCanvas::sync);
        connect(services->settings(), &Settings::changed, this, &DocumentCanvas::sync);
    }
    sync();
}

void DocumentCanvas::sync() {
    // The document is held by a QPointer, which turns null if the document is destroyed before the
    // canvas.
    if (!m_document)
        return;
    const std::shared_ptr<IconRenderer> renderer = m_services ? m_services->renderer() : nullptr;
    const EditorDocument shown = m_document->editing().shownDocument();
    m_canvas->update(shown, Selection(), renderer ? std::make_shared<IconGlassRenderer>(renderer) : nullptr,
                     Rendition::default_, Tint::standard());
    if (m_services)
        m_canvas->setShowsGrid(m_services->settings()->showsGrid());
}

void DocumentCanvas::install() {
    SimpleDocumentWindow::setCanvasBuilder([](IconFileDocument *document, AppServices *services) {
        auto *canvas = new CanvasWidget;
        auto *controller = new CanvasController(canvas);
        controller->canvas = canvas;
        canvas->onViewportChange = [controller](const Viewport &viewport) { controller->viewportChanged(viewport); };
        // Not kept anywhere, because the constructor makes the canvas its parent, which deletes
        // it.
        new DocumentCanvas(document, services, canvas);
        return SimpleDocumentWindow::HostedCanvas{canvas, controller};
    });
}

} // namespace vorla
