/*
 * Derives what a document window shows from the document reached through editing(), the stored
 * settings, and the selection and flags kept here. Signals from the document, the services and the
 * wallpaper library end in changed(), after which a listener reads the derived values again. A
 * document signal first drops vanished elements through setSelection(), which may end soloing and
 * restarts the timer that the inspected selection follows. The backdrop getters ask the document
 * before the settings, and setBackdrop() writes to both.
 */
#include "App/Window/WindowState.h"

#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/Settings.h"
#include "App/Shell/UndrawnPicture.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Duplication.h"
#include "Editor/Operations/Grouping.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/Transform.h"
#include "Editor/PropertyState.h"
#include "Platform/FileName.h"

#include <QFileInfo>

namespace vorla {

namespace {

bool isLinearGradient(const std::optional<Fill> &fill) {
    return fill && fill->kind() == Fill::Kind::linearGradient;
}

} // namespace

// `document` must not be null, as its live edit is asked for at once; `services` and `wallpapers`
// may be. The later checks of m_document are for a document destroyed before this object, which
// the QPointer then reads as null.
WindowState::WindowState(IconFileDocument *document, AppServices *services, WallpaperLibrary *wallpapers,
                         std::unique_ptr<SingleShotTimer> catchUp, QObject *parent)
    : QObject(parent), m_document(document), m_services(services), m_wallpapers(wallpapers),
      m_catchUp(std::move(catchUp)) {
    // An edit and a live preview can both take elements away from the shown document, so both go
    // through documentChanged() to trim the selection. A new path can't, so it only notifies.
    connect(document, &IconFileDocument::editorChanged, this, &WindowState::documentChanged);
    connect(document->liveEdit(), &LiveEditSession::previewChanged, this, &WindowState::documentChanged);
    connect(document, &IconFileDocument::pathChanged, this, &WindowState::notify);
    connect(document, &IconFileDocument::refused, this, &WindowState::postLasting);
    if (services) {
        connect(services->settings(), &Settings::changed, this, &WindowState::settingChanged);
        connect(services, &AppServices::rendererChanged, this, &WindowState::notify);
        connect(services, &AppServices::ictoolChanged, this, &WindowState::notify);
        connect(services, &AppServices::ictoolMissingChanged, this, &WindowState::notify);
    }
    if (wallpapers) {
        connect(wallpapers, &WallpaperLibrary::itemsChanged, this, &WindowState::notify);
        connect(wallpapers, &WallpaperLibrary::readyChanged, this, &WindowState::notify);
    }
}

WindowState::~WindowState() = default;

DocumentEditing WindowState::editing() const {
    return m_document ? m_document->editing() : DocumentEditing(nullptr, nullptr, nullptr);
}

// The reference is taken from a temporary DocumentEditing, so shownDocument() has to return a
// document that outlives that handle.
const EditorDocument &WindowState::editor() const { return editing().shownDocument(); }

// Only the last suffix is cut from a file's name: "a.b.icon" gives "a.b". Without a path the
// unsaved name wins, then the document's display name; "Untitled" is left for when the document is
// gone.
QString WindowState::iconName() const {
    if (m_document && m_document->path())
        // Shown and used in exported files' names: a byte that is not UTF-8 reads as U+FFFD, as other programs show it.
        return FileName::displayed(QFileInfo(*m_document->path()).completeBaseName());
    return m_unsavedName.value_or(m_document ? m_document->displayName() : tr("Untitled"));
}

Tint WindowState::tint() const {
    const double hue = m_services ? m_services->settings()->tintHue() : Tint::standard().hue;
    return Tint(hue, Tint::standard().strength);
}

CanvasLayout WindowState::layout() {
    const EditorDocument &shown = editor();
    return CanvasLayout(shown, m_artworkSizes.sizes(shown.bundle()), appearance());
}

// Works in two passes: first the reason for each undrawn picture by asset name, then the layers
// that use one. Two layers sharing a picture each get an entry with the same reason.
QHash<LayerID, QString> WindowState::notDrawnLayers() {
    const EditorDocument &shown = editor();
    const ArtworkSizes &sizes = m_artworkSizes.sizes(shown.bundle());
    QHash<AssetName, QString> pictures;
    for (const auto &[name, bytes] : shown.bundle().assets)
        if (const QString reason = UndrawnPicture::reasonOf(shown.bundle(), name, sizes); !reason.isEmpty())
            pictures.insert(name, reason);
    QHash<LayerID, QString> layers;
    // Most documents hold no such picture: they are spared the layout.
    if (pictures.isEmpty())
        return layers;
    // Which picture a layer uses is read from the layout for the current appearance, so a bad
    // picture that no laid out item uses is not reported.
    const CanvasLayout layout(shown, sizes, appearance());
    for (const CanvasLayout::Item &item : layout.items())
        if (item.asset && pictures.contains(*item.asset))
            layers.insert(item.id, pictures.value(*item.asset));
    return layers;
}

Wallpaper WindowState::wallpaper() const {
    std::optional<Wallpaper> chosen;
    if (const std::optional<CanvasBackdrop> backdrop = editor().canvasBackdrop(); backdrop && backdrop->wallpaper)
        chosen = Wallpaper::fromRawValue(*backdrop->wallpaper);
    // A name in the document that fromRawValue() can't read leaves `chosen` empty, so it falls
    // back to the settings just as a missing name does.
    if (!chosen && m_services)
        chosen = Wallpaper::fromRawValue(m_services->settings()->wallpaper());
    const Wallpaper wallpaper = chosen.value_or(Wallpaper::standard());
    return m_wallpapers ? m_wallpapers->available(wallpaper) : wallpaper;
}

std::optional<CanvasColor> WindowState::canvasColor() const {
    if (const std::optional<CanvasBackdrop> backdrop = editor().canvasBackdrop()) {
        // A backdrop without a colour is an answer in itself: unlike in wallpaper(), the settings
        // are not asked, or the document would show a colour it does not hold.
        if (!backdrop->color)
            return std::nullopt;
        return CanvasColor(backdrop->color->red(), backdrop->color->green(), backdrop->color->blue());
    }
    if (!m_services)
        return std::nullopt;
    const std::optional<QString> remembered = m_services->settings()->canvasColor();
    return remembered ? CanvasColor::fromRawValue(*remembered) : std::nullopt;
}

bool WindowState::showsWallpaper() const {
    if (const std::optional<CanvasBackdrop> backdrop = editor().canvasBackdrop())
        return backdrop->showsWallpaper;
    return m_services ? m_services->settings()->showsWallpaper() : true;
}

std::optional<QColor> WindowState::backdropColor() const {
    if (showsWallpaper())
        return std::nullopt;
    const std::optional<CanvasColor> color = canvasColor();
    return color ? std::optional<QColor>(color->shownColor()) : std::nullopt;
}

// Can be empty even while soloing, when the selection holds neither a group nor a layer;
// canvasDocument() then shows the whole document.
QList<ElementID> WindowState::soloed() const {
    if (!m_isSoloing)
        return {};
    QList<ElementID> soloed;
    for (const ElementID &element : m_selection.elements)
        if (element.isGroupOrLayer())
            soloed.append(element);
    return soloed;
}

const EditorDocument &WindowState::canvasDocument() {
    const QList<ElementID> soloing = soloed();
    return soloing.isEmpty() ? editor() : m_solo.view(editor(), soloing);
}

IconBundle WindowState::settledDocument(const IconBundle &settled) const {
    return m_solo.documentOf(settled).value_or(settled);
}

// Overrides are found per appearance but answered per rendition, so renditions sharing an
// overridden appearance are all included. With several elements selected, an override on one of
// them is enough.
QSet<Rendition> WindowState::overriddenRenditions() const {
    const EditorDocument &shown = editor();
    QSet<Appearance> appearances;
    if (m_selection.isEmpty())
        appearances = shown.overriddenAppearances(std::nullopt);
    for (const ElementID &element : m_selection.elements)
        appearances.unite(shown.overriddenAppearances(element));
    QSet<Rendition> renditions;
    for (const Rendition &rendition : Rendition::allCases())
        if (appearances.contains(rendition.appearance()))
            renditions.insert(rendition);
    return renditions;
}

bool WindowState::canEditGradient() const {
    const std::optional<ElementID> single = m_selection.single();
    if (!single || !single->layerID())
        return false;
    const EditorDocument &shown = editor();
    // value() holds an optional fill inside another optional. value_or() flattens the two, so no
    // value and no fill both count as no gradient.
    if (const std::optional<IconLayer> layer = shown.layer(*single->layerID());
        layer && isLinearGradient(fillState(*layer, appearance()).value().value_or(std::nullopt)))
        return true;
    // A parametric shape's own fill and stroke are a second place for a gradient. The call is
    // qualified because the variable being declared already hides the function's name.
    const std::optional<ParametricShape::Paints> paints = vorla::paints(shown, *single->layerID());
    return paints && (isLinearGradient(paints->fill) || isLinearGradient(paints->stroke));
}

WindowCommands::State WindowState::commandState() const {
    WindowCommands::State state;
    state.isOutlined = m_isOutlined;
    state.canExport = m_services && m_services->ictool().has_value();
    state.hasFile = m_document && m_document->path().has_value();
    state.isSidebarShown = sidebarVisible();
    state.isInspectorShown = inspectorVisible();
    // Preview leaves the editing commands at the defaults of State; only the fields set above and
    // isPreviewing are filled in.
    if (m_isPreviewing) {
        state.isPreviewing = true;
        return state;
    }
    const EditorDocument &shown = editor();
    const QList<ElementID> &elements = m_selection.elements;
    // The command is built only to learn whether it exists, and is then dropped without being
    // performed.
    for (const Arrangement &arrangement : Arrangement::allCases())
        if (arrangeCommand(shown, elements, arrangement))
            state.arrangements.insert(arrangement);
    const bool canTransform = vorla::canTransform(shown, elements, appearance());
    // Selected points take over from the elements, even when there are too few: one point turns
    // align off though its layer could be transformed. Two points can align, but distributing
    // needs a third to place between the outer two.
    if (const std::optional<PointSelection> points = pointSelection()) {
        state.canAlign = points->indices.size() >= 2;
        state.canDistribute = points->indices.size() >= 3;
    } else {
        state.canAlign = canTransform;
        state.canDistribute = m_selection.count() >= 3 && canTransform;
    }
    state.canGroup = canGroup(shown, elements);
    state.canDuplicate = canDuplicate(shown, elements);
    state.isSoloing = m_isSoloing;
    // Stays true while soloing, so that it can be switched off whatever is selected.
    state.canSolo = m_isSoloing || std::any_of(elements.begin(), elements.end(),
                                               [](const ElementID &element) { return element.isGroupOrLayer(); });
    state.canEditGradient = canEditGradient();
    return state;
}

std::optional<PointSelection> WindowState::selectedPoints(const QList<ElementID> &elements) const {
    const std::optional<PointSelection> points = pointSelection();
    if (points && elements.size() == 1 && elements.first() == ElementID::layer(points->layer))
        return points;
    return std::nullopt;
}

// The selection and the soloing flag are both settled before any signal goes out, so a listener
// never sees soloing on with an empty selection.
void WindowState::setSelection(const Selection &selection) {
    if (selection == m_selection)
        return;
    m_selection = selection;
    if (m_selection.isEmpty())
        m_isSoloing = false;
    // A newer change replaces the pending one, so the inspector skips selections that lasted no time.
    m_catchUp->start(inspectorDelay, [this] {
        // Compares with the selection at the time the timer fires: going from A to B and back to A
        // within the delay leaves the inspector on A without a signal.
        if (m_inspectedSelection == m_selection)
            return;
        m_inspectedSelection = m_selection;
        emit inspectedSelectionChanged();
        emit changed();
    });
    emit selectionChanged();
    emit changed();
}

// One missing element rejects the whole inspected selection: with A and B inspected and B deleted,
// the current selection is returned. An empty inspected selection passes the test and is returned
// as it is.
Selection WindowState::selectionToInspect() const {
    const EditorDocument &shown = editor();
    const bool allExist = std::all_of(m_inspectedSelection.elements.begin(), m_inspectedSelection.elements.end(),
                                      [&](const ElementID &element) { return shown.contains(element); });
    return allExist ? m_inspectedSelection : m_selection;
}

void WindowState::setSoloing(bool soloing) {
    if (soloing == m_isSoloing)
        return;
    m_isSoloing = soloing;
    notify();
}

void WindowState::setOutlined(bool outlined) {
    if (outlined == m_isOutlined)
        return;
    m_isOutlined = outlined;
    notify();
}

void WindowState::setInspectorShown(bool shown) {
    if (shown == m_isInspectorShown)
        return;
    m_isInspectorShown = shown;
    notify();
}

void WindowState::setSidebarShown(bool shown) {
    if (shown == m_isSidebarShown)
        return;
    m_isSidebarShown = shown;
    notify();
}

// The user's own panel flags are left alone, so leaving Preview brings the panels back as they
// were.
void WindowState::setPreviewing(bool previewing) {
    if (previewing == m_isPreviewing)
        return;
    m_isPreviewing = previewing;
    notify();
}

void WindowState::setPreviewSlides(int slides) {
    if (slides == m_previewSlides)
        return;
    m_previewSlides = slides;
    notify();
}

// Hiding the sidebar for Preview must not be stored as the user's choice, or it would stay hidden
// afterwards. The slide count covers the time after m_isPreviewing has changed but the panels
// still move.
void WindowState::sidebarVisibilityChanged(bool visible) {
    if (!m_isPreviewing && m_previewSlides == 0)
        setSidebarShown(visible);
}

void WindowState::inspectorVisibilityChanged(bool visible) {
    if (!m_isPreviewing && m_previewSlides == 0)
        setInspectorShown(visible);
}

void WindowState::setRendition(Rendition rendition) {
    if (rendition == m_rendition)
        return;
    m_rendition = rendition;
    notify();
}

void WindowState::post(const QString &text) {
    m_message = Message{text};
    emit messageChanged();
    emit changed();
}

void WindowState::postLasting(const QString &text) {
    m_message = Message{text, QUuid::createUuid(), true};
    emit messageChanged();
    emit changed();
}

void WindowState::clearMessage(const Message &shown) {
    // The comparison includes the id, so a late request to clear an older message spares a newer
    // one with the same text. An empty banner also returns here.
    if (m_message != shown)
        return;
    // `shown` may refer to m_message's own content, as when clearLastingMessage() calls, so it
    // must not be read after this.
    m_message.reset();
    emit messageChanged();
    emit changed();
}

void WindowState::clearLastingMessage() {
    if (m_message && m_message->lasting)
        clearMessage(*m_message);
}

void WindowState::setRenaming(bool renaming) {
    if (renaming == m_isRenaming)
        return;
    m_isRenaming = renaming;
    emit renamingChanged();
    notify();
}

void WindowState::setUnsavedName(const std::optional<QString> &name) {
    if (name == m_unsavedName)
        return;
    m_unsavedName = name;
    notify();
}

void WindowState::setBackdrop(const Wallpaper &wallpaper, bool shows, const std::optional<CanvasColor> &color,
                              bool live) {
    CanvasBackdrop backdrop;
    backdrop.wallpaper = wallpaper.rawValue();
    backdrop.showsWallpaper = shows;
    if (color)
        backdrop.color = CanvasBackdrop::Color(color->red(), color->green(), color->blue());
    const std::optional<CanvasBackdrop> current = editor().canvasBackdrop();
    if (current == backdrop)
        return;
    const DocumentEditing editing = this->editing();
    Settings *settings = m_services ? m_services->settings() : nullptr;
    // Has to run before the settings are overwritten below. With A remembered and B chosen, the
    // document first gets A without undo, then B as an undoable edit, so undo returns to A; in the
    // other order it would return to B.
    if (!current && settings) {
        CanvasBackdrop remembered;
        remembered.wallpaper = settings->wallpaper();
        remembered.showsWallpaper = settings->showsWallpaper();
        if (const std::optional<QString> text = settings->canvasColor())
            if (const std::optional<CanvasColor> last = CanvasColor::fromRawValue(*text))
                remembered.color = CanvasBackdrop::Color(last->red(), last->green(), last->blue());
        editing.applyWithoutUndo(EditorCommand::setCanvasBackdrop(remembered));
    }
    if (settings) {
        settings->setWallpaper(wallpaper.rawValue());
        settings->setShowsWallpaper(shows);
        settings->setCanvasColor(color ? std::optional<QString>(color->rawValue()) : std::nullopt);
    }
    if (live)
        editing.performLive(EditorCommand::setCanvasBackdrop(backdrop), tr("Change Canvas Color"));
    else
        editing.perform(EditorCommand::setCanvasBackdrop(backdrop), tr("Change Wallpaper"));
}

// Checked against editor(), so an element missing from a live preview leaves the selection too.
// The last signal is needed because setSelection() is skipped when the selection is still whole,
// though the document did change.
void WindowState::documentChanged() {
    const Selection existing = m_selection.existing(editor());
    if (existing != m_selection)
        setSelection(existing);
    emit changed();
}

// The key is ignored: a change of any setting makes listeners read everything again.
void WindowState::settingChanged(const QString &) { emit changed(); }

void WindowState::notify() { emit changed(); }

} // namespace vorla
