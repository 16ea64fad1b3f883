#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPersistentModelIndex>

namespace vorla {

class LayerOutlineView;

// The outline as a reader finds it: a tree whose children are its rows, in the order they show, each row holding
// its eye and, for references, its lock as buttons whose press is the button's click. Child 0 is the hidden
// column header, as the view numbers its rows for the focus and selection it reports.
class AccessibleLayerOutline : public QAccessibleWidget {
public:
    explicit AccessibleLayerOutline(LayerOutlineView *view);
    ~AccessibleLayerOutline() override;

    // The parts of a row a reader reaches.
    enum class Part { row, eye, lock };

    LayerOutlineView *view() const;
    // The element of that part of a row, made on first need; none for an index that is gone.
    QAccessibleInterface *element(const QModelIndex &index, Part part) const;

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    struct Made {
        QPersistentModelIndex index;
        Part part;
        QAccessible::Id id;
    };
    // The rows shown, top to bottom.
    QModelIndexList shownRows() const;

    mutable QList<Made> m_made;
};

} // namespace vorla
