#include "App/Shell/FileDialog/FolderListView.h"

#include "App/Shell/FileDialog/AccessibleFolderList.h"

namespace vorla {

FolderListView::FolderListView(QWidget *parent) : QListView(parent) {}

QAccessibleInterface *FolderListView::makeAccessible() {
    return new AccessibleFolderList(this);
}

void FolderListView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QListView::currentChanged(isVisible() ? current : QModelIndex(), previous);
}

void FolderListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    if (isVisible())
        QListView::selectionChanged(selected, deselected);
}

} // namespace vorla
