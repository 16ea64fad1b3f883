#pragma once

#include "App/Shell/AppServices.h"
#include "App/Shell/DocumentController.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace vorla {

// The application: the services every window shares and the document controller, with the window each
// document opens in. One per run, made after the QApplication.
class VorlaApp {
public:
    // Builds (and shows) the window of a document.
    using WindowBuilder = std::function<QWidget *(IconFileDocument *document, VorlaApp &app)>;

    VorlaApp(AppServices::Environment environment, std::unique_ptr<Settings> settings,
             std::unique_ptr<DocumentDialogs> dialogs, WindowBuilder windowBuilder);
    // Closes the windows still open before the services go.
    ~VorlaApp();

    // The standard surroundings: the user's settings and Qt's dialogs, with the given document window.
    static std::unique_ptr<VorlaApp> standard(WindowBuilder windowBuilder);

    AppServices &services() { return m_services; }
    DocumentController &documents() { return m_documents; }

    // Opens the documents named on the command line, else an untitled one.
    void start(const QStringList &paths);

private:
    AppServices m_services;
    DocumentController m_documents;
};

} // namespace vorla
