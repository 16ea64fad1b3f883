/*
 * Presents a layer outline to assistive technology as a tree of rows, whose children are the eye
 * and lock buttons that the delegate only paints. The outline makes these parts on demand,
 * registers them with Qt and keeps their ids, so a repeated request for the same row and part gets
 * the same object. The parts hold no copy of what they report: text, geometry and state are worked
 * out at each call from the model, the view and the delegate's layout. Actions go the other way,
 * to the selection model for a row and to the coordinator for a button.
 */
#include "App/Sidebar/AccessibleLayerOutline.h"

#include "App/Sidebar/LayerCell.h"
#include "App/Sidebar/LayerCellDelegate.h"
#include "App/Sidebar/LayerOutlineCoordinator.h"
#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"

#include <QHeaderView>
#include <QPointer>
#include <QWindow>

namespace vorla {

namespace {

using Part = AccessibleLayerOutline::Part;

// A row of the outline, or the eye or lock of one. Cells of an item view have no widget of their own; the row
// and its buttons are read from the model and laid out as the delegate draws them.
class OutlinePart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    OutlinePart(LayerOutlineView *view, const QModelIndex &index, Part part)
        : m_view(view), m_index(index), m_part(part) {}

    // Guards every use of m_view: the pointer clears when the view dies, the index turns invalid
    // when its row is removed, and the model comparison catches a view that was given another
    // model.
    bool isValid() const override { return m_view && m_index.isValid() && m_index.model() == m_view->model(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    // A nested row also has the outline as its parent, not the row above it in the model, which
    // matches the flat list that shownRows() gives.
    QAccessibleInterface *parent() const override {
        if (!isValid())
            return nullptr;
        if (m_part == Part::row)
            return QAccessible::queryAccessibleInterface(m_view);
        return outline()->element(m_index, Part::row);
    }
    // An invalid part has an empty button list, so the range check also keeps outline() from being
    // reached without a view.
    QAccessibleInterface *child(int index) const override {
        const QList<Part> parts = buttons();
        return index >= 0 && index < parts.size() ? outline()->element(m_index, parts[index]) : nullptr;
    }
    int childCount() const override { return int(buttons().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *part = dynamic_cast<const OutlinePart *>(child);
        return part && part->m_index == m_index ? int(buttons().indexOf(part->m_part)) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        for (int index = 0; index < childCount(); ++index)
            if (QAccessibleInterface *button = child(index); button && button->rect().contains(x, y))
                return button;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (m_part == Part::row)
            return kind == QAccessible::Name ? m_index.data().toString() : QString();
        const std::optional<LayerCell> look = cell();
        if (!look)
            return {};
        const bool eye = m_part == Part::eye;
        if (kind == QAccessible::Name)
            return eye ? look->eyeDescription : look->lockDescription;
        if (kind == QAccessible::Description)
            return eye ? look->eyeToolTip : look->lockToolTip;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect row = m_view->visualRect(m_index);
        // The row spans the viewport's full width, without the indentation: a visual rect at (40,
        // 60) sized 160 by 24 in a viewport 200 wide becomes (0, 60) sized 200 by 24. The buttons
        // are still laid out from the indented rect.
        QRect local(0, row.top(), m_view->viewport()->width(), row.height());
        if (m_part != Part::row) {
            const std::optional<LayerCell> look = cell();
            if (!look)
                return {};
            const LayerCellDelegate::Layout layout =
                LayerCellDelegate::layoutOf(LayerCellDelegate::cellRect(row), *look);
            local = m_part == Part::eye ? layout.eye : layout.lock;
        }
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return m_part == Part::row ? QAccessible::TreeItem : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect row = m_view->visualRect(m_index);
        // An empty rect intersects nothing, so a row without a visual rect counts as offscreen.
        // Buttons take this value from their row.
        state.offscreen = !m_view->viewport()->rect().intersects(row);
        if (m_part != Part::row)
            return state;
        if (m_index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.selected = m_view->selectionModel()->isSelected(m_index);
            state.focusable = true;
            state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        }
        // A row without children sets none of the three flags, so it is not announced as
        // collapsed.
        if (m_view->model()->hasChildren(m_index)) {
            state.expandable = true;
            state.expanded = m_view->isExpanded(m_index);
            state.collapsed = !state.expanded;
        }
        return state;
    }

    // The cast matters because the result is a void pointer: the action base lies at a different
    // address than the object's start, and returning this unconverted would point at the wrong
    // base.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid())
            return {};
        if (m_part != Part::row)
            return {pressAction()};
        return m_index.flags() & Qt::ItemIsSelectable ? QStringList{toggleAction()} : QStringList();
    }
    void doAction(const QString &name) override {
        // An invalid part offers no actions, so this check also covers the uses of m_view below.
        if (!actionNames().contains(name))
            return;
        if (m_part == Part::row) {
            // As a reader's toggle of an item: it joins the selection or leaves it.
            const bool selected = m_view->selectionModel()->isSelected(m_index);
            // Neither flag includes Clear, so other rows keep their selection: with two rows
            // selected, toggling one leaves the other selected. The current index does not move.
            m_view->selectionModel()->select(m_index,
                                             selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select);
            return;
        }
        LayerOutlineCoordinator *coordinator = m_view->coordinator();
        const std::optional<ElementID> element = m_view->outlineModel()->element(m_index);
        if (!coordinator || !element)
            return;
        if (m_part == Part::eye)
            coordinator->eyeClicked(*element, false);
        else
            coordinator->lockClicked(*element);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    const QPersistentModelIndex &index() const { return m_index; }
    Part part() const { return m_part; }

private:
    // The cast is unchecked and relies on the interface installed for this view being an
    // AccessibleLayerOutline.
    AccessibleLayerOutline *outline() const {
        return static_cast<AccessibleLayerOutline *>(QAccessible::queryAccessibleInterface(m_view));
    }
    // The look of the cell under the pointer, where both of its buttons show.
    std::optional<LayerCell> cell() const {
        // Callers check isValid() first, since m_view is dereferenced here without a test.
        const LayerOutlineModel *model = m_view->outlineModel();
        const LayerTree::Row *row = model ? model->row(m_index) : nullptr;
        return row ? std::optional(LayerCell(*row, true, false)) : std::nullopt;
    }
    // Sets the child order: eye at 0, then lock at 1 if the row has one. Buttons have no children
    // themselves.
    QList<Part> buttons() const {
        if (!isValid() || m_part != Part::row)
            return {};
        const std::optional<LayerCell> look = cell();
        if (!look)
            return {};
        return look->hasLock ? QList<Part>{Part::eye, Part::lock} : QList<Part>{Part::eye};
    }

    QPointer<LayerOutlineView> m_view;
    QPersistentModelIndex m_index;
    Part m_part;
};

} // namespace

AccessibleLayerOutline::AccessibleLayerOutline(LayerOutlineView *view) : QAccessibleWidget(view, QAccessible::Tree) {}

// The parts have no QObject whose destruction would remove them from Qt's registry, so they are
// deleted here by id.
AccessibleLayerOutline::~AccessibleLayerOutline() {
    for (const Made &made : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(made.id);
}

LayerOutlineView *AccessibleLayerOutline::view() const {
    return static_cast<LayerOutlineView *>(widget());
}

// Finds or makes the one interface for a row and part. Each call first sweeps out stale entries,
// even when the index asked for is invalid, so a pointer returned earlier must not be kept once
// its row is removed.
QAccessibleInterface *AccessibleLayerOutline::element(const QModelIndex &index, Part part) const {
    // Elements of rows that are gone go first; a row that moved keeps its element.
    for (auto made = m_made.begin(); made != m_made.end();) {
        if (made->index.isValid() && made->index.model() == view()->model()) {
            ++made;
            continue;
        }
        // The id is read from the entry, so deletion comes before erase(), which then yields the
        // next entry to examine.
        QAccessible::deleteAccessibleInterface(made->id);
        made = m_made.erase(made);
    }
    if (!index.isValid() || index.model() != view()->model())
        return nullptr;
    for (const Made &made : std::as_const(m_made))
        if (made.index == index && made.part == part)
            return QAccessible::accessibleInterface(made.id);
    auto *made = new OutlinePart(view(), index, part);
    // Registering hands the part to Qt; only the id is kept, for lookup and deletion.
    m_made.append({QPersistentModelIndex(index), part, QAccessible::registerAccessibleInterface(made)});
    return made;
}

// Lists rows from top to bottom, skipping those under collapsed parents but including those
// scrolled out of sight. An empty model gives an invalid first index and so an empty list.
QModelIndexList AccessibleLayerOutline::shownRows() const {
    QModelIndexList rows;
    const QAbstractItemModel *model = view()->model();
    if (!model)
        return rows;
    for (QModelIndex index = model->index(0, 0); index.isValid(); index = view()->indexBelow(index))
        rows.append(index);
    return rows;
}

// The header is child 0 and rows start at 1. With five shown rows, childCount() is 6, child(3) is
// rows[2], and child(6) is null.
QAccessibleInterface *AccessibleLayerOutline::child(int index) const {
    if (index == 0)
        return QAccessible::queryAccessibleInterface(view()->header());
    const QModelIndexList rows = shownRows();
    return index > 0 && index <= rows.size() ? element(rows[index - 1], Part::row) : nullptr;
}

int AccessibleLayerOutline::childCount() const {
    return int(shownRows().size()) + 1;
}

int AccessibleLayerOutline::indexOfChild(const QAccessibleInterface *child) const {
    if (!child)
        return -1;
    // Row parts return a null object, so that is ruled out before the comparison with the header.
    if (child->object() && child->object() == view()->header())
        return 0;
    const auto *part = dynamic_cast<const OutlinePart *>(child);
    if (!part || part->part() != Part::row)
        return -1;
    // Reverses child(): the third shown row is found at 2 and reported as 3. A row hidden by a
    // collapsed parent gives -1.
    const qsizetype row = shownRows().indexOf(QModelIndex(part->index()));
    return row < 0 ? -1 : int(row) + 1;
}

// Takes screen coordinates, which indexAt() needs relative to the viewport. The answer is the row
// even over a button; the row's own childAt() finds that.
QAccessibleInterface *AccessibleLayerOutline::childAt(int x, int y) const {
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(point);
    return index.isValid() ? element(index, Part::row) : nullptr;
}

// The current row counts only while the view itself has focus, the same condition under which
// state() marks a selectable row focused.
QAccessibleInterface *AccessibleLayerOutline::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    if (view()->hasFocus() && current.isValid())
        return element(current, Part::row);
    return QAccessibleWidget::focusChild();
}

} // namespace vorla
