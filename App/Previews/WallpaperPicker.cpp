/*
 * Shows the library's items as a grid of cells and turns clicks and added pictures into
 * wallpaperChosen. A click only sends the signal; the stored selection changes when setSelection
 * is called. Each itemsChanged deletes the cells and makes new ones, so the selection is kept
 * apart from them and applied again after the rebuild.
 */
#include "App/Previews/WallpaperPicker.h"

#include "App/Previews/WallpaperCell.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/QueuedResult.h"

#include <QGridLayout>
#include <QImageReader>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vorla {

WallpaperPicker::WallpaperPicker(WallpaperLibrary *library, QWidget *parent)
    : QWidget(parent), m_library(library), m_grid(new QGridLayout),
      m_addButton(new QPushButton(QStringLiteral("Add Background…"), this)) {
    // Two margins of 16 leave 258 of the 290 for the grid; less two gaps of 12, that is 78 for
    // each of the three columns.
    setFixedWidth(columnWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(partSpacing);
    m_grid->setSpacing(gridSpacing);
    m_grid->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_grid);
    m_addButton->setMinimumHeight(m_addButton->sizeHint().height() + 6);
    column->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, &WallpaperPicker::addBackground);
    connect(library, &WallpaperLibrary::itemsChanged, this, &WallpaperPicker::rebuild);
    rebuild();
}

void WallpaperPicker::setSelection(const Wallpaper &wallpaper, bool shown) {
    m_wallpaper = wallpaper;
    m_shown = shown;
    updateSelection();
}

// Deleting a cell also takes it out of the grid layout. Without a library the grid stays empty.
void WallpaperPicker::rebuild() {
    qDeleteAll(m_cells);
    m_cells.clear();
    if (!m_library)
        return;
    for (const WallpaperLibrary::Item &item : m_library->items()) {
        auto *cell = new WallpaperCell(item.wallpaper, item.thumbnail, this);
        cell->setContextMenuPolicy(Qt::CustomContextMenu);
        // Takes its own copy of the wallpaper, because item refers into the library's list, which
        // later changes.
        connect(cell, &QAbstractButton::clicked, this, [this, wallpaper = item.wallpaper] {
            emit wallpaperChosen(wallpaper);
        });
        connect(cell, &QWidget::customContextMenuRequested, this, [this, cell](const QPoint &position) {
            const std::unique_ptr<QMenu> menu = contextMenu(cell->wallpaper());
            if (!menu->isEmpty())
                menu->exec(cell->mapToGlobal(position));
        });
        const int index = int(m_cells.size());
        // Fills row by row: index 4 lands in row 1, column 1, both counted from 0.
        m_grid->addWidget(cell, index / columns, index % columns, Qt::AlignCenter);
        m_cells.append(cell);
    }
    updateSelection();
}

void WallpaperPicker::updateSelection() {
    for (WallpaperCell *cell : m_cells)
        cell->setChecked(m_shown && m_wallpaper == cell->wallpaper());
}

std::unique_ptr<QMenu> WallpaperPicker::contextMenu(const Wallpaper &wallpaper) {
    auto menu = std::make_unique<QMenu>(this);
    if (wallpaper.isCustom()) {
        // The result of remove is not awaited: a successful removal comes back as itemsChanged,
        // which rebuilds the grid.
        menu->addAction(QStringLiteral("Remove"), this, [library = m_library, wallpaper] {
            if (library)
                library->remove(wallpaper);
        });
    }
    return menu;
}

void WallpaperPicker::addBackground() {
    m_filePicker(window(), [picker = QPointer(this)](const QString &path) {
        if (!picker || !picker->m_library)
            return;
        // The library announces the new item before it finishes the future, so the cell exists by
        // the time wallpaperChosen is sent. A failure without a refusal sends nothing.
        QueuedResult::deliver(picker, picker->m_library->add(path), [picker](const WallpaperLibrary::Added &added) {
            if (added.wallpaper)
                emit picker->wallpaperChosen(*added.wallpaper);
            else if (!added.refusal.isEmpty())
                emit picker->refused(added.refusal);
        });
    });
}

void WallpaperPicker::askForPicture(QWidget *parent, std::function<void(const QString &path)> picked) {
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    // The formats above are those Qt's own image plugins read, whereas the library decodes with
    // its own decoder, so HEIC is offered whether or not Qt lists it.
    patterns.append(QStringLiteral("*.heic"));
    DocumentFileDialog *panel = DocumentFileDialog::choosePicture(
        parent, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), patterns, std::move(picked));
    panel->setWindowTitle(tr("Add Background"));
    panel->setAcceptLabel(tr("Add"));
}

} // namespace vorla
