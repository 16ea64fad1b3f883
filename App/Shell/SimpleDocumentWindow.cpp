/*
 * Shows one document as a tree of groups and layers beside either a hosted canvas or a flat
 * render. Document signals rebuild the tree, title and command state, while edits in the tree go
 * back to the document as undoable commands. The flat render runs on a worker thread: render()
 * stops the previous run and starts another, and the watcher brings the image to showRender() on
 * the GUI thread. Closing asks the controller first. The document, controller and services are
 * held by QPointer, so those pointers turn null when the objects go.
 */
#include "App/Shell/SimpleDocumentWindow.h"

#include "App/Shell/AppServices.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/WindowCommands.h"
#include "App/Shell/WindowMenus.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/RenderRequest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace vorla {

namespace {

// Holds the UUID of a tree item's group or layer. It does not say which of the two it is;
// renameElement() tells that by whether the item has a parent.
constexpr int elementRole = Qt::UserRole;

// A static inside the function is made on first use, so a builder can be installed at any time
// before a window is created. Windows that already exist keep what they have.
SimpleDocumentWindow::CanvasBuilder &canvasBuilder() {
    static SimpleDocumentWindow::CanvasBuilder builder;
    return builder;
}

} // namespace

SimpleDocumentWindow::SimpleDocumentWindow(IconFileDocument *document, DocumentController *controller,
                                           AppServices *services)
    : m_document(document), m_controller(controller), m_services(services), m_elements(new QTreeWidget),
      m_render(new QLabel), m_note(new QLabel), m_commands(new WindowCommands(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 800);

    m_elements->setHeaderHidden(true);
    m_elements->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_render->setAlignment(Qt::AlignCenter);
    m_render->setMinimumSize(renderSide / 2, renderSide / 2);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setText(tr("Install Icon Composer to see Liquid Glass. Showing flat artwork."));
    m_note->setVisible(services && services->isIctoolMissing());
    // This window has no title field to rename in yet.
    if (services)
        services->renamingOnOpen().remove(document);

    auto *preview = new QWidget;
    auto *previewLayout = new QVBoxLayout(preview);
    if (canvasBuilder())
        m_canvas = canvasBuilder()(document, services);
    previewLayout->addWidget(m_render, 1);
    // The label stays in the layout but hidden, and render() does nothing while a canvas widget is
    // present.
    if (m_canvas.widget) {
        m_render->hide();
        previewLayout->addWidget(m_canvas.widget, 1);
    }
    previewLayout->addWidget(m_note);
    auto *splitter = new QSplitter;
    splitter->addWidget(m_elements);
    splitter->addWidget(preview);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 940});
    setCentralWidget(splitter);

    m_commands->finishLiveEdit = [this] { m_document->editing().finishLiveEdit(); };
    m_commands->duplicateFile = [this] { m_controller->duplicate(m_document); };
    m_commands->watch(document->undoStack());
    updateCommandState();
    // The canvas commands are passed as a function, so they are looked up at the time of asking
    // rather than copied now.
    m_menus = new WindowMenus(this, {m_commands, services->settings(), controller, document,
                                     [this] { return m_canvas.commands; }});
    showElements();
    updateTitle();

    connect(document, &IconFileDocument::editorChanged, this, [this] {
        showElements();
        render();
    });
    // A live edit refreshes the names only. The flat render waits for editorChanged, which spares
    // a new run for each step.
    connect(document->liveEdit(), &LiveEditSession::previewChanged, this, &SimpleDocumentWindow::showElements);
    connect(document, &IconFileDocument::modifiedChanged, this, &SimpleDocumentWindow::updateTitle);
    connect(document, &IconFileDocument::pathChanged, this, &SimpleDocumentWindow::updateTitle);
    connect(document, &IconFileDocument::pathChanged, this, &SimpleDocumentWindow::updateCommandState);
    connect(m_elements, &QTreeWidget::itemChanged, this, &SimpleDocumentWindow::renameElement);
    // Connected before the first render() below sets a future, so that a quick finish is not
    // missed.
    connect(&m_renderWatcher, &QFutureWatcher<std::optional<QImage>>::finished, this,
            [this] { showRender(m_renderWatcher.future().result()); });
    if (services) {
        connect(services, &AppServices::rendererChanged, this, &SimpleDocumentWindow::render);
        connect(services, &AppServices::ictoolChanged, this, &SimpleDocumentWindow::updateCommandState);
        connect(services, &AppServices::ictoolMissingChanged, this,
                [this] { m_note->setVisible(m_services->isIctoolMissing()); });
    }
    render();
}

// Asks the worker to stop without waiting for it. The worker may outlive the window because its
// lambda captures no `this`.
SimpleDocumentWindow::~SimpleDocumentWindow() { m_renderStop.request_stop(); }

void SimpleDocumentWindow::updateCommandState() {
    // Starts from the present state so that fields set elsewhere keep their values.
    WindowCommands::State state = m_commands->state();
    state.hasFile = m_document->path().has_value();
    state.canExport = m_services && m_services->ictool().has_value();
    m_commands->setState(state);
}

void SimpleDocumentWindow::showElements() {
    // Filling in an item emits itemChanged, which would call renameElement() and from there this
    // method again. The blocker must last until the tree is complete.
    const QSignalBlocker blocker(m_elements);
    const EditorDocument &shown = m_document->editing().shownDocument();
    m_elements->clear();
    // The group list and layerIDs() are read with the same index: entry 2 of one holds the layers
    // of entry 2 of the other.
    const auto &groupIDs = shown.groupIDs();
    for (qsizetype group = 0; group < groupIDs.size(); ++group) {
        const ElementID groupElement = ElementID::group(groupIDs[group]);
        auto *groupItem = new QTreeWidgetItem(m_elements, {shown.displayName(groupElement)});
        groupItem->setData(0, elementRole, QVariant::fromValue(groupIDs[group].rawValue));
        groupItem->setFlags(groupItem->flags() | Qt::ItemIsEditable);
        for (const LayerID &layer : shown.layerIDs()[group]) {
            auto *layerItem = new QTreeWidgetItem(groupItem, {shown.displayName(ElementID::layer(layer))});
            layerItem->setData(0, elementRole, QVariant::fromValue(layer.rawValue));
            layerItem->setFlags(layerItem->flags() | Qt::ItemIsEditable);
        }
    }
    // The items are all new after clear(), so any earlier expansion is lost and is set again here.
    m_elements->expandAll();
}

void SimpleDocumentWindow::renameElement(QTreeWidgetItem *item) {
    // Name and UUID are copied out first, since a rebuild by showElements() deletes the item. It
    // must not be touched after that.
    const QString name = item->text(0).trimmed();
    const QUuid uuid = item->data(0, elementRole).toUuid();
    const DocumentEditing editing = m_document->editing();
    const EditorDocument &document = editing.document();
    if (!name.isEmpty() && item->parent()) {
        const LayerID id{uuid};
        // The name is compared after trimming, so typing " Sky " over "Sky" makes no undo entry
        // and falls through to the rebuild, which drops the spaces. A layer that no longer exists
        // ends there too.
        if (std::optional<IconLayer> layer = document.layer(id); layer && layer->name != name) {
            layer->name = name;
            editing.perform(EditorCommand::setLayer(id, *layer), tr("Rename Layer"));
            return;
        }
    } else if (!name.isEmpty()) {
        const GroupID id{uuid};
        if (std::optional<IconGroup> group = document.group(id); group && group->name != name) {
            group->name = name;
            editing.perform(EditorCommand::setGroupProperties(id, *group), tr("Rename Group"));
            return;
        }
    }
    // Nothing to rename: show the name as it is again.
    showElements();
}

void SimpleDocumentWindow::updateTitle() {
    // Qt replaces "[*]" with its modified mark, or with nothing, according to setWindowModified().
    setWindowTitle(m_document->displayName() + QStringLiteral("[*]"));
    setWindowModified(m_document->isModified());
}

void SimpleDocumentWindow::setCanvasBuilder(CanvasBuilder builder) {
    canvasBuilder() = std::move(builder);
}

void SimpleDocumentWindow::render() {
    std::shared_ptr<IconRenderer> renderer = m_services ? m_services->renderer() : nullptr;
    if (!renderer || m_canvas.widget)
        return;
    m_renderStop.request_stop();
    // A stop request cannot be taken back, so each run needs a fresh source. The old run keeps its
    // token to the stopped one.
    m_renderStop = std::stop_source();
    const qreal scale = std::max<qreal>(1, devicePixelRatioF());
    // The scale is rounded up to a whole number: a display at 1.25 asks for 2, so the image is
    // scaled down rather than up.
    const RenderRequest request(Rendition::default_, renderSide, qint64(std::ceil(scale)));
    // Setting a new future makes the watcher drop the old one, so a late result of a replaced run
    // does not reach showRender(). The lambda's shared pointer keeps the renderer alive even when
    // the services switch to another meanwhile.
    m_renderWatcher.setFuture(QtConcurrent::run(
        [bundle = m_document->editor().bundle(), request, renderer, stop = m_renderStop.get_token()] {
            return renderImage(bundle, request, *renderer, stop);
        }));
}

void SimpleDocumentWindow::showRender(const std::optional<QImage> &image) {
    if (!image) {
        m_render->setText(tr("The icon could not be drawn."));
        return;
    }
    QImage shown = *image;
    // Makes the picture take up renderSide logical pixels whatever its resolution: 1024 pixels
    // over 512 give a ratio of 2.
    shown.setDevicePixelRatio(qreal(image->width()) / renderSide);
    m_render->setPixmap(QPixmap::fromImage(shown));
}

void SimpleDocumentWindow::closeEvent(QCloseEvent *event) {
    // A false answer from the controller keeps the window open. If the controller or document is
    // already gone, there is nobody to ask and the window closes.
    if (m_controller && m_document && !m_controller->windowWillClose(m_document)) {
        event->ignore();
        return;
    }
    m_renderStop.request_stop();
    event->accept();
}

} // namespace vorla
