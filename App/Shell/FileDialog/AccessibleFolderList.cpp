/*
 * Gives screen readers a list view's rows as child elements, though the rows have no widgets.
 * Requests for a child, by index, by screen point or by focus, end in entry(), which first checks
 * that the view still has the model being watched, then hands out the row's element, making and
 * registering it if there is none. An element stores just its view and row number and reads text,
 * geometry and state from them when asked. A change of rows or of model deletes the elements made
 * so far, so a pointer from entry() must not be kept across one.
 */
#include "App/Shell/FileDialog/AccessibleFolderList.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QWindow>

namespace vorla {

namespace {

// One entry of the list: the name its row shows, and whether it is selected and current. An item view's entries
// have no widget of their own; each is read from the model and the view.
class FolderListEntry : public QAccessibleInterface {
public:
    FolderListEntry(QListView *view, int row) : m_view(view), m_row(row) {}

    // False once the view is destroyed, has no model, or has shrunk: an entry of row 5 is invalid
    // when 5 rows are left. The other readers test this before they call index().
    bool isValid() const override {
        return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return index().data(Qt::DisplayRole).toString();
        if (kind == QAccessible::Description)
            return index().data(Qt::ToolTipRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(index());
        // visualRect() is in viewport coordinates while accessibility wants screen ones: a row at
        // (0, 40) in a viewport whose corner is at (300, 200) is reported at (300, 240).
        return QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QModelIndex shown = index();
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(shown));
        if (shown.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(shown);
            state.focusable = true;
            // The current row counts as focused just while the view has the keyboard focus.
            state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        }
        state.editable = bool(shown.flags() & Qt::ItemIsEditable);
        return state;
    }

    int row() const { return m_row; }
    const QListView *view() const { return m_view; }

private:
    // Dereferences the view and its model unchecked, so isValid() must hold first.
    QModelIndex index() const { return m_view->model()->index(m_row, m_view->modelColumn(), m_view->rootIndex()); }

    QPointer<QListView> m_view;
    int m_row;
};

} // namespace

AccessibleFolderList::AccessibleFolderList(QListView *view) : QAccessibleWidget(view, QAccessible::List) {}

AccessibleFolderList::~AccessibleFolderList() {
    forgetEntries();
}

QListView *AccessibleFolderList::view() const {
    return static_cast<QListView *>(widget());
}

void AccessibleFolderList::forgetEntries() const {
    for (const QAccessible::Id id : std::as_const(m_entries))
        QAccessible::deleteAccessibleInterface(id);
    m_entries.clear();
}

void AccessibleFolderList::followModel() const {
    QAbstractItemModel *model = view()->model();
    if (model == m_model && m_watching)
        return;
    forgetEntries();
    m_model = model;
    // Replacing the context object destroys the old one, which cuts the connections to the
    // previous model. It is made even for a null model, so that the next call can return early.
    m_watching = std::make_unique<QObject>();
    if (!model)
        return;
    const auto forget = [this] { forgetEntries(); };
    // Data changes need no connection, since entries read the model afresh; these signals can put
    // another item in a row.
    QObject::connect(model, &QAbstractItemModel::modelReset, m_watching.get(), forget);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, m_watching.get(), forget);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, m_watching.get(), forget);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_watching.get(), forget);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, m_watching.get(), forget);
}

QAccessibleInterface *AccessibleFolderList::entry(int row) const {
    followModel();
    if (row < 0 || row >= childCount())
        return nullptr;
    if (const auto made = m_entries.constFind(row); made != m_entries.constEnd())
        return QAccessible::accessibleInterface(*made);
    auto *made = new FolderListEntry(view(), row);
    // An entry has no QObject to be found by, so it is registered by hand and its id kept, with
    // which forgetEntries() deletes it.
    m_entries.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface *AccessibleFolderList::child(int index) const {
    return entry(index);
}

int AccessibleFolderList::childCount() const {
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

// Gives -1 for null, for another kind of interface, for an entry of another list and for a row
// that is gone.
int AccessibleFolderList::indexOfChild(const QAccessibleInterface *child) const {
    const auto *entry = dynamic_cast<const FolderListEntry *>(child);
    return entry && entry->view() == view() && entry->isValid() ? entry->row() : -1;
}

QAccessibleInterface *AccessibleFolderList::childAt(int x, int y) const {
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? entry(index.row()) : nullptr;
}

QAccessibleInterface *AccessibleFolderList::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    if (view()->hasFocus() && current.isValid())
        return entry(current.row());
    // Without a focused current row, the widget's own answer stands.
    return QAccessibleWidget::focusChild();
}

} // namespace vorla
