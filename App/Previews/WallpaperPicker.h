#pragma once

#include "App/Previews/Wallpaper.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QMenu;
class QPushButton;

namespace vorla {

class WallpaperCell;
class WallpaperLibrary;

// The wallpaper popover's content: the library's wallpapers in a grid of three columns, the one shown ringed,
// and "Add Background…" to copy a picture of the user's into the library. Picking a cell or adding a picture
// chooses it and shows it; the popover stays open.
class WallpaperPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 290;
    static constexpr int padding = 16;
    static constexpr int columns = 3;
    static constexpr int gridSpacing = 12;
    static constexpr int partSpacing = 14;

    // Asks the user for one picture file and calls `picked` with it; a cancelled question calls nothing.
    using FilePicker = std::function<void(QWidget *parent, std::function<void(const QString &path)> picked)>;

    WallpaperPicker(WallpaperLibrary *library, QWidget *parent = nullptr);

    void setFilePicker(FilePicker picker) { m_filePicker = std::move(picker); }
    // The wallpaper bound, and whether it is shown: the cell ringed.
    void setSelection(const Wallpaper &wallpaper, bool shown);

    QList<WallpaperCell *> cells() const { return m_cells; }
    QPushButton *addButton() const { return m_addButton; }
    // The cell's context menu: "Remove" for a user's picture, nothing for a built-in one.
    std::unique_ptr<QMenu> contextMenu(const Wallpaper &wallpaper);
    // What "Add Background…" does: asks for a file, adds it and chooses it.
    void addBackground();

    // The standard question: Qt's own file dialog for one existing picture, window-modal.
    static void askForPicture(QWidget *parent, std::function<void(const QString &path)> picked);

signals:
    // The user chose this wallpaper, to be shown.
    void wallpaperChosen(const vorla::Wallpaper &wallpaper);
    // A picture picked was refused, for the reason told.
    void refused(const QString &text);

private:
    void rebuild();
    void updateSelection();

    QPointer<WallpaperLibrary> m_library;
    FilePicker m_filePicker = askForPicture;
    QGridLayout *m_grid;
    QPushButton *m_addButton;
    QList<WallpaperCell *> m_cells;
    std::optional<Wallpaper> m_wallpaper;
    bool m_shown = false;
};

} // namespace vorla
