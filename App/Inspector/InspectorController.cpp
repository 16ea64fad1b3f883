/*
 * Drives the inspector's sections from document updates and turns their edits into commands.
 * update() stores the editing interface, the document and the appearance before it runs any
 * section, then shows, updates or hides each section's view. An edit runs from editGroups() or
 * editLayers() through changes(), which compares mutated copies with the elements of document(),
 * and on through send() and perform(). Until the first update there is no editing interface, and
 * edits do nothing.
 */
#include "App/Inspector/InspectorController.h"

#include "App/Inspector/ColorPickerPopover.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/InspectorSection.h"
#include "App/Shell/UndoWords.h"

#include <QVBoxLayout>

namespace vorla {

namespace {

const Signposter &signposter() {
    static const Signposter instance(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("Inspector"));
    return instance;
}

// The command setting every element the mutation changes: none, the one command, or a batch in ID order.
template <typename ID, typename Element, typename Find>
std::optional<EditorCommand> changes(const QList<ID> &ids, const Find &find,
                                     const std::function<void(Element &)> &mutation,
                                     EditorCommand (*command)(ID, Element)) {
    // Room for every element at once: growing step by step frees blocks large enough that the heap gives its
    // top back to the system and takes it again on every live step.
    std::vector<EditorCommand> commands;
    commands.reserve(ids.size());
    for (const ID &id : ids) {
        const std::optional<Element> element = find(id);
        // An ID whose element is gone is left out, and the edit goes on with the others.
        if (!element)
            continue;
        Element copy = *element;
        mutation(copy);
        // Unchanged copies make no command, so an edit that sets the value already there adds
        // nothing to the batch.
        if (!(copy == *element))
            commands.push_back(command(id, copy));
    }
    if (commands.size() == 1)
        return commands.front();
    return EditorCommand::batchOrNone(std::move(commands));
}

} // namespace

InspectorController::InspectorController(const EditorDocument &document, Settings *settings, ScreenSampler *sampler,
                                         const SectionFactory &makeSections, QObject *parent)
    : QObject(parent), m_panel(new InspectorPanel), m_settings(settings), m_sampler(sampler), m_latest(document),
      m_colorPicker(new ColorPickerPopover(settings, sampler, this)) {
    // The callbacks hold a guarded pointer, so a call that arrives after the controller is gone
    // does nothing.
    QPointer<InspectorController> self(this);
    // Picks come as slowly as the user likes: while the popover is open they wait for its close to commit.
    m_colorPicker->onOpen = [self] {
        if (self)
            self->holdLiveEdit(true);
    };
    m_colorPicker->onClose = [self] {
        if (self)
            self->holdLiveEdit(false);
    };
    // Comes last because the factory receives this controller and may already ask it for the
    // panel, the settings or the colour picker.
    if (makeSections)
        m_sections = makeSections(*this);
}

InspectorController::~InspectorController() {
    // The sections go while the panel and the views in it still exist. The panel pointer is
    // guarded: it is null if something else deleted the panel first, and deleting null does
    // nothing.
    m_sections.clear();
    delete m_panel;
}

const EditorDocument &InspectorController::document() const {
    if (!m_editing)
        return m_latest;
    return m_editing->shownDocument();
}

void InspectorController::update(const InspectorContext &context, const DocumentEditing &editing) {
    auto interval = signposter().beginInterval(QStringLiteral("Inspector update"));
    m_editing = editing;
    m_latest = context.document();
    m_appearance = context.appearance();
    // Counts views, not sections: a hidden view keeps its place and counts, while a section
    // without a view is passed over. If sections 0 and 2 have views, a new one for section 1 is
    // made at index 1.
    int index = 0;
    for (const auto &section : m_sections) {
        if (section->shows(context)) {
            QWidget *view = section->view() ? section->view() : section->make(*m_panel, index);
            section->update(context);
            // Shown only after its update, so the view doesn't appear with old content.
            if (view->isHidden())
                view->show();
            ++index;
        } else if (QWidget *view = section->view()) {
            if (!view->isHidden()) {
                view->hide();
                section->didHide();
            }
            ++index;
        }
    }
    if (m_premaking == Premaking::notStarted) {
        m_premaking = Premaking::running;
        m_premakeTimer->start(std::chrono::milliseconds(1000), [this] { premakeFrom(0); });
    }
}

// Passes over sections that already have a view, prepares one and leaves the rest to the timer, so
// the event loop can run between two views.
void InspectorController::premakeFrom(std::size_t index) {
    while (index < m_sections.size() && m_sections[index]->view())
        ++index;
    // tearDown() only changes the state and leaves the timer as it is; a step that fires
    // afterwards ends here.
    if (m_premaking != Premaking::running)
        return;
    if (index >= m_sections.size()) {
        m_premaking = Premaking::done;
        return;
    }
    m_sections[index]->prepare();
    m_premakeTimer->start(std::chrono::milliseconds(20), [this, index] { premakeFrom(index + 1); });
}

void InspectorController::tearDown() {
    // Set to done even if premaking never started, so a later update() doesn't start it.
    m_premaking = Premaking::done;
    m_colorPicker->close();
    for (const auto &section : m_sections) {
        if (section->view())
            section->didHide();
    }
}

void InspectorController::editGroups(const QList<GroupID> &ids, const QString &name, bool live,
                                     const std::function<void(IconGroup &)> &mutation) {
    // Looks the groups up in document(), so during a live edit the mutation starts from the
    // previewed group.
    send(changes(ids, [this](const GroupID &id) { return document().group(id); }, mutation,
                 &EditorCommand::setGroupProperties),
         name, live);
}

void InspectorController::editLayers(const QList<LayerID> &ids, const QString &name, bool live,
                                     const std::function<void(IconLayer &)> &mutation) {
    send(changes(ids, [this](const LayerID &id) { return document().layer(id); }, mutation, &EditorCommand::setLayer),
         name, live);
}

void InspectorController::send(const std::optional<EditorCommand> &command, const QString &name, bool live) {
    if (!m_editing)
        return;
    perform(command, name + UndoWords::suffix(m_appearance), live);
}

void InspectorController::perform(const std::optional<EditorCommand> &command, const QString &name, bool live) {
    if (!m_editing)
        return;
    // A live step is passed on even without a command, whereas a final edit without one only
    // commits the pending steps.
    if (live) {
        m_editing->performLive(command, name);
        return;
    }
    m_editing->finishLiveEdit();
    if (command)
        m_editing->perform(command, name);
}

void InspectorController::commitLiveEdit() {
    if (m_editing)
        m_editing->finishLiveEdit();
}

void InspectorController::holdLiveEdit(bool held) {
    if (m_editing)
        m_editing->holdLiveEdit(held);
}

void InspectorController::focusCanvas() {
    // The focus stays where it is when the canvas is gone or its window isn't visible.
    if (canvasView && canvasView->window() && canvasView->window()->isVisible())
        canvasView->setFocus(Qt::OtherFocusReason);
}

} // namespace vorla
