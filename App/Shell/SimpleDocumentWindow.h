#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <stop_token>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorla {

class AppServices;
class CanvasCommandTarget;
class DocumentController;
class IconFileDocument;
class WindowCommands;
class WindowMenus;

// A plain window for one document until the full document window exists: File and Edit menus, the groups and
// layers by name (renamed in place, one undo entry each), and the Default look rendered flat beside them.
class SimpleDocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int renderSide = 512;

    // A canvas shown in place of the flat render, with what the menus ask of it. The shell cannot make one
    // itself: the program installs a builder when it links the canvas.
    struct HostedCanvas {
        QWidget *widget = nullptr;
        CanvasCommandTarget *commands = nullptr;
    };
    using CanvasBuilder = std::function<HostedCanvas(IconFileDocument *document, AppServices *services)>;
    static void setCanvasBuilder(CanvasBuilder builder);

    SimpleDocumentWindow(IconFileDocument *document, DocumentController *controller, AppServices *services);
    ~SimpleDocumentWindow() override;

    IconFileDocument *document() const { return m_document; }
    QTreeWidget *elementList() const { return m_elements; }
    WindowMenus *menus() const { return m_menus; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateCommandState();
    void showElements();
    void renameElement(QTreeWidgetItem *item);
    void updateTitle();
    void render();
    void showRender(const std::optional<QImage> &image);

    QPointer<IconFileDocument> m_document;
    QPointer<DocumentController> m_controller;
    QPointer<AppServices> m_services;
    QTreeWidget *m_elements;
    QLabel *m_render;
    QLabel *m_note;
    WindowCommands *m_commands;
    WindowMenus *m_menus;
    HostedCanvas m_canvas;
    QFutureWatcher<std::optional<QImage>> m_renderWatcher;
    std::stop_source m_renderStop;
};

} // namespace vorla
