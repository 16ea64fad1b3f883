#pragma once

#include "App/Canvas/CanvasActions.h"
#include "App/Sidebar/LayerActions.h"
#include "App/Window/DocumentFileActions.h"
#include "App/Window/WindowActions.h"
#include "App/Window/WindowColorPicking.h"
#include "App/Window/WindowExport.h"
#include "App/Window/WindowPaste.h"
#include "App/Window/WindowReferences.h"
#include "App/Window/WindowState.h"

#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;

namespace vorla {

class AppServices;
class AppearanceBar;
class ExportSection;
class ExportSession;
class ExportStatus;
class InspectorController;
class LayerSidebar;
class ScreenSampler;
class AppearanceThumbnails;
class CanvasController;
class CanvasWidget;
class DocumentController;
class DividerReset;
class DocumentTitle;
class GlassRenderer;
class GroupLimitNote;
class IconFileDocument;
class IconRenderer;
class MessageBanner;
class SoloBadge;
class WallpaperControl;
class WallpaperLibrary;
class WallpaperView;
class WindowCommands;
class WindowMenus;

// The window of one document: the sidebar, the canvas and the inspector side by side, the toolbar with the
// document's title, the backdrop control and the grid toggle, and the menus. It shows what its WindowState
// derives and turns the panes' requests into the state's and the actions' calls; sync() pushes every derived
// value to the panes after each change.
class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    // Pane widths in points: the least, the first and the most.
    static constexpr int sidebarMinimum = 200, sidebarIdeal = 270, sidebarMaximum = 380;
    static constexpr int inspectorMinimum = 240, inspectorIdeal = 270, inspectorMaximum = 380;
    // The canvas never narrows below room for the appearance bar at its widest (tint slider shown) with margins:
    // a narrowed window squeezes the panes to their least widths first and then stops.
    static constexpr int canvasMinimum = 410;
    static constexpr int thumbnailPoints = 28;

    struct Surroundings {
        DocumentController *controller = nullptr;
        AppServices *services = nullptr;
        WallpaperLibrary *wallpapers = nullptr;
        // The window's alerts; sheets over the window when none is given.
        std::unique_ptr<WindowAlerts> alerts;
        // Asks for a reference image's file; Qt's file dialog over the window when none is given.
        std::unique_ptr<ReferenceChooser> referenceChooser;
        // Times the inspector's catching up with the selection and the banner; Qt timers when none.
        std::function<std::unique_ptr<SingleShotTimer>()> timers = SingleShotTimer::make;
        // The export's folder panel and replace question; sheets over the window when none is given.
        std::unique_ptr<ExportDialogs> exportDialogs;
        WindowExport::ExporterFactory exporter = &WindowExport::toolExporter;
        // How long the side panels take to slide; tests slide them at once.
        std::chrono::milliseconds slideDuration{250};
    };

    DocumentWindow(IconFileDocument *document, Surroundings surroundings);
    ~DocumentWindow() override;

    IconFileDocument *document() const { return m_document; }
    WindowState &state() { return *m_state; }
    WindowActions &actions() { return m_actions; }
    DocumentFileActions &fileActions() { return *m_fileActions; }
    WindowCommands *commands() const { return m_commands; }
    WindowExport *exportFlow() const { return m_exportFlow; }
    DividerReset *dividerReset() const { return m_dividerReset; }
    WindowMenus *menus() const { return m_menus; }

    QSplitter *mainSplitter() const { return m_mainSplitter; }
    QSplitter *detailSplitter() const { return m_detailSplitter; }
    QWidget *sidebarPane() const { return m_sidebarPane; }
    LayerSidebar *sidebar() const { return m_sidebar; }
    QWidget *inspectorPane() const { return m_inspectorPane; }
    CanvasWidget *canvas() const { return m_canvas; }
    CanvasController *canvasController() const { return m_canvasController; }
    DocumentTitle *title() const { return m_title; }
    MessageBanner *banner() const { return m_banner; }
    GroupLimitNote *groupLimitNote() const { return m_groupLimitNote; }
    AppearanceBar *appearanceBar() const { return m_appearanceBar; }
    QToolBar *toolbar() const { return m_toolbar; }
    QLabel *missingToolNote() const { return m_missingTool; }
    InspectorController *inspector() const { return m_inspector; }
    ExportStatus *exportStatus() const { return m_exportStatus; }

    // Enters or leaves Preview, sliding the panels away or back.
    void togglePreview();

    // Pushes everything the state derives to the panes, the menus and the title.
    void sync();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanes();
    void buildToolbar();
    void installCommands();
    void installCanvasActions();
    void installLayerActions();
    void syncCanvas();
    void syncBackdrop();
    void syncThumbnails();
    void syncInspector();
    void placeOverlays();
    // Slides the side panels to what the state asks for, unless a slide is under way.
    void settlePanels();
    void slidePanels(bool sidebar, bool inspector, std::function<void()> completion);
    std::shared_ptr<GlassRenderer> glassRenderer();

    QPointer<IconFileDocument> m_document;
    QPointer<DocumentController> m_controller;
    // The notice of a save still waiting for its disk, which the banner keeps showing until the save ends.
    QString m_savingNotice;
    QPointer<AppServices> m_services;
    QPointer<WallpaperLibrary> m_wallpapers;
    std::unique_ptr<WindowState> m_state;
    WindowActions m_actions;
    WindowPaste m_paste;
    std::unique_ptr<DocumentFileActions> m_fileActions;
    WindowCommands *m_commands;
    WindowMenus *m_menus = nullptr;
    CanvasController *m_canvasController;
    AppearanceThumbnails *m_thumbnails;
    ExportSession *m_export;
    WindowExport *m_exportFlow = nullptr;
    DividerReset *m_dividerReset = nullptr;
    std::unique_ptr<ScreenSampler> m_sampler;
    WindowColorPicking m_colorPicking;
    std::unique_ptr<WindowReferences> m_references;
    InspectorController *m_inspector = nullptr;
    ExportSection *m_exportSection = nullptr;
    ExportStatus *m_exportStatus = nullptr;
    QWidget *m_exportStatusHolder = nullptr;

    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_detailSplitter = nullptr;
    QWidget *m_sidebarPane = nullptr;
    LayerSidebar *m_sidebar = nullptr;
    LayerActions m_layerActions;
    // The canvas's actions, handed to it on each update.
    CanvasActions m_canvasActions;
    QWidget *m_inspectorPane = nullptr;
    QWidget *m_canvasHost = nullptr;
    WallpaperView *m_wallpaperView = nullptr;
    CanvasWidget *m_canvas = nullptr;
    MessageBanner *m_banner = nullptr;
    SoloBadge *m_soloBadge = nullptr;
    GroupLimitNote *m_groupLimitNote = nullptr;
    AppearanceBar *m_appearanceBar = nullptr;
    QLabel *m_missingTool = nullptr;
    QToolBar *m_toolbar = nullptr;
    DocumentTitle *m_title = nullptr;
    WallpaperControl *m_wallpaperControl = nullptr;
    QAction *m_gridToggle = nullptr;
    QToolButton *m_inspectorToggle = nullptr;

    std::shared_ptr<IconRenderer> m_renderer;
    std::shared_ptr<GlassRenderer> m_glassRenderer;
    // The wallpaper picture wanted behind the canvas and its decode under way.
    std::optional<Wallpaper> m_wallpaperShown;
    bool m_wallpaperAsked = false;
    QImage m_wallpaperImage;
    QFutureWatcher<QImage> m_wallpaperWatcher;
    std::chrono::milliseconds m_slideDuration;
    bool m_isSyncing = false;
    // Panel slides under way outside Preview.
    int m_panelSlides = 0;
};

} // namespace vorla
