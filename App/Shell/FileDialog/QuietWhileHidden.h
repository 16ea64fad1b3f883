#pragma once

#include <QAbstractItemView>

namespace vorla {

// An item view of the file dialog, which shows one of its two views of a folder at a time, both sharing one
// selection. Hidden, it tells a reader nothing as the keys move in the other: only the item view's own part runs,
// which scrolls to the current entry once shown; the View's adds the reader's events, and a reader would hear each
// entry twice, once from a view not shown.
template <typename View> class QuietWhileHidden : public View {
public:
    using View::View;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override {
        if (this->isVisible())
            View::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override {
        if (this->isVisible())
            View::selectionChanged(selected, deselected);
        else
            QAbstractItemView::selectionChanged(selected, deselected);
    }
};

} // namespace vorla
