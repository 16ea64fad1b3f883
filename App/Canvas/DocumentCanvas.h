#pragma once

#include <QObject>
#include <QPointer>

namespace vorla {

class AppServices;
class CanvasWidget;
class IconFileDocument;

// Keeps a canvas showing a document until the document window composes one: the shown document (the live
// preview while a live edit runs) in the default rendition, the renderer once it is found, and the grid
// setting. Belongs to its canvas.
class DocumentCanvas : public QObject {
public:
    DocumentCanvas(IconFileDocument *document, AppServices *services, CanvasWidget *canvas);

    // Makes the shell's minimal window show a canvas in place of its flat render.
    static void install();

private:
    void sync();

    QPointer<IconFileDocument> m_document;
    QPointer<AppServices> m_services;
    CanvasWidget *m_canvas;
};

} // namespace vorla
