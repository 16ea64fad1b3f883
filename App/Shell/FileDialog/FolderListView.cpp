/*
 * Builds the folder's list view and gives screen readers an AccessibleFolderList to read it
 * through.
 */
#include "App/Shell/FileDialog/FolderListView.h"

#include "App/Shell/FileDialog/AccessibleFolderList.h"

namespace vorla {

FolderListView::FolderListView(QWidget *parent) : QuietWhileHidden<QListView>(parent) {}

QAccessibleInterface *FolderListView::makeAccessible() {
    return new AccessibleFolderList(this);
}

} // namespace vorla
