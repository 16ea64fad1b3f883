#include "App/Shell/FileDialog/FolderTreeView.h"

namespace vorla {

FolderTreeView::FolderTreeView(QWidget *parent) : QTreeView(parent) {}

void FolderTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTreeView::currentChanged(isVisible() ? current : QModelIndex(), previous);
}

void FolderTreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    if (isVisible())
        QTreeView::selectionChanged(selected, deselected);
}

} // namespace vorla
