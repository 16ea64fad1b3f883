/*
 * Keeps the layer list in step with the window and turns what the user does there into calls on
 * m_actions. State comes in through show, which updates the model, restores expansion and then
 * pushes the selection; user changes go out as signals, and m_isSyncing keeps the first from being
 * taken for the second. Menu, keyboard and button commands pick their elements, mostly through
 * targets, and hand them on without editing the document. A drag is checked by validateDrop while
 * it moves, carried out by acceptDrop and cleared by endDrag.
 */
#include "App/Sidebar/LayerOutlineCoordinator.h"

#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Grouping.h"
#include "Editor/Operations/Transform.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>

namespace vorla {

namespace {

// A row's place in the outline from top to bottom: group rows (and the header) by their row, their children
// right after them.
std::pair<int, int> rowOrder(const QModelIndex &index) {
    const QModelIndex parent = index.parent();
    // The -1 puts a parent ahead of its children: the group at row 2 is (2, -1), its first layer
    // (2, 0) and the next group (3, -1).
    return parent.isValid() ? std::pair(parent.row(), index.row()) : std::pair(index.row(), -1);
}

} // namespace

LayerOutlineCoordinator::LayerOutlineCoordinator(LayerOutlineView *outline, LayerOutlineModel *model,
                                                 QObject *parent)
    : QObject(parent), m_outline(outline), m_model(model) {
    buildMenu();
    // The outline must have its model by now. Setting a model on a Qt view gives it a new
    // selection model, and this connection would stay with the old one.
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LayerOutlineCoordinator::selectionDidChange);
    connect(outline, &QTreeView::collapsed, this, [this](const QModelIndex &index) { didCollapse(index, true); });
    connect(outline, &QTreeView::expanded, this, [this](const QModelIndex &index) { didCollapse(index, false); });
}

void LayerOutlineCoordinator::buildMenu() {
    m_menu = new QMenu(m_outline);
    connect(m_menu->addAction(QStringLiteral("Rename")), &QAction::triggered, this, [this] { rename(Sender::menu); });
    connect(m_menu->addAction(QStringLiteral("Show/Hide")), &QAction::triggered, this,
            [this] { toggleVisibility(Sender::menu); });
    m_menu->addSeparator();
    m_groupItem = m_menu->addAction(QStringLiteral("Group Selection"));
    m_groupItem->setObjectName(QStringLiteral("group"));
    connect(m_groupItem, &QAction::triggered, this, [this] { group(Sender::menu); });
    m_menu->addSeparator();
    const std::pair<QString, Arrangement> arrangements[] = {
        {QStringLiteral("Bring Forward"), Arrangement::forward},
        {QStringLiteral("Send Backward"), Arrangement::backward},
        {QStringLiteral("Bring to Front"), Arrangement::front},
        {QStringLiteral("Send to Back"), Arrangement::back},
    };
    for (const auto &[title, arrangement] : arrangements) {
        QAction *item = m_menu->addAction(title);
        connect(item, &QAction::triggered, this, [this, arrangement] { arrange(Sender::menu, arrangement); });
        // Kept with its arrangement so updateMenu can test each item against the current targets.
        m_arrangeItems.append({item, arrangement});
    }
    AlignShortcut::addAlignItems(
        m_menu, [this](Align value) { align(Sender::menu, value); },
        [this](Distribute value) { distribute(Sender::menu, value); });
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this, [this] { remove(Sender::menu); });
    // Items are enabled just before the menu opens, so they match the selection and clicked row of
    // that moment.
    connect(m_menu, &QMenu::aboutToShow, this, &LayerOutlineCoordinator::updateMenu);
}

// ---- Pushing the window's state

void LayerOutlineCoordinator::show(const LayerTree &tree, const Selection &selection) {
    if (!m_outline)
        return;
    // Set before the model changes, not just before selecting: rows that go away can alter the
    // view's selection as well, and selectionDidChange would report that as the user's choice.
    m_isSyncing = true;
    const LayerOutlineModel::Change change = m_model->show(tree);
    // Groups that left the tree are forgotten: one that comes back starts expanded.
    for (auto it = m_collapsed.begin(); it != m_collapsed.end();)
        it = m_model->indexOf(*it).isValid() ? std::next(it) : m_collapsed.erase(it);
    // Expansion comes before selection because pushSelection leaves out rows inside collapsed
    // parents.
    expandNew(change.reset, change.newGroups, change.referencesAppeared);
    pushSelection(selection);
    m_isSyncing = false;
}

void LayerOutlineCoordinator::expandNew(bool reset, const QList<GroupID> &newGroups, bool referencesAppeared) {
    // A model reset makes the tree view forget which rows were open, so all groups are gone
    // through again except those the user collapsed. Without a reset only new groups are opened,
    // and the others keep the state they have.
    if (reset) {
        for (const LayerTree::Group &group : m_model->tree().groups)
            if (!m_collapsed.contains(group.row.id))
                m_outline->expand(m_model->indexOf(group.row.id));
    } else {
        for (const GroupID &group : newGroups)
            if (!m_collapsed.contains(group))
                m_outline->expand(m_model->indexOf(group));
    }
    if ((reset || referencesAppeared) && !m_model->tree().references.isEmpty() && !m_referencesCollapsed)
        m_outline->expand(m_model->headerIndex());
}

void LayerOutlineCoordinator::pushSelection(const Selection &selection) {
    // The whole selection is kept, including elements without a visible row, so commands still act
    // on a layer inside a collapsed group.
    m_selection = selection;
    QList<QModelIndex> rows;
    for (const ElementID &element : selection.elements) {
        const QModelIndex index = m_model->indexOf(element);
        if (index.isValid() && isShown(index) && !rows.contains(index))
            rows.append(index);
    }
    QItemSelectionModel *model = m_outline->selectionModel();
    QList<QModelIndex> selected = model->selectedRows();
    const auto byRow = [](const QModelIndex &a, const QModelIndex &b) { return rowOrder(a) < rowOrder(b); };
    QList<QModelIndex> wanted = rows;
    // Both lists are sorted so that only membership counts: B, A pushed over selected rows A, B is
    // no change. Returning then leaves the current row and the scroll position alone.
    std::sort(selected.begin(), selected.end(), byRow);
    std::sort(wanted.begin(), wanted.end(), byRow);
    if (selected == wanted)
        return;
    QItemSelection items;
    for (const QModelIndex &index : std::as_const(rows))
        items.select(index, index);
    model->select(items, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (const std::optional<ElementID> focus = selection.focus()) {
        const QModelIndex index = m_model->indexOf(*focus);
        // Limited to rows that show, since QTreeView::scrollTo opens collapsed parents to reach
        // its target and would undo the user's collapse.
        if (rows.contains(index)) {
            // NoUpdate moves the current row without touching the selection just made.
            model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_outline->scrollTo(index);
        }
    }
}

// Each ancestor must be open; a top-level row has none and always counts as shown.
bool LayerOutlineCoordinator::isShown(const QModelIndex &index) const {
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        if (!m_outline->isExpanded(parent))
            return false;
    return true;
}

// ---- The user's selection

void LayerOutlineCoordinator::selectionDidChange() {
    // Comes before the guard, as the blocks need repainting for a pushed selection too.
    updateBlocks();
    if (m_isSyncing || !m_outline || !m_document)
        return;
    QList<QModelIndex> rows = m_outline->selectionModel()->selectedRows();
    // Qt gives selected rows in no useful order, and the order decides which new row ends up as
    // the focus.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return rowOrder(a) < rowOrder(b); });
    QList<ElementID> picked;
    for (const QModelIndex &index : std::as_const(rows))
        if (const std::optional<ElementID> element = m_model->element(index))
            picked.append(*element);
    // If C, A was selected and rows A, B, C are picked now, C, A is kept in that order and B is
    // added last. Elements whose rows are no longer selected drop out.
    QList<ElementID> kept;
    for (const ElementID &element : std::as_const(m_selection.elements))
        if (picked.contains(element))
            kept.append(element);
    // The rows that stay keep their order; new rows follow in row order, the last becoming the focus, and a
    // new row wins over a kept one that overlaps it (a group and its own layer).
    Selection selection(kept, *m_document);
    for (const ElementID &element : std::as_const(picked))
        if (!kept.contains(element))
            selection.add(element, *m_document);
    // Stored before the signal, so a slot that calls back into the coordinator finds the new
    // selection.
    m_selection = selection;
    emit selectionChosen(selection);
}

// ---- Hover

void LayerOutlineCoordinator::showHover(const std::optional<ElementID> &element) {
    // Emits nothing, so a hover set from outside is not echoed back; pointerHover is the one that
    // reports. The early return saves a repaint on each mouse move within one row.
    if (element == m_hovered || !m_outline)
        return;
    m_hovered = element;
    m_outline->viewport()->update();
}

void LayerOutlineCoordinator::pointerHover(const std::optional<ElementID> &element) {
    showHover(element);
    emit hoverChanged(element);
}

// ---- Blocks

LayerRowBackground LayerOutlineCoordinator::background(const QModelIndex &index) const {
    LayerRowBackground background;
    if (!m_outline)
        return background;
    const QItemSelectionModel *selection = m_outline->selectionModel();
    // Only a selected group starts a block, which then takes in its layers. The test reads the
    // view's selection, so it follows a click at once.
    background.block = block(index, [&](const QModelIndex &row) {
        const std::optional<ElementID> element = m_model->element(row);
        return element && element->groupID() && selection->isSelected(row);
    });
    // A selected row standing alone is drawn as selected, without a block.
    if (background.block == LayerRowBackground::Block::single)
        background.block = LayerRowBackground::Block::none;
    // Unlike the selection's, a single drop block is kept: a collapsed or empty group still has to
    // show that it is the target.
    if (m_dropTarget)
        background.dropBlock = block(index, [&](const QModelIndex &row) { return m_model->element(row) == m_dropTarget; });
    const std::optional<ElementID> element = m_model->element(index);
    // The first test matters for a row without an element: with nothing hovered, both sides would
    // be empty and compare equal.
    background.isHovered = element && element == m_hovered;
    return background;
}

LayerRowBackground::Block LayerOutlineCoordinator::block(const QModelIndex &index,
                                                         const std::function<bool(const QModelIndex &)> &starts) const {
    using Block = LayerRowBackground::Block;
    if (!m_outline || !m_model->element(index))
        return Block::none;
    // An open group with three layers gives top for its row, middle for layers 0 and 1 and bottom
    // for layer 2. Closed or empty, the group is single, as there is nothing below to join.
    if (starts(index))
        return m_outline->isExpanded(index) && m_model->rowCount(index) > 0 ? Block::top : Block::single;
    const QModelIndex parent = index.parent();
    if (!parent.isValid() || !m_model->element(parent) || !starts(parent))
        return Block::none;
    return index.row() == m_model->rowCount(parent) - 1 ? Block::bottom : Block::middle;
}

void LayerOutlineCoordinator::updateBlocks() const {
    // Blocks are not stored; background works them out per row, so a repaint of the viewport is
    // all it takes.
    if (m_outline)
        m_outline->viewport()->update();
}

// ---- Expand and collapse

void LayerOutlineCoordinator::didCollapse(const QModelIndex &index, bool collapsed) {
    // The header's state has a flag of its own, since m_collapsed holds elements. Expansion done
    // by expandNew arrives here too and is harmless, because it opens only what is not recorded as
    // collapsed.
    if (m_model->isHeader(index)) {
        m_referencesCollapsed = collapsed;
    } else if (const std::optional<ElementID> element = m_model->element(index)) {
        if (collapsed)
            m_collapsed.insert(*element);
        else
            m_collapsed.remove(*element);
    }
    updateBlocks();
}

bool LayerOutlineCoordinator::isCollapsed(const std::optional<ElementID> &element) const {
    return element ? m_collapsed.contains(*element) : m_referencesCollapsed;
}

// ---- Targets and actions

QList<ElementID> LayerOutlineCoordinator::targets(Sender sender) const {
    if (!m_outline)
        return {};
    // The clicked row matters to the menu alone. With A and B selected, a right-click on B acts on
    // both and one on C acts on C, while a key acts on A and B wherever the last right-click was.
    const std::optional<ElementID> clicked = sender == Sender::menu ? m_model->element(m_clicked) : std::nullopt;
    if (!clicked || m_selection.contains(*clicked))
        return m_selection.elements;
    // A right-click on an unselected row acts on that row alone, leaving the selection as it is.
    return {*clicked};
}

std::optional<ElementID> LayerOutlineCoordinator::renameTarget(Sender sender) const {
    if (!m_outline)
        return std::nullopt;
    // Renaming takes one element: the focus for a key, or for a menu opened away from the rows,
    // and otherwise the clicked row even when several are selected.
    if (sender == Sender::keyboard || !m_clicked.isValid())
        return m_selection.focus();
    return m_model->element(m_clicked);
}

void LayerOutlineCoordinator::rename(Sender sender) {
    const std::optional<ElementID> target = renameTarget(sender);
    if (!target || !m_outline)
        return;
    const QModelIndex index = m_model->indexOf(*target);
    // A focus inside a collapsed group has no visible place for a field, so nothing happens.
    if (!index.isValid() || !isShown(index))
        return;
    // The delegate opens the field, and its text comes back through renameFinished.
    m_outline->edit(index);
}

void LayerOutlineCoordinator::toggleVisibility(Sender sender) {
    // Passes the elements without saying show or hide; that choice is left to the action.
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.setVisibility, elements);
}

void LayerOutlineCoordinator::group(Sender sender) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.group, elements);
}

void LayerOutlineCoordinator::arrange(Sender sender, Arrangement arrangement) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.arrange, elements, arrangement);
}

void LayerOutlineCoordinator::align(Sender sender, Align align) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.align, elements, align);
}

void LayerOutlineCoordinator::distribute(Sender sender, Distribute distribute) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.distribute, elements, distribute);
}

void LayerOutlineCoordinator::remove(Sender sender) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.remove, elements);
}

void LayerOutlineCoordinator::copy(Sender sender) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.copy, elements);
}

void LayerOutlineCoordinator::cut(Sender sender) {
    if (const QList<ElementID> elements = targets(sender); !elements.isEmpty())
        act(m_actions.cut, elements);
}

// Takes no targets, so it goes through with nothing selected.
void LayerOutlineCoordinator::paste() { act(m_actions.paste); }

void LayerOutlineCoordinator::perform(const AlignShortcut &shortcut) {
    if (const std::optional<Align> value = shortcut.align())
        align(Sender::keyboard, *value);
    else if (const std::optional<Distribute> value = shortcut.distribute())
        distribute(Sender::keyboard, *value);
}

void LayerOutlineCoordinator::eyeClicked(const ElementID &element, bool alt) {
    // Acts on the clicked element alone, even if it is one of several selected.
    if (alt)
        act(m_actions.solo, element);
    else
        act(m_actions.toggleVisibility, element);
}

void LayerOutlineCoordinator::lockClicked(const ElementID &element) {
    // Groups and layers have no reference ID and are passed over.
    if (const ReferenceID *reference = element.referenceID())
        act(m_actions.toggleLock, *reference);
}

void LayerOutlineCoordinator::renameFinished(const ElementID &element, const QString &text) {
    // The text goes on as typed, with no test here for an empty or unchanged name.
    act(m_actions.rename, element, text);
}

void LayerOutlineCoordinator::updateMenu() {
    // The same targets the commands will use, so an item is enabled for exactly the elements it
    // would act on.
    const QList<ElementID> elements = targets(Sender::menu);
    for (const auto &[item, arrangement] : std::as_const(m_arrangeItems))
        item->setEnabled(m_document && arrangeCommand(*m_document, elements, arrangement).has_value());
    m_groupItem->setEnabled(m_document && canGroup(*m_document, elements));
    const bool movable =
        m_document && canTransform(*m_document, elements, Appearance(Appearance::Kind::light));
    for (QAction *item : m_menu->actions()) {
        if (!item->menu())
            continue;
        for (QAction *sub : item->menu()->actions())
            if (const std::optional<AlignShortcut> shortcut = AlignShortcut::of(*sub))
                sub->setEnabled(movable && (shortcut->align() || elements.size() > 2));
    }
}

// ---- Drops

void LayerOutlineCoordinator::endDrag() {
    // A drag left recorded here would let a later drop resolve against its rows.
    m_dragged.reset();
    setDropTarget(std::nullopt);
}

void LayerOutlineCoordinator::setDropTarget(const std::optional<ElementID> &target) {
    // Drag moves come in quick succession, so the list repaints only when the target changes.
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    updateBlocks();
}

std::optional<LayerDrop> LayerOutlineCoordinator::validateDrop(const std::optional<ElementID> &parent,
                                                               qsizetype childIndex, bool lowerHalf, bool onHeader) {
    const qsizetype groupCount = m_model->tree().groups.size();
    std::optional<LayerDrop> drop;
    // With three groups, top-level index 3 is the gap after the last one and allowed; 4 lies past
    // the groups and is refused, like the header.
    if (!onHeader && !(!parent && childIndex > groupCount) && m_dragged && m_document)
        drop = LayerDrop::resolve(*m_document, *m_dragged, parent, childIndex, lowerHalf, false);
    // Marks the group that will receive the rows, not the row under the pointer: over a layer its
    // whole group is marked. A drop at the top level or a refused one clears the mark.
    setDropTarget(drop && drop->parent && drop->parent->groupID() ? drop->parent : std::nullopt);
    return drop;
}

bool LayerOutlineCoordinator::acceptDrop(const std::optional<ElementID> &parent, qsizetype childIndex) {
    setDropTarget(std::nullopt);
    if (!m_dragged || !m_document)
        return false;
    // Expects the parent and index validateDrop returned, hence isResolved is true. The parent is
    // then a group or none, so lowerHalf has no effect. Resolving again builds the command from
    // the document as it is at the drop.
    const std::optional<LayerDrop> drop = LayerDrop::resolve(*m_document, *m_dragged, parent, childIndex, false, true);
    if (!drop)
        return false;
    act(m_actions.move, drop->command, *m_dragged);
    return true;
}

} // namespace vorla
