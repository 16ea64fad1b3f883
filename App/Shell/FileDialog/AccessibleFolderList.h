#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <memory>

class QAbstractItemModel;
class QListView;

namespace vorla {

// A list view of the folder as a reader finds it: a list whose children are its entries, child i the entry of row
// i, as the view numbers them in the focus and selection it reports. An entry is named by its name and carries its
// selection; its element is made on first need and forgotten once the rows change.
class AccessibleFolderList : public QAccessibleWidget {
public:
    explicit AccessibleFolderList(QListView *view);
    ~AccessibleFolderList() override;

    QListView *view() const;
    // The element of the entry in that row, made on first need; none past the rows.
    QAccessibleInterface *entry(int row) const;

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    // Entries of rows that changed are forgotten: each is made again for the row it then is.
    void followModel() const;
    void forgetEntries() const;

    mutable QHash<int, QAccessible::Id> m_entries;
    mutable QPointer<QAbstractItemModel> m_model;
    // The connections to the model, dropped with the interface.
    mutable std::unique_ptr<QObject> m_watching;
};

} // namespace vorla
