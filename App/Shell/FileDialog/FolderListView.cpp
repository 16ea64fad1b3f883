#include "App/Shell/FileDialog/FolderListView.h"

#include "App/Shell/FileDialog/AccessibleFolderList.h"

namespace vorla {

FolderListView::FolderListView(QWidget *parent) : QListView(parent) {}

QAccessibleInterface *FolderListView::makeAccessible() {
    return new AccessibleFolderList(this);
}

// Hidden, only the item view's own part runs, which scrolls to the current entry once shown; the QListView's adds the
// reader's events.
void FolderListView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (isVisible())
        QListView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void FolderListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    if (isVisible())
        QListView::selectionChanged(selected, deselected);
    else
        QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace vorla
