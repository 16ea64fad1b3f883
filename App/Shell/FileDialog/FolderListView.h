#pragma once

#include "App/Shell/AccessibleSource.h"

#include <QListView>

namespace vorla {

// The folder's entries laid out as a list, each one item for a reader: the model has a column for every detail the
// detail view shows, which Qt would offer as items of their own, nameless where the detail is blank.
class FolderListView : public QListView, public AccessibleSource {
public:
    explicit FolderListView(QWidget *parent = nullptr);

    QAccessibleInterface *makeAccessible() override;

protected:
    // Hidden behind the detail view, whose selection it shares, it tells a reader nothing.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
};

} // namespace vorla
