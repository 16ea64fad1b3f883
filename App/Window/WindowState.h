#pragma once

#include "App/Canvas/ArtworkSizeCache.h"
#include "App/Previews/CanvasColor.h"
#include "App/Previews/Wallpaper.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/SingleShotTimer.h"
#include "App/Shell/WindowCommands.h"
#include "App/Window/SoloCache.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"
#include "Editor/PointSelection.h"
#include "Editor/Selection.h"
#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vorla {

class AppServices;
class IconFileDocument;
class WallpaperLibrary;

// Everything one document window knows besides its widgets: the selection and the window's flags, and what
// follows from them and the document (the shown document, the name, the backdrop, the menus' state). The widget
// reads it on every change and sends the user's intent back; tests drive it without any widget.
//
// Every setter writes only a value that differs and then tells of the change. Two rules hold after each change:
// an empty selection ends soloing, and the selection never keeps an element the shown document lost.
class WindowState : public QObject {
    Q_OBJECT
public:
    // A note for the window's banner; the same text posted again is a new message. A lasting one stays until the
    // user closes it or a newer message takes its place.
    struct Message {
        QString text;
        QUuid id = QUuid::createUuid();
        bool lasting = false;
        friend bool operator==(const Message &, const Message &) = default;
    };
    // The elements of the last Duplicate and the copies it made, one per original in the same order.
    struct DuplicateRecord {
        QList<ElementID> originals;
        QList<ElementID> copies;
    };

    static constexpr std::chrono::milliseconds inspectorDelay{1};

    // `catchUp` times the inspector's following of the selection; `wallpapers` may be none (then every
    // wallpaper counts as available).
    WindowState(IconFileDocument *document, AppServices *services, WallpaperLibrary *wallpapers,
                std::unique_ptr<SingleShotTimer> catchUp = SingleShotTimer::make(), QObject *parent = nullptr);
    ~WindowState() override;

    IconFileDocument *document() const { return m_document; }
    AppServices *services() const { return m_services; }
    WallpaperLibrary *wallpapers() const { return m_wallpapers; }
    // The edit path of the window's document.
    DocumentEditing editing() const;

    // The document every pane shows and every action edits: the live preview while a live edit runs.
    const EditorDocument &editor() const;
    // The file's name without its extension; without a file the given unsaved name, else "Untitled".
    QString iconName() const;
    Appearance appearance() const { return m_rendition.appearance(); }
    // The preview tint: the stored hue at the standard strength.
    Tint tint() const;
    // The shown document laid out for the shown appearance with the natural artwork sizes.
    CanvasLayout layout();
    // The shown document's layers whose picture is not drawn (too large, or unreadable), each with why, for the
    // appearance shown.
    QHash<LayerID, QString> notDrawnLayers();
    ArtworkSizeCache &artworkSizes() { return m_artworkSizes; }

    // The document's backdrop wallpaper when it names a readable one, else the last one chosen; a vanished
    // wallpaper of the user's becomes the built-in default.
    Wallpaper wallpaper() const;
    // The document backdrop's colour (none when it has none), or the last colour chosen when it has no backdrop.
    std::optional<CanvasColor> canvasColor() const;
    // Whether the backdrop shows the wallpaper rather than a plain colour.
    bool showsWallpaper() const;
    // The plain colour shown behind the icon: none while the wallpaper shows or without a colour.
    std::optional<QColor> backdropColor() const;

    // The bundle the thumbnails are told the canvas settled on: the whole document's for the last solo view.
    IconBundle settledDocument(const IconBundle &settled) const;
    // The soloed groups and layers in selection order; empty while not soloing.
    QList<ElementID> soloed() const;
    // The document the canvas shows: the solo view while soloing.
    const EditorDocument &canvasDocument();
    // The renditions whose appearance has values of its own for the selection, or the background without one.
    QSet<Rendition> overriddenRenditions() const;
    // Whether the one selected layer has a linear gradient to edit on the canvas.
    bool canEditGradient() const;
    // What the menus may do.
    WindowCommands::State commandState() const;

    // The canvas's selected points, asked when the command state or align needs them.
    std::function<std::optional<PointSelection>()> pointSelection = [] { return std::nullopt; };
    // The canvas's selected points when `elements` is exactly their one layer.
    std::optional<PointSelection> selectedPoints(const QList<ElementID> &elements) const;

    const Selection &selection() const { return m_selection; }
    void setSelection(const Selection &selection);
    // The selection the inspector shows, one tick behind; the inspector uses the current one while an element of
    // it is gone.
    const Selection &inspectedSelection() const { return m_inspectedSelection; }
    Selection selectionToInspect() const;

    bool isSoloing() const { return m_isSoloing; }
    void setSoloing(bool soloing);
    bool isOutlined() const { return m_isOutlined; }
    void setOutlined(bool outlined);
    bool isInspectorShown() const { return m_isInspectorShown; }
    void setInspectorShown(bool shown);
    bool isSidebarShown() const { return m_isSidebarShown; }
    void setSidebarShown(bool shown);
    bool isPreviewing() const { return m_isPreviewing; }
    void setPreviewing(bool previewing);
    // Panel slides of Preview still running; the panels' own changes are ignored meanwhile.
    int previewSlides() const { return m_previewSlides; }
    void setPreviewSlides(int slides);
    // What the split views show: hidden while previewing, else the user's choice.
    bool sidebarVisible() const { return !m_isPreviewing && m_isSidebarShown; }
    bool inspectorVisible() const { return !m_isPreviewing && m_isInspectorShown; }
    // The split views' own changes: ignored while previewing or sliding.
    void sidebarVisibilityChanged(bool visible);
    void inspectorVisibilityChanged(bool visible);

    Rendition rendition() const { return m_rendition; }
    void setRendition(Rendition rendition);
    const std::optional<Message> &message() const { return m_message; }
    void post(const QString &text);
    // Posts why something the user asked for was refused, which they need time to read and may act on.
    void postLasting(const QString &text);
    // Clears the banner unless a newer message replaced `shown`.
    void clearMessage(const Message &shown);
    // Clears a lasting message: what it refused has since been done, and its words would now mislead.
    void clearLastingMessage();
    bool isRenaming() const { return m_isRenaming; }
    void setRenaming(bool renaming);
    const std::optional<QString> &unsavedName() const { return m_unsavedName; }
    void setUnsavedName(const std::optional<QString> &name);

    std::optional<DuplicateRecord> lastDuplicate;
    std::optional<EditorCommand> dragDuplicateInverse;

    // Changes the backdrop: an equal one changes nothing at all; the first change of a document without one
    // first puts the remembered backdrop in without undo, so undo returns to what was shown. The choice is
    // remembered for every window; a live change joins the running gesture.
    void setBackdrop(const Wallpaper &wallpaper, bool shows, const std::optional<CanvasColor> &color, bool live);

signals:
    // Anything the window shows may have changed.
    void changed();
    void selectionChanged();
    void inspectedSelectionChanged();
    void messageChanged();
    void renamingChanged();

private:
    void documentChanged();
    void settingChanged(const QString &key);
    void notify();

    QPointer<IconFileDocument> m_document;
    QPointer<AppServices> m_services;
    QPointer<WallpaperLibrary> m_wallpapers;
    std::unique_ptr<SingleShotTimer> m_catchUp;
    ArtworkSizeCache m_artworkSizes;
    SoloCache m_solo;
    Selection m_selection;
    Selection m_inspectedSelection;
    bool m_isSoloing = false;
    bool m_isOutlined = false;
    bool m_isInspectorShown = true;
    bool m_isSidebarShown = true;
    bool m_isPreviewing = false;
    int m_previewSlides = 0;
    Rendition m_rendition = Rendition::default_;
    std::optional<Message> m_message;
    bool m_isRenaming = false;
    std::optional<QString> m_unsavedName;
};

} // namespace vorla
