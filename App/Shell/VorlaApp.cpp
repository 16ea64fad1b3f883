#include "App/Shell/VorlaApp.h"

#include "App/Shell/QtDocumentDialogs.h"
#include "App/Shell/SimpleDocumentWindow.h"

namespace vorla {

VorlaApp::VorlaApp(AppServices::Environment environment, std::unique_ptr<Settings> settings,
                   std::unique_ptr<DocumentDialogs> dialogs, WindowBuilder windowBuilder)
    : m_services(std::move(environment), std::move(settings)), m_documents(&m_services, std::move(dialogs)) {
    m_documents.setWindowFactory(
        [this, windowBuilder = std::move(windowBuilder)](IconFileDocument *document) {
            return windowBuilder(document, *this);
        });
}

VorlaApp::~VorlaApp() {
    const QList<IconFileDocument *> open = m_documents.documents();
    for (IconFileDocument *document : open)
        delete m_documents.windowOf(document);
}

std::unique_ptr<VorlaApp> VorlaApp::standard() {
    return std::make_unique<VorlaApp>(
        AppServices::systemEnvironment(), std::make_unique<Settings>(), std::make_unique<QtDocumentDialogs>(),
        [](IconFileDocument *document, VorlaApp &app) {
            auto *window = new SimpleDocumentWindow(document, &app.documents(), &app.services());
            window->show();
            return window;
        });
}

void VorlaApp::start(const QStringList &paths) { m_documents.openAtStart(paths); }

} // namespace vorla
