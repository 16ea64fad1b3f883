#include "App/Shell/FileDialog/FolderTreeView.h"

namespace vorla {

FolderTreeView::FolderTreeView(QWidget *parent) : QTreeView(parent) {}

// Hidden, only the item view's own part runs, which scrolls to the current entry once shown; the QTreeView's adds the
// reader's events.
void FolderTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (isVisible())
        QTreeView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void FolderTreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    if (isVisible())
        QTreeView::selectionChanged(selected, deselected);
    else
        QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace vorla
