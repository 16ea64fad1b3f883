/*
 * Ties the shared services, the document controller and the window builder together. The
 * constructor gives the controller a factory that hands each document and this object to the
 * builder, and start() then opens the first documents. The factory keeps a pointer to this object,
 * so it must exist before start() is called.
 */
#include "App/Shell/VorlaApp.h"

#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/QtDocumentDialogs.h"

namespace vorla {

// m_documents takes the address of m_services, which must therefore stay declared before it.
VorlaApp::VorlaApp(AppServices::Environment environment, std::unique_ptr<Settings> settings,
                   std::unique_ptr<DocumentDialogs> dialogs, WindowBuilder windowBuilder)
    : m_services(std::move(environment), std::move(settings)), m_documents(&m_services, std::move(dialogs)) {
    // Each file dialog opens as the last one was left, in this run and the next.
    DocumentFileDialog::rememberViewIn(m_services.settings());
    m_documents.setWindowFactory(
        [this, windowBuilder = std::move(windowBuilder)](IconFileDocument *document) {
            return windowBuilder(document, *this);
        });
}

VorlaApp::~VorlaApp() {
    // The list is held here, so the loop does not depend on how the controller's own list changes
    // as windows go.
    const QList<IconFileDocument *> open = m_documents.documents();
    for (IconFileDocument *document : open)
        delete m_documents.windowOf(document);
}

std::unique_ptr<VorlaApp> VorlaApp::standard(WindowBuilder windowBuilder) {
    return std::make_unique<VorlaApp>(AppServices::systemEnvironment(), std::make_unique<Settings>(),
                                      std::make_unique<QtDocumentDialogs>(), std::move(windowBuilder));
}

void VorlaApp::start(const QStringList &paths) { m_documents.openAtStart(paths); }

} // namespace vorla
