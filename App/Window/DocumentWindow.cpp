/*
 * Assembles the window of one icon document and keeps its widgets in step with a shared
 * WindowState. User input, from the menus, toolbar, sidebar or canvas, goes through callbacks that
 * change the state or the document; the state's changed signal then runs sync, which pushes the
 * whole state out to the widgets again. A flag stops sync from entering itself through the signals
 * its own setters raise. Showing and hiding the side panes is animated apart from that pass, with
 * counters that hold back a new slide until the running ones end. The constructor depends on its
 * order: panes, then menus, then toolbar, then commands and connections, and last a first sync.
 */
#include "App/Window/DocumentWindow.h"

#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasInputs.h"
#include "App/Canvas/CanvasWidget.h"
#include "App/Canvas/IconGlassRenderer.h"
#include "App/Export/ExportSection.h"
#include "App/Export/ExportSession.h"
#include "App/Export/ExportStatus.h"
#include "App/Inspector/InlineColorPicker.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/PickerColor.h"
#include "App/InspectorSections/InspectorSectionList.h"
#include "App/Previews/AppearanceBar.h"
#include "App/Previews/AppearanceThumbnails.h"
#include "App/Previews/BackdropPopover.h"
#include "App/Previews/WallpaperControl.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Previews/WallpaperView.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/NameLabel.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"
#include "App/Shell/Symbols.h"
#include "App/Shell/Theme.h"
#include "App/Shell/UndrawnPicture.h"
#include "App/Shell/WindowCommands.h"
#include "App/Shell/WindowMenus.h"
#include "App/Sidebar/LayerSidebar.h"
#include "App/Window/DividerReset.h"
#include "App/Window/DocumentTitle.h"
#include "App/Window/GroupLimitNote.h"
#include "App/Window/InsertMenuButton.h"
#include "App/Window/MessageBanner.h"
#include "App/Window/PaneCycle.h"
#include "App/Window/SoloBadge.h"
#include "App/Window/WindowToolbar.h"
#include "App/Window/ZoomMenuButton.h"
#include "Editor/Operations/Insertion.h"

#include <QCloseEvent>
#include <QEasingCurve>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace vorla {

namespace {

// The gap the banner and the solo badge keep from the edges of the canvas host, and the
// missing-tool note from what lies below it. In a host 800 wide the banner may be at most 776
// wide.
constexpr int overlayMargin = 12;

// Side of the wallpaper square as a multiple of the icon's width on screen.
double backdropSide(const Wallpaper &wallpaper) {
    // For an icon 200 wide on screen, a custom wallpaper covers a square of 600 and any other one
    // a square of 1560.
    return wallpaper.isCustom() ? 3.0 : 7.8;
}

// A negative width, the default, gives a spacer that takes all the room left over and so pushes
// what follows to the far end; zero or more gives a fixed gap. It has no parent: the toolbar takes
// ownership when it is added.
QWidget *spacer(int width = -1) {
    auto *spacer = new QWidget;
    if (width < 0)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        spacer->setFixedWidth(width);
    return spacer;
}

// Builds the colour picker for the wallpaper control, translating between the control's
// PlatformColor and the picker's own PickerColor.
QWidget *pickerFactory(Settings *settings, const PlatformColor &start,
                       std::function<void(const PlatformColor &)> changed, QWidget *parent) {
    auto *picker = new InlineColorPicker(settings, nullptr, false, parent);
    picker->setColor(PickerColor::fromPlatformColor(start));
    // Attached after the start colour is set, so that setting it cannot come back as a change made
    // by the user.
    picker->onChange = [changed = std::move(changed)](const PickerColor &color) {
        // Alpha is fixed at 1, so the picked colour is reported as opaque. When no platform colour
        // can be made from the components, nothing is reported and the last reported colour
        // stands.
        if (const std::optional<PlatformColor> platform =
                PlatformColor::make(PlatformColor::Space::displayP3, {color.red, color.green, color.blue, 1}))
            changed(*platform);
    };
    return picker;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here: m_state
// has to be declared before m_actions, m_paste and m_colorPicking, which are given a reference to
// it, and m_sampler before m_colorPicking. Each call of surroundings.timers() makes a separate
// timer for one owner. The optional surroundings (alerts, choosers, dialogs) are moved out, and a
// default tied to this window stands in for an empty one.
DocumentWindow::DocumentWindow(IconFileDocument *document, Surroundings surroundings)
    : m_document(document), m_controller(surroundings.controller), m_services(surroundings.services),
      m_wallpapers(surroundings.wallpapers),
      m_state(std::make_unique<WindowState>(document, surroundings.services, surroundings.wallpapers,
                                            surroundings.timers())),
      m_actions(*m_state), m_paste(*m_state), m_commands(new WindowCommands(this)),
      m_canvasController(new CanvasController(this)), m_thumbnails(new AppearanceThumbnails(this)),
      m_export(new ExportSession(this)), m_sampler(ScreenSampler::make()), m_colorPicking(*m_state, m_sampler.get()),
      m_slideDuration(surroundings.slideDuration) {
    // An accepted close deletes the window, so nothing may keep a plain pointer to it past
    // closeEvent; the completions of the slides hold a QPointer for this.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 800);
    std::unique_ptr<WindowAlerts> alerts =
        surroundings.alerts ? std::move(surroundings.alerts) : WindowAlerts::sheets(this);
    m_fileActions = std::make_unique<DocumentFileActions>(*m_state, m_controller, std::move(alerts));
    std::unique_ptr<SingleShotTimer> dividerSteps = surroundings.timers();
    m_banner = new MessageBanner(surroundings.timers());
    // The default chooser asks for its start folder through a lambda that reads m_references when
    // it is called, because the pointer is still being assigned while the chooser is made.
    m_references = std::make_unique<WindowReferences>(
        *m_state, surroundings.referenceChooser
                      ? std::move(surroundings.referenceChooser)
                      : ReferenceChooser::panel(this, [this] { return m_references->startFolder(); }));
    // The wallpaper's picture is passed as a function, not a value: it is loaded later and
    // replaced whenever the wallpaper changes, and the export is to get the current one.
    m_exportFlow = new WindowExport(
        {m_state.get(), m_export,
         surroundings.exportDialogs ? std::move(surroundings.exportDialogs) : ExportDialogs::sheets(this),
         [this] { return m_wallpaperImage; }, std::move(surroundings.exporter)},
        this);

    // Comes before the rest because the divider reset, the pane cycle, the toolbar and the
    // commands all use the canvas or the panes made here. The banner has to exist already, as
    // buildPanes gives it its parent.
    buildPanes();
    m_dividerReset = new DividerReset(this, m_canvas, std::move(dividerSteps), this);
    // The toolbar's zoom menu holds the menu bar's own zoom items.
    if (m_services)
        m_menus = new WindowMenus(this, {m_commands, m_services->settings(), m_controller, document,
                                         [this]() -> CanvasCommandTarget * { return m_canvasController; }});
    buildToolbar();
    new PaneCycle(this, {{m_sidebarPane},
                         {m_canvas},
                         {m_inspectorPane, m_inspector->panel()->widget()},
                         {m_appearanceBar},
                         {m_toolbar}});
    installCommands();

    // Edits and pastes can bring the canvas up to date on their own through this, without a pass
    // over the whole window.
    m_actions.showOnCanvas = [this] { syncCanvas(); };
    m_paste.showOnCanvas = [this] { syncCanvas(); };
    connect(m_state.get(), &WindowState::changed, this, &DocumentWindow::sync);
    connect(m_state.get(), &WindowState::messageChanged, this, [this] {
        const std::optional<WindowState::Message> &message = m_state->message();
        // No message is posted as an empty text. The overlays are placed again afterwards because
        // the banner's size follows its text.
        m_banner->post(message ? message->text : QString(), message && message->lasting
                                                                ? MessageBanner::Keeping::untilClosed
                                                                : MessageBanner::Keeping::moment);
        placeOverlays();
    });
    // The state owns the message and the banner only shows it, so closing the banner has to clear
    // it there too.
    m_banner->closed = [this] {
        if (m_state->message())
            m_state->clearMessage(*m_state->message());
    };
    m_banner->expired = [this] {
        // A save or revert whose disk does not answer is told for as long as it goes on, not only for the banner's
        // moment.
        if (!m_savingNotice.isEmpty() && m_controller &&
            (m_controller->isSaving(m_document) || m_controller->isReverting(m_document)) && m_state->message() &&
            m_state->message()->text == m_savingNotice) {
            // Posted again instead of cleared, and the return skips the clearing below. Once the
            // save or revert has ended, or another message has taken the banner, the condition
            // fails and the message is cleared as usual.
            m_state->post(m_savingNotice);
            return;
        }
        if (m_state->message())
            m_state->clearMessage(*m_state->message());
    };
    connect(document, &IconFileDocument::modifiedChanged, this, &DocumentWindow::sync);
    // A save or revert whose disk does not answer goes on while the user edits: the window says so, and when it ends.
    if (m_controller)
        connect(m_controller, &DocumentController::saveNotice, this,
                [this](IconFileDocument *saved, const QString &text) {
                    // The controller serves more than this document; notices about others are not
                    // for this window.
                    if (saved != m_document)
                        return;
                    // Set before the text is posted, and kept just while the work goes on. A
                    // notice that arrives when neither a save nor a revert is under way leaves
                    // this empty, so its banner expires normally.
                    m_savingNotice =
                        m_controller->isSaving(m_document) || m_controller->isReverting(m_document) ? text : QString();
                    m_state->post(text);
                });
    connect(m_thumbnails, &AppearanceThumbnails::imagesChanged, this, [this] {
        // One set of rendered images serves both the appearance bar and the export section.
        m_appearanceBar->setThumbnails(m_thumbnails->images());
        m_exportSection->setThumbnails(m_thumbnails->images());
    });
    // Thumbnails that fail keep their placeholder, which alone would not tell the user anything is wrong.
    connect(m_thumbnails, &AppearanceThumbnails::errorChanged, this, [this] {
        // The signal also comes when the error is cleared; an empty text must not replace a
        // message the user is reading.
        if (!m_thumbnails->error().isEmpty())
            m_state->post(m_thumbnails->error());
    });
    // The status banner comes and goes with the export: place it after the session changed.
    connect(m_export, &ExportSession::stateChanged, this, &DocumentWindow::placeOverlays, Qt::QueuedConnection);
    // The point selection lives in the canvas controller, so the state asks for it through this
    // function instead of holding a copy that could go stale.
    m_state->pointSelection = [this] { return m_canvasController->pointSelection(); };
    // What the inspector shows depends on these three, and they are not part of the state, so its
    // changed signal does not cover them.
    for (auto signal : {&CanvasController::pointSelectionChanged, &CanvasController::widthPointChanged,
                        &CanvasController::gradientEndChanged})
        connect(m_canvasController, signal, this, &DocumentWindow::sync);
    // Connected before the first sync, which may hand the watcher a future: a future set earlier
    // could finish unheard.
    connect(&m_wallpaperWatcher, &QFutureWatcher<QImage>::finished, this, [this] {
        // A cancelled future also reports that it finished, but has no result to read.
        if (m_wallpaperWatcher.future().isCanceled())
            return;
        m_wallpaperImage = m_wallpaperWatcher.result();
        // While the wanted wallpaper is unchanged this asks for nothing new and just shows the
        // picture stored above. The canvas follows because its inputs tell whether there is a
        // wallpaper behind it.
        syncBackdrop();
        syncCanvas();
    });

    // The first key typed goes to the canvas ("R" then a drag draws a rectangle); a duplicated document opens
    // with its name ready to be typed instead.
    m_canvas->setFocus(Qt::OtherFocusReason);
    // The document is taken off the list in the same step that looks it up, so the renaming starts
    // once and not again for a later window of the same document.
    if (m_services && m_services->renamingOnOpen().remove(document))
        m_state->setRenaming(true);
    // Pictures too large to draw, or unreadable, stay in the file as they are; the user learns of them now, not at
    // export.
    const IconBundle &bundle = document->editor().bundle();
    // Comes after messageChanged is connected, since the banner learns of the message through that
    // signal.
    if (const QString notice = UndrawnPicture::notice(bundle, m_state->artworkSizes().sizes(bundle));
        !notice.isEmpty())
        m_state->postLasting(notice);
    // The window is not visible yet, so this first pass sets the panes directly, without a slide.
    sync();
}

// The child widgets are deleted by the base class's destructor, after the members, m_state among
// them, have gone.
DocumentWindow::~DocumentWindow() {
    // The state's signals reach this window's members: stop them before the members go.
    m_state->disconnect(this);
}

// Builds the window from left to right, then nests two splitters: the inner one holds the canvas
// and the inspector, the outer one the sidebar and the inner one. Widgets made without a parent
// get one from the layout or splitter they are added to.
void DocumentWindow::buildPanes() {
    m_sidebar = new LayerSidebar;
    connect(m_sidebar, &LayerSidebar::selectionChosen, this,
            [this](const Selection &selection) { m_state->setSelection(selection); });
    // Fills m_layerActions, which each sync passes to the sidebar along with its contents.
    installLayerActions();
    m_groupLimitNote = new GroupLimitNote;
    m_sidebarPane = new QWidget;
    m_sidebarPane->setObjectName(QStringLiteral("sidebar"));
    auto *sidebarLayout = new QVBoxLayout(m_sidebarPane);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    sidebarLayout->addWidget(m_sidebar, 1);
    sidebarLayout->addWidget(m_groupLimitNote);

    m_canvasHost = new QWidget;
    m_canvasHost->setObjectName(QStringLiteral("canvasHost"));
    m_canvasHost->setMinimumWidth(canvasMinimum);
    // The canvas and its overlays are not in a layout; the filter places them by hand whenever the
    // host changes size.
    m_canvasHost->installEventFilter(this);
    // Made before the canvas, so it lies beneath it: later siblings are stacked on top.
    m_wallpaperView = new WallpaperView(m_canvasHost);
    m_canvas = new CanvasWidget(m_canvasHost);
    m_canvasController->setCanvas(m_canvas);
    // The wallpaper is kept aligned with the icon's frame, which the canvas controller passes on
    // here.
    m_canvasController->setWallpaper(m_wallpaperView, [this](const QRectF &frame) { m_wallpaperView->follow(frame); });
    installCanvasActions();
    m_sidebar->setCanvas(m_canvas);
    connect(m_sidebar, &LayerSidebar::hovered, this,
            [this](const std::optional<ElementID> &element) { m_canvas->setListHover(element); });
    // The canvas reports through its controller (syncCanvas wires it): hover to the sidebar, glass to the
    // thumbnails, point and width focus to the inspector.
    m_canvasController->onHover = [this](const std::optional<ElementID> &element) { m_sidebar->showHover(element); };
    m_canvasController->onGlassBusy = [this] { m_thumbnails->canvasGlassBusy(); };
    m_canvasController->onGlassSettled = [this](const IconBundle &bundle) {
        // The solo view's glass is not the document's look.
        m_thumbnails->canvasGlassSettled(m_state->settledDocument(bundle));
    };
    // The banner is made in the constructor, before there is a host to put it in.
    m_banner->setParent(m_canvasHost);
    m_soloBadge = new SoloBadge(m_canvasHost);
    m_soloBadge->end = [this] { m_state->setSoloing(false); };
    // The status shows and hides itself; its holder goes with the appearance bar.
    m_exportStatusHolder = new QWidget(m_canvasHost);
    auto *statusLayout = new QVBoxLayout(m_exportStatusHolder);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_exportStatus = new ExportStatus(m_export);
    statusLayout->addWidget(m_exportStatus);
    m_appearanceBar = new AppearanceBar(m_canvasHost);
    connect(m_appearanceBar, &AppearanceBar::renditionPicked, this,
            [this](Rendition rendition) { m_state->setRendition(rendition); });
    // The hue is stored in the settings, not in this window's state; without services the change
    // is dropped.
    connect(m_appearanceBar, &AppearanceBar::tintHueChanged, this, [this](double hue) {
        if (m_services)
            m_services->settings()->setTintHue(hue);
    });
    m_missingTool = new QLabel(tr("Install Icon Composer to see Liquid Glass. Showing flat artwork."), m_canvasHost);
    QPalette secondary = m_missingTool->palette();
    secondary.setColor(QPalette::WindowText, Theme::secondaryText(palette()));
    m_missingTool->setPalette(secondary);
    m_missingTool->hide();

    // Made before the inspector controller is given it below. It shares the window's commands, so
    // exporting from the panel and from the menu can go the same way.
    m_exportSection = new ExportSection(m_services ? m_services->settings() : nullptr, m_commands);
    // The section factory holds the canvas controller by QPointer, so it gets null instead of a
    // dangling pointer if the controller goes first.
    m_inspector = new InspectorController(
        m_state->editor(), m_services ? m_services->settings() : nullptr, m_sampler.get(),
        [canvas = QPointer<CanvasController>(m_canvasController)](InspectorController &inspector) {
            return InspectorSectionList::make(inspector, canvas);
        },
        this);
    m_inspector->canvasView = m_canvas;
    m_inspector->exportSection = m_exportSection;
    m_inspector->addGlow = [this](const QList<LayerID> &layers) { m_actions.addGlow(layers); };
    m_inspector->selectGroup = [this](const GroupID &group) {
        m_state->setSelection(Selection(ElementID::group(group)));
    };
    m_inspectorPane = new QWidget;
    m_inspectorPane->setObjectName(QStringLiteral("inspector"));
    auto *inspectorLayout = new QVBoxLayout(m_inspectorPane);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorLayout->addWidget(m_inspector->panel());

    // slidePanels drops the two minimums to 0 and puts these same constants back at the end, so a
    // change here has to be made there too. The maximums stay in force during a slide.
    m_sidebarPane->setMinimumWidth(sidebarMinimum);
    m_sidebarPane->setMaximumWidth(sidebarMaximum);
    m_inspectorPane->setMinimumWidth(inspectorMinimum);
    m_inspectorPane->setMaximumWidth(inspectorMaximum);

    m_detailSplitter = new QSplitter(Qt::Horizontal);
    // Dragging a divider must not collapse a pane to nothing: whether a pane shows is the state's
    // business, and settlePanels compares the two.
    m_detailSplitter->setChildrenCollapsible(false);
    m_detailSplitter->addWidget(m_canvasHost);
    m_detailSplitter->addWidget(m_inspectorPane);
    // Extra width goes to the canvas when the window grows, and the inspector keeps its width; the
    // outer splitter does the same for the sidebar.
    m_detailSplitter->setStretchFactor(0, 1);
    m_detailSplitter->setStretchFactor(1, 0);
    m_mainSplitter = new QSplitter(Qt::Horizontal);
    m_mainSplitter->setChildrenCollapsible(false);
    m_mainSplitter->addWidget(m_sidebarPane);
    m_mainSplitter->addWidget(m_detailSplitter);
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    // width() is the 1200 set by resize in the constructor, which therefore has to come first. The
    // canvas gets what is left of it after the ideal widths of both side panes.
    m_mainSplitter->setSizes({sidebarIdeal, width() - sidebarIdeal});
    m_detailSplitter->setSizes({width() - sidebarIdeal - inspectorIdeal, inspectorIdeal});
    setCentralWidget(m_mainSplitter);
}

// Adds the items in the order they appear from left to right. The stretching spacer after the
// title pushes the rest to the right end.
void DocumentWindow::buildToolbar() {
    m_toolbar = new WindowToolbar(tr("Toolbar"), this);
    addToolBar(m_toolbar);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Hiding the toolbar is left to sync, which does so during preview. Its own toggle action and
    // the context menu would be a second way to hide it that the state knows nothing of.
    m_toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setIconSize(QSize(16, 16));

    m_title = new DocumentTitle;
    m_title->beginRename = [this] { m_state->setRenaming(true); };
    m_title->finishRename = [this](const std::optional<QString> &name) {
        // The state leaves renaming before the file is renamed, so a sync raised by the rename
        // does not bring the field back. No name means the editing was cancelled and the file is
        // left alone.
        m_state->setRenaming(false);
        if (name)
            m_fileActions->rename(*name);
    };
    m_title->returnFocus = [this] { m_canvas->setFocus(Qt::OtherFocusReason); };
    m_title->save = [this] {
        if (m_controller)
            m_controller->save(m_document);
    };
    m_title->duplicate = [this] { m_fileActions->duplicate(); };
    m_title->moveTo = [this] {
        if (m_controller)
            m_controller->moveTo(m_document);
    };
    m_title->trash = [this] { m_fileActions->trash(); };
    auto *insert = new InsertMenuButton;
    insert->insert = [this](ParametricShape::Preset preset) { m_canvas->armDrawing(preset); };
    insert->pen = [this] { m_canvas->armPen(); };
    m_toolbar->addWidget(insert);
    m_toolbar->addWidget(spacer(8));
    m_toolbar->addWidget(m_title);
    m_toolbar->addWidget(spacer());

    if (m_wallpapers) {
        // The factory captures the settings pointer itself, not the window, as it needs nothing
        // else.
        Settings *settings = m_services ? m_services->settings() : nullptr;
        m_wallpaperControl = new WallpaperControl(
            m_wallpapers,
            [settings](const PlatformColor &start, std::function<void(const PlatformColor &)> changed,
                       QWidget *parent) { return pickerFactory(settings, start, std::move(changed), parent); });
        // The state takes the backdrop as a whole, so each of these handlers changes its own part
        // and passes the current value of the others. Picking a wallpaper also turns it on, even
        // if it was hidden.
        connect(m_wallpaperControl, &WallpaperControl::wallpaperChanged, this, [this](const Wallpaper &wallpaper) {
            m_state->setBackdrop(wallpaper, true, m_state->canvasColor(), false);
        });
        connect(m_wallpaperControl, &WallpaperControl::shownChanged, this, [this](bool shown) {
            m_state->setBackdrop(m_state->wallpaper(), shown, m_state->canvasColor(), false);
        });
        connect(m_wallpaperControl, &WallpaperControl::colorChanged, this, [this](const CanvasColor &color) {
            m_state->setBackdrop(m_state->wallpaper(), m_state->showsWallpaper(), color, true);
        });
        // Everything picked while the colour popover is open is one undo entry, as in the inspector.
        connect(m_wallpaperControl, &WallpaperControl::colorPopoverOpened, this,
                [this] { m_state->editing().holdLiveEdit(true); });
        connect(m_wallpaperControl, &WallpaperControl::colorPopoverClosed, this,
                [this] { m_state->editing().holdLiveEdit(false); });
        connect(m_wallpaperControl, &WallpaperControl::refused, this,
                [this](const QString &text) { m_state->postLasting(text); });
        m_toolbar->addWidget(m_wallpaperControl);
        m_toolbar->addWidget(spacer(8));
    }

    m_gridToggle = m_toolbar->addAction(Symbols::icon(QStringLiteral("grid"), palette()), tr("Grid"));
    m_gridToggle->setCheckable(true);
    // sync sets the check mark from the settings, which raises this signal too; without the
    // m_isSyncing test the value would be written straight back during the pass.
    connect(m_gridToggle, &QAction::toggled, this, [this](bool shows) {
        if (m_services && !m_isSyncing)
            m_services->settings()->setShowsGrid(shows);
    });
    auto *zoom = new ZoomMenuButton;
    if (m_menus) {
        QList<QAction *> items;
        // Items are looked up by their English text, which must match the View menu's titles. The
        // empty title becomes a null entry between the three fixed zooms and the two steps.
        for (const char *title : {"Zoom to Fit", "Actual Size", "Home Screen Size", "", "Zoom In", "Zoom Out"})
            items.append(*title ? m_menus->item(QStringLiteral("View"), QString::fromLatin1(title)) : nullptr);
        zoom->setItems(items);
    }
    // The signal tells of later changes, so the present percentage is set by hand first.
    zoom->setPercent(m_canvasController->percent());
    connect(m_canvasController, &CanvasController::percentChanged, zoom, &ZoomMenuButton::setPercent);
    m_toolbar->addWidget(zoom);

    m_toolbar->addWidget(spacer(16));
    m_inspectorToggle = new QToolButton;
    m_inspectorToggle->setAutoRaise(true);
    m_inspectorToggle->setText(tr("Inspector"));
    m_inspectorToggle->setIcon(Symbols::icon(QStringLiteral("sidebar.trailing"), palette()));
    m_inspectorToggle->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Changes the user's choice in the state and not the pane, which settlePanels then slides. No
    // preview test is needed as in the menu command, because the toolbar is hidden while
    // previewing.
    connect(m_inspectorToggle, &QToolButton::clicked, this,
            [this] { m_state->setInspectorShown(!m_state->isInspectorShown()); });
    m_toolbar->addWidget(m_inspectorToggle);
}

// Connects the menu commands to the window's helpers. Those that work on the selection read it
// from the state when they run, so they act on what is selected at that moment.
void DocumentWindow::installCommands() {
    WindowCommands &commands = *m_commands;
    commands.arrange = [this](Arrangement arrangement) {
        m_actions.arrange(m_state->selection().elements, arrangement);
    };
    commands.align = [this](Align align) { m_actions.align(m_state->selection().elements, align); };
    commands.distribute = [this](Distribute distribute) {
        m_actions.distribute(m_state->selection().elements, distribute);
    };
    commands.group = [this] { m_actions.group(m_state->selection().elements); };
    commands.duplicate = [this] { m_actions.duplicate(); };
    // The Insert menu arms the canvas's tools; the shape is drawn by the gesture that follows.
    commands.insertShape = [this](ParametricShape::Preset preset) { m_canvas->armDrawing(preset); };
    commands.armPen = [this] { m_canvas->armPen(); };
    // Leaving solo is possible whatever is selected; entering it needs canSolo.
    commands.toggleSolo = [this] {
        if (m_state->isSoloing())
            m_state->setSoloing(false);
        else if (m_state->commandState().canSolo)
            m_state->setSoloing(true);
    };
    commands.toggleOutline = [this] { m_state->setOutlined(!m_state->isOutlined()); };
    commands.togglePreview = [this] { togglePreview(); };
    // Preview keeps the user's panel choice untouched; the menu offers no toggle meanwhile.
    commands.toggleSidebar = [this] {
        if (!m_state->isPreviewing())
            m_state->setSidebarShown(!m_state->isSidebarShown());
    };
    commands.toggleInspector = [this] {
        if (!m_state->isPreviewing())
            m_state->setInspectorShown(!m_state->isInspectorShown());
    };
    commands.finishLiveEdit = [this] { m_state->editing().finishLiveEdit(); };
    commands.rename = [this] { m_state->setRenaming(true); };
    commands.addReference = [this] { m_references->chooseReference(); };
    commands.pasteReference = [this] { m_references->pasteReference(); };
    commands.pickColor = [this] { m_colorPicking.pickColor(); };
    commands.duplicateFile = [this] { m_fileActions->duplicate(); };
    commands.exportIcon = [this] { m_exportFlow->exportFromMenu(); };
    commands.setWindow(this);
    if (m_document)
        commands.watch(m_document->undoStack());
}

// Fills the sidebar's callbacks. Unlike the menu commands, they act on the elements the sidebar
// passes in, which need not be the selection. The captured pointer is to a member of this window
// and holds for as long as the window does.
void DocumentWindow::installLayerActions() {
    LayerActions &actions = m_layerActions;
    WindowActions *window = &m_actions;
    actions.toggleVisibility = [window](const ElementID &element) { window->toggleVisibility(element); };
    actions.setVisibility = [window](const QList<ElementID> &elements) { window->setVisibility(elements); };
    actions.rename = [window](const ElementID &element, const QString &name) { window->rename(element, name); };
    actions.remove = [window](const QList<ElementID> &elements) { window->remove(elements); };
    actions.copy = [window](const QList<ElementID> &elements) { window->copy(elements); };
    actions.paste = [this] { m_paste.paste(); };
    actions.cut = [window](const QList<ElementID> &elements) { window->cut(elements); };
    actions.move = [window](const EditorCommand &command, const QList<ElementID> &elements) {
        window->move(command, elements);
    };
    actions.arrange = [window](const QList<ElementID> &elements, Arrangement arrangement) {
        window->arrange(elements, arrangement);
    };
    actions.align = [window](const QList<ElementID> &elements, Align align) { window->align(elements, align); };
    actions.distribute = [window](const QList<ElementID> &elements, Distribute distribute) {
        window->distribute(elements, distribute);
    };
    actions.group = [window](const QList<ElementID> &elements) { window->group(elements); };
    actions.solo = [window](const ElementID &element) { window->solo(element); };
    actions.toggleLock = [window](const ReferenceID &reference) { window->toggleLock(reference); };
}

// Fills the canvas's callbacks, which syncCanvas passes on with the other inputs. Removing,
// copying, cutting and grouping take the selection from the state at the time of the call;
// gestures name their own elements. Callbacks that return something hand the helper's result back
// to the canvas.
void DocumentWindow::installCanvasActions() {
    CanvasActions &actions = m_canvasActions;
    WindowActions *window = &m_actions;
    WindowState *state = m_state.get();
    actions.transform = [window](const QList<ElementID> &elements, const CanvasTransform &transform) {
        window->transform(elements, transform);
    };
    actions.stretch = [window](const LayerID &layer, const QRectF &rectangle, QPointF anchor) {
        return window->stretch(layer, rectangle, anchor);
    };
    actions.remove = [window, state] { window->remove(state->selection().elements); };
    actions.duplicate = [window] { window->duplicate(); };
    actions.duplicateInPlace = [window](const QList<ElementID> &elements) {
        return window->duplicateForDrag(elements);
    };
    // The second half of a duplicating drag that began with duplicateInPlace. It is given the
    // originals, not the copies, and the transform may be none.
    actions.finishDuplicateDrag = [window](const QList<ElementID> &originals,
                                           const std::optional<CanvasTransform> &transform) {
        window->finishDuplicateDrag(originals, transform);
    };
    actions.arrange = [window](const QList<ElementID> &elements, Arrangement arrangement) {
        window->arrange(elements, arrangement);
    };
    actions.align = [window](const QList<ElementID> &elements, Align align) { window->align(elements, align); };
    actions.distribute = [window](const QList<ElementID> &elements, Distribute distribute) {
        window->distribute(elements, distribute);
    };
    actions.group = [window, state] { window->group(state->selection().elements); };
    actions.drawShape = [window](ParametricShape::Preset preset, QPointF from, const std::optional<QPointF> &to) {
        window->drawShape(preset, from, to);
    };
    actions.drawPath = [window](const PointPath &path) { window->drawPath(path); };
    actions.editPoints = [window](const LayerID &layer, const PointPath &path) {
        return window->editPoints(layer, path);
    };
    actions.setStrokeProfile = [window](const LayerID &layer, const std::optional<WidthProfile> &profile) {
        return window->setStrokeProfile(layer, profile);
    };
    // togglePreview flips the mode, so without this test a call outside preview would start one.
    actions.endPreview = [this] {
        if (m_state->isPreviewing())
            togglePreview();
    };
    actions.pickColor = [this] { m_colorPicking.pickColor(); };
    actions.copy = [window, state] { window->copy(state->selection().elements); };
    actions.paste = [this] { m_paste.paste(); };
    actions.cut = [window, state] { window->cut(state->selection().elements); };
    actions.setGradient = [window](const LayerID &layer, GradientTarget target,
                                   const GradientOrientation &orientation) {
        window->setGradient(layer, target, orientation);
    };
}

// Keeps one glass renderer for as long as the services return the same icon renderer, so repeated
// syncs give the canvas the same object. It also updates m_renderer, which syncThumbnails reads;
// when the services have no renderer, both become null.
std::shared_ptr<GlassRenderer> DocumentWindow::glassRenderer() {
    const std::shared_ptr<IconRenderer> renderer = m_services ? m_services->renderer() : nullptr;
    if (renderer != m_renderer) {
        m_renderer = renderer;
        m_glassRenderer = renderer ? std::make_shared<IconGlassRenderer>(renderer) : nullptr;
    }
    return m_glassRenderer;
}

// Gathers what the canvas shows into one CanvasInputs and hands it over. It runs within sync, but
// also alone after an edit or when the wallpaper's picture arrives, so it must not rely on the
// rest of the pass.
void DocumentWindow::syncCanvas() {
    if (!m_document)
        return;
    const bool previewing = m_state->isPreviewing();
    Settings *settings = m_services ? m_services->settings() : nullptr;
    CanvasInputs inputs(m_state->canvasDocument());
    inputs.selection = m_state->selection();
    // A selection made on the canvas goes to the state first and comes back as an input, so the
    // sidebar and inspector learn of it the same way.
    inputs.select = [this](const Selection &selection) { m_state->setSelection(selection); };
    inputs.controller = m_canvasController;
    inputs.artworkSizes = &m_state->artworkSizes();
    inputs.renderer = glassRenderer();
    inputs.rendition = m_state->rendition();
    inputs.tint = m_state->tint();
    inputs.outlined = m_state->isOutlined();
    // Preview hides the grid without touching the setting, so it is back afterwards.
    inputs.showsGrid = settings && settings->showsGrid() && !previewing;
    // Without settings the inputs keep their own defaults for snapping and spacing.
    if (settings) {
        inputs.snaps = settings->snaps();
        inputs.snapsToPixels = settings->snapsToPixels();
        inputs.drawingGridSpacing = settings->drawingGridSpacing();
    }
    // A plain backdrop colour counts as well. While a picture is still loading and there is no
    // colour, this is false.
    inputs.showsWallpaper = !m_wallpaperImage.isNull() || m_state->backdropColor().has_value();
    inputs.isPreviewing = previewing;
    inputs.actions = m_canvasActions;
    // The qualified name is needed: inside the class a plain syncCanvas means this method.
    vorla::syncCanvas(*m_canvas, inputs);
}

// Asks for the wallpaper's picture when it is due and shows what there is so far; the watcher
// calls back here when the picture has loaded.
void DocumentWindow::syncBackdrop() {
    const std::optional<Wallpaper> wanted =
        m_state->showsWallpaper() ? std::optional<Wallpaper>(m_state->wallpaper()) : std::nullopt;
    // The picture is asked for once the library knows its folders, and again whenever the wallpaper changes.
    const bool ready = m_wallpapers && m_wallpapers->isReady();
    // Say a wallpaper is wanted before the library is ready: the first pass notes it in
    // m_wallpaperShown but asks for nothing. On a pass after the library is ready the wallpaper is
    // unchanged but not yet asked for, so it is requested. Later passes find both settled and do
    // not load it again.
    if (wanted != m_wallpaperShown || (wanted && ready && !m_wallpaperAsked)) {
        m_wallpaperShown = wanted;
        // The old picture is dropped at once, so the previous wallpaper is not shown under the new
        // one's name while that loads.
        m_wallpaperImage = QImage();
        m_wallpaperAsked = wanted && ready;
        if (m_wallpaperAsked)
            m_wallpaperWatcher.setFuture(m_wallpapers->image(*wanted));
    }
    // Done on each pass, also when no picture is asked for, because the backdrop colour can change
    // by itself.
    m_wallpaperView->showBackdrop(m_wallpaperImage, backdropSide(m_state->wallpaper()), m_state->backdropColor());
}

void DocumentWindow::syncThumbnails() {
    if (!m_renderer || !m_document)
        return;
    // Thumbnails are rendered in device pixels, rounded down: at a scale of 1.5, a side of 45
    // points would give 67.5 and so 67 pixels.
    const int pixels = int(std::floor(devicePixelRatioF() * thumbnailPoints));
    m_thumbnails->show(m_state->editor().bundle(), pixels, m_state->tint(), m_renderer);
}

void DocumentWindow::syncInspector() {
    // A hidden inspector is not kept up to date; the sync that follows its being shown again fills
    // it.
    if (!m_state->inspectorVisible() || !m_document)
        return;
    // Without services the inspector snaps to pixels.
    m_inspector->snapsToPixels = !m_services || m_services->settings()->snapsToPixels();
    m_inspector->update(
        InspectorContext(m_state->editor(), m_state->selectionToInspect(), m_state->appearance(),
                         m_canvasController->pointSelection(), m_canvasController->widthPoint(),
                         m_canvasController->gradientEnd(),
                         [this](const IconBundle &bundle) { return m_state->artworkSizes().sizes(bundle); }),
        m_state->editing());
}

// Writes the whole state to the widgets, without working out what changed; it is the one place
// where most of them get their contents, so it has to be fit to run at any time and repeatedly.
void DocumentWindow::sync() {
    if (!m_document || m_isSyncing)
        return;
    // Setters below raise signals that lead back here, and those calls return at once. So nothing
    // in this pass should change the state: widgets already served would keep the old values.
    m_isSyncing = true;
    const WindowState &state = *m_state;
    const bool previewing = state.isPreviewing();
    const EditorDocument &shown = state.editor();
    Settings *settings = m_services ? m_services->settings() : nullptr;

    // Qt replaces "[*]" with the mark for unsaved changes when setWindowModified is true, and
    // removes it otherwise.
    setWindowTitle(state.iconName() + QStringLiteral("[*]"));
    setWindowModified(m_document->isModified());
    setWindowFilePath(m_document->path().value_or(QString()));
    m_title->setDocument(state.iconName(), m_document->path());
    // The canvas names its selection; the icon it shows is its description.
    if (m_canvas->accessibleDescription() != state.iconName())
        m_canvas->setAccessibleDescription(state.iconName());
    m_title->setRenaming(state.isRenaming());
    WindowCommands::State commands = state.commandState();
    // Whether a colour can be picked depends on the sampler, not on the state, so it is filled in
    // here.
    commands.canPickColor = m_colorPicking.isAvailable();
    m_commands->setState(commands);

    m_sidebar->setState(shown, state.soloed(), state.appearance(), state.selection(), m_layerActions,
                        m_state->notDrawnLayers());
    m_groupLimitNote->setShown(shownGroupCount(shown));

    const QList<ElementID> soloed = state.soloed();
    m_soloBadge->setVisible(!soloed.isEmpty() && !previewing);
    // One soloed element is shown by its name, several by their count, as in "3 items".
    if (!soloed.isEmpty())
        m_soloBadge->setName(soloed.size() == 1 ? shown.displayName(soloed.first())
                                                : QString::number(soloed.size()) + tr(" items"));
    const bool hasRenderer = m_services && m_services->renderer();
    m_appearanceBar->setVisible(hasRenderer && !previewing);
    m_appearanceBar->setRendition(state.rendition());
    m_appearanceBar->setTintHue(state.tint().hue);
    m_appearanceBar->setOverridden(state.overriddenRenditions());
    m_missingTool->setVisible(m_services && m_services->isIctoolMissing());

    m_toolbar->setVisible(!previewing);
    m_gridToggle->setChecked(settings && settings->showsGrid());
    // Reads the check mark just set above, so the tip matches it.
    m_gridToggle->setToolTip(m_gridToggle->isChecked() ? tr("Hide Grid") : tr("Show Grid"));
    m_inspectorToggle->setToolTip(state.isInspectorShown() ? tr("Hide Inspector") : tr("Show Inspector"));
    // There is no control when the window was made without a wallpaper library.
    if (m_wallpaperControl) {
        m_wallpaperControl->setWallpaper(state.wallpaper());
        m_wallpaperControl->setShown(state.showsWallpaper());
        m_wallpaperControl->setColor(state.canvasColor());
    }

    m_exportSection->setIconName(state.iconName());
    m_exportSection->setCanExport(m_services && m_services->ictool().has_value());
    m_exportStatusHolder->setVisible(hasRenderer && !previewing);
    // Has to run before syncThumbnails: it calls glassRenderer, which refreshes the m_renderer
    // that the thumbnails are drawn with.
    syncCanvas();
    syncBackdrop();
    syncThumbnails();
    syncInspector();
    settlePanels();
    // Comes after the visibility changes above, because hidden overlays take up no room in the
    // stack at the bottom.
    placeOverlays();
    m_isSyncing = false;
}

// Brings the side panes to what the state asks for, with a slide when the window is on screen. It
// calls itself again when its slide ends.
void DocumentWindow::settlePanels() {
    const WindowState &state = *m_state;
    // In a window not yet shown every pane reports itself invisible, so the comparison below would
    // mean nothing; the panes are set outright.
    if (!isVisible()) {
        m_sidebarPane->setVisible(state.sidebarVisible());
        m_inspectorPane->setVisible(state.inspectorVisible());
        return;
    }
    // A slide under way settles again when it ends, so quick toggles end on the last choice.
    if (state.previewSlides() > 0 || m_panelSlides > 0)
        return;
    // Also what ends the cycle of slide and settle: once both panes match the state, nothing more
    // is started.
    if (m_sidebarPane->isVisible() == state.sidebarVisible() &&
        m_inspectorPane->isVisible() == state.inspectorVisible())
        return;
    // Say the sidebar is turned off and, during the slide, on again: the second sync finds the
    // count at 1 and returns. When the slide ends the count is 0, the pane is hidden but wanted,
    // and a second slide opens it.
    ++m_panelSlides;
    slidePanels(state.sidebarVisible(), state.inspectorVisible(), [self = QPointer(this)] {
        if (!self)
            return;
        --self->m_panelSlides;
        self->settlePanels();
    });
}

// Lays out by hand everything that floats over the canvas: the banner and badge at the top, the
// rest stacked upwards from the bottom.
void DocumentWindow::placeOverlays() {
    const QRect area = m_canvasHost->rect();
    m_wallpaperView->setGeometry(area);
    m_canvas->setGeometry(area);
    // Raising or lowering repaints the widget: only what is out of its place in the stack is moved.
    const QObjectList &stack = m_canvasHost->children();
    // The order of a widget's children is its stacking order, lowest first, and stack is a
    // reference, so it shows each change made here right away.
    if (stack.indexOf(m_wallpaperView) > stack.indexOf(m_canvas))
        m_wallpaperView->lower();
    // Set before the size hint is read, so that the hint is worked out for the present width.
    m_banner->setWidthLimit(area.width() - 2 * overlayMargin);
    const QSize banner = m_banner->sizeHint();
    m_banner->setGeometry(QRect(QPoint((area.width() - banner.width()) / 2, overlayMargin), banner));
    m_soloBadge->adjustSize();
    m_soloBadge->move(overlayMargin, overlayMargin);
    // The upper edge of what is placed so far. Each shown item moves it up, so a hidden one leaves
    // no gap.
    int bottom = area.height();
    // isVisibleTo tells whether the bar would show along with its host, so the layout is also
    // right before the window is on screen.
    if (m_appearanceBar->isVisibleTo(m_canvasHost)) {
        const QSize bar = m_appearanceBar->sizeHint();
        bottom -= AppearanceBar::bottomMargin + bar.height();
        m_appearanceBar->setGeometry(QRect(QPoint((area.width() - bar.width()) / 2, bottom), bar));
    }
    // sync shows or hides the holder and the status shows or hides itself, so both have to be
    // asked. With bottom at 540 and a status 30 high, it is placed at 498.
    if (m_exportStatusHolder->isVisibleTo(m_canvasHost) && m_exportStatus->isVisibleTo(m_exportStatusHolder)) {
        const QSize status = m_exportStatus->sizeHint();
        bottom -= 12 + status.height();
        m_exportStatusHolder->setGeometry(QRect(QPoint((area.width() - status.width()) / 2, bottom), status));
    }
    // Placed even while hidden, as it takes no room from the others. With bottom at 498 and a note
    // 16 high, it starts at 470.
    const QSize note = m_missingTool->sizeHint();
    m_missingTool->setGeometry(
        QRect(QPoint((area.width() - note.width()) / 2, bottom - note.height() - overlayMargin), note));
    for (QWidget *overlay :
         {static_cast<QWidget *>(m_banner), static_cast<QWidget *>(m_soloBadge),
          static_cast<QWidget *>(m_appearanceBar), m_exportStatusHolder, static_cast<QWidget *>(m_missingTool)})
        if (stack.indexOf(overlay) < stack.indexOf(m_canvas))
            overlay->raise();
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event) {
    // By the time a resize event is delivered the host already has its new size, so placeOverlays
    // can read it. The event is passed on, not consumed.
    if (watched == m_canvasHost && event->type() == QEvent::Resize)
        placeOverlays();
    return QMainWindow::eventFilter(watched, event);
}

void DocumentWindow::togglePreview() {
    // Read before the mode is flipped at the end. On entering, both panes slide away; on leaving,
    // they return to the user's own choice, which preview has not altered.
    const bool leaving = m_state->isPreviewing();
    const bool sidebar = leaving && m_state->isSidebarShown();
    const bool inspector = leaving && m_state->isInspectorShown();
    // Raised before the mode changes, so that settlePanels leaves the panes alone while this slide
    // runs.
    m_state->setPreviewSlides(m_state->previewSlides() + 1);
    slidePanels(sidebar, inspector, [self = QPointer(this)] {
        // Put off to the next turn of the event loop, so the count drops after the animation's
        // finished handler has returned.
        QTimer::singleShot(0, self, [self] {
            WindowState &state = *self->m_state;
            // After two quick toggles the count is 2: the first slide to end makes it 1 and does
            // nothing more, the second makes it 0 and settles the panes.
            state.setPreviewSlides(state.previewSlides() - 1);
            // Only the last of quick toggles settles the panels, on what the window now asks for.
            if (state.previewSlides() == 0)
                self->settlePanels();
        });
    });
    // Changed last: a sync it raises finds previewSlides above zero and leaves the panes to the
    // slide already started.
    m_state->setPreviewing(!leaving);
}

// Animates both side panes at once from their present widths to the wanted ones, with one value
// running from 0 to 1. The completion is called after the panes have their final visibility and
// minimum widths.
void DocumentWindow::slidePanels(bool sidebar, bool inspector, std::function<void()> completion) {
    const int mainTotal = m_mainSplitter->width() - m_mainSplitter->handleWidth();
    const int detailTotal = m_detailSplitter->width() - m_detailSplitter->handleWidth();
    const int sidebarFrom = m_sidebarPane->isVisible() ? m_sidebarPane->width() : 0;
    const int inspectorFrom = m_inspectorPane->isVisible() ? m_inspectorPane->width() : 0;
    // A pane that opens goes to its ideal width; one already wider keeps its width, and a narrower
    // one grows to the ideal.
    const int sidebarTo = sidebar ? std::max(sidebarFrom, sidebarIdeal) : 0;
    const int inspectorTo = inspector ? std::max(inspectorFrom, inspectorIdeal) : 0;
    // Panes may pass below their minimum widths only while they slide.
    m_sidebarPane->setMinimumWidth(0);
    m_inspectorPane->setMinimumWidth(0);
    // A pane that opens has to be visible from the start for its growth to be seen; one that
    // closes stays visible until the end.
    if (sidebar)
        m_sidebarPane->show();
    if (inspector)
        m_inspectorPane->show();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(int(m_slideDuration.count()));
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Rises steeply at first and levels off, so the panes move fast and then come gently to rest.
    curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.25, 1.0), QPointF(1, 1));
    animation->setEasingCurve(curve);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Each frame is worked out from the widths copied at the start, not from the frame before, so
    // rounding does not add up. A pane closing from 240 is 180 wide at t = 0.25.
    connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &value) {
        const double t = value.toDouble();
        const int side = int(std::lround(sidebarFrom + (sidebarTo - sidebarFrom) * t));
        const int right = int(std::lround(inspectorFrom + (inspectorTo - inspectorFrom) * t));
        m_mainSplitter->setSizes({side, std::max(0, mainTotal - side)});
        // The inner splitter gains what the sidebar gives up, so its total is derived from the
        // starting one: with 900 at the start and a sidebar gone from 200 to 50, it is 1050.
        const int detail = m_detailSplitter->width() > 0 ? detailTotal + sidebarFrom - side : detailTotal;
        m_detailSplitter->setSizes({std::max(0, detail - right), right});
    });
    connect(animation, &QVariantAnimation::finished, this, [=, this] {
        // Closing panes are hidden before the minimum widths return; the other way round, a pane
        // at width 0 would spring open again for a moment.
        m_sidebarPane->setVisible(sidebar);
        m_inspectorPane->setVisible(inspector);
        m_sidebarPane->setMinimumWidth(sidebarMinimum);
        m_inspectorPane->setMinimumWidth(inspectorMinimum);
        if (completion)
            completion();
    });
    // The animation deletes itself when it ends, and as a child of the window it goes with it if
    // the window closes earlier.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocumentWindow::closeEvent(QCloseEvent *event) {
    // The controller can refuse the close; the event is then ignored and the window stays as it
    // was, with its export still running.
    if (m_controller && m_document && !m_controller->windowWillClose(m_document)) {
        event->ignore();
        return;
    }
    // Done once the close is certain, and before the window is deleted, while the session and the
    // inspector still have the state they work with.
    m_export->cancel();
    m_inspector->tearDown();
    event->accept();
}

} // namespace vorla
