#pragma once

#include "App/Shell/AccessibleSource.h"
#include "App/Shell/FileDialog/QuietWhileHidden.h"

#include <QListView>

namespace vorla {

// The folder's entries laid out as a list, each one item for a reader: the model has a column for every detail the
// detail view shows, which Qt would offer as items of their own, nameless where the detail is blank.
class FolderListView : public QuietWhileHidden<QListView>, public AccessibleSource {
public:
    explicit FolderListView(QWidget *parent = nullptr);

    QAccessibleInterface *makeAccessible() override;
};

} // namespace vorla
