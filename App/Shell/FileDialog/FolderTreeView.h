#pragma once

#include <QTreeView>

namespace vorla {

// The folder's entries in columns. Hidden behind the list view, whose selection it shares, it tells a reader
// nothing: Qt's view would report the entry the keys move to as if it had them too.
class FolderTreeView : public QTreeView {
public:
    explicit FolderTreeView(QWidget *parent = nullptr);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
};

} // namespace vorla
