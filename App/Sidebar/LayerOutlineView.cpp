/*
 * Shows the layer list as a tree and turns keys, pointer and drags into calls on a coordinator,
 * which the view does not own and which may be null. Most handlers follow one path: find the row
 * under the point or the key's meaning, then call the coordinator or fall back to QTreeView.
 * Painting is done here too: drawRow lays down background, focus ring, chevron and cell, and
 * paintEvent adds the drop mark on top. The state shared between handlers and painting is the
 * pointer row, the edited row, the drop mark and the keyboard focus flag, so code that changes one
 * of them must also have the viewport repainted.
 */
#include "App/Sidebar/LayerOutlineView.h"

#include "App/Shell/AlignShortcut.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/Theme.h"
#include "App/Sidebar/AccessibleLayerOutline.h"
#include "App/Sidebar/LayerCellDelegate.h"
#include "App/Sidebar/LayerOutlineCoordinator.h"
#include "App/Sidebar/LayerOutlineModel.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace vorla {

namespace {

using Sender = LayerOutlineCoordinator::Sender;

// Qt reports Shift+Tab as Key_Backtab, so both Tab keys are listed.
bool handsKeyToCanvas(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

LayerOutlineView::LayerOutlineView(QWidget *parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setAccessibleName(QStringLiteral("Layers"));
    // drawRow draws the chevrons itself, in the slot given by LayerCellDelegate::disclosureRect,
    // so Qt's own decoration stays off.
    setRootIsDecorated(false);
    setIndentation(12);
    // Lets the tree take one row's height for all of them instead of measuring each; this holds
    // only while all rows are equally high.
    setUniformRowHeights(true);
    setAnimated(false);
    setSelectionMode(ExtendedSelection);
    // Items, not rows: there is one column.
    setSelectionBehavior(SelectItems);
    // A double click on a row starts a rename instead, see mouseDoubleClickEvent.
    setExpandsOnDoubleClick(false);
    // No click or key opens an editor by way of Qt's own triggers; a rename is asked for through
    // the coordinator.
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    // paintEvent draws the mark from m_dropMark, which holds the position the coordinator resolved
    // rather than the raw pointer position.
    setDropIndicatorShown(false);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // follow the hover.
    setMouseTracking(true);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the HoverLeave that viewportEvent uses to end the hover.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setBackgroundRole(QPalette::Window);
}

// Null when no model is set or the model is of another type, so callers that can run in that state
// must check it.
LayerOutlineModel *LayerOutlineView::outlineModel() const {
    return qobject_cast<LayerOutlineModel *>(model());
}

// Walks the top level only and picks the rows whose element has a group ID; the layers inside
// groups are not visited. ClearAndSelect then replaces the old selection in one step, so layers
// selected before drop out of it.
void LayerOutlineView::selectAll() {
    LayerOutlineModel *outline = outlineModel();
    if (!outline)
        return;
    QItemSelection groups;
    for (int row = 0; row < outline->rowCount(); ++row) {
        const QModelIndex index = outline->index(row, 0);
        if (const std::optional<ElementID> element = outline->element(index); element && element->groupID())
            groups.select(index, index);
    }
    selectionModel()->select(groups, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- Keys

bool LayerOutlineView::event(QEvent *event) {
    // Tab and Shift+Tab would move the focus before reaching keyPressEvent.
    if (event->type() == QEvent::KeyPress) {
        // The cast is sound because the event type was checked just above.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTreeView::event(event);
}

// Tries the outline's own keys in order and leaves the rest to QTreeView. An open name field comes
// first, so that Backspace or Escape during a rename can never delete layers or clear the
// selection from here.
void LayerOutlineView::keyPressEvent(QKeyEvent *event) {
    // Keys the name field lets through (Return on its way to commit, the arrows) are not the outline's.
    if (state() == EditingState) {
        event->ignore();
        return;
    }
    if (!m_coordinator) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_coordinator->rename(Sender::keyboard);
    } else if (handsKeyToCanvas(key)) {
        // The rows are not walked with these keys: the canvas takes them, so the arrows nudge the selection.
        if (QWidget *canvas = m_coordinator->canvas()) {
            // The focus moves before the key is sent, so the canvas already has it when the key
            // arrives, and the reason tells it the direction. This also runs focusOutEvent here,
            // which puts the ring out.
            canvas->setFocus(key == Qt::Key_Backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            // The canvas gets its own copy, so whether it accepts or ignores the key does not
            // touch the original event. sendEvent returns after delivery, which is why a copy on
            // the stack is enough.
            QKeyEvent forwarded(event->type(), key, event->modifiers(), event->nativeScanCode(),
                                event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                                event->isAutoRepeat(), quint16(event->count()));
            QCoreApplication::sendEvent(canvas, &forwarded);
        }
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        m_coordinator->remove(Sender::keyboard);
    } else if (key == Qt::Key_Escape) {
        clearSelection();
    } else if (const std::optional<AlignShortcut> shortcut = AlignShortcut::fromKeyEvent(*event)) {
        m_coordinator->perform(*shortcut);
    } else {
        QTreeView::keyPressEvent(event);
        return;
    }
    // Reached by the handled keys alone: the branches that go to QTreeView return earlier and keep
    // its verdict. A canvas key is accepted even when there is no canvas, so it does not travel on
    // to the parent widget.
    event->accept();
}

// Cut, copy and delete need both a selection and a callback set in LayerActions; paste needs just
// its callback. Undo and redo are refused here.
bool LayerOutlineView::canPerform(Action action) const {
    if (!m_coordinator)
        return false;
    const bool hasSelection = !m_coordinator->selection().isEmpty();
    const LayerActions &actions = m_coordinator->actions();
    switch (action) {
    case Action::cut:
        return hasSelection && bool(actions.cut);
    case Action::copy:
        return hasSelection && bool(actions.copy);
    case Action::deleteSelection:
        return hasSelection && bool(actions.remove);
    case Action::paste:
        return bool(actions.paste);
    case Action::selectAll:
        return true;
    case Action::undo:
    case Action::redo:
        break;
    }
    return false;
}

// Runs the command without asking canPerform again. Sender::keyboard tells the coordinator that
// the command did not come from a clicked row.
void LayerOutlineView::perform(Action action) {
    if (!m_coordinator)
        return;
    switch (action) {
    case Action::cut:
        m_coordinator->cut(Sender::keyboard);
        break;
    case Action::copy:
        m_coordinator->copy(Sender::keyboard);
        break;
    case Action::paste:
        m_coordinator->paste();
        break;
    case Action::deleteSelection:
        m_coordinator->remove(Sender::keyboard);
        break;
    case Action::selectAll:
        selectAll();
        break;
    case Action::undo:
    case Action::redo:
        break;
    }
}

QAccessibleInterface *LayerOutlineView::makeAccessible() {
    return new AccessibleLayerOutline(this);
}

// ---- Pointer

bool LayerOutlineView::viewportEvent(QEvent *event) {
    // The point (-1, -1) lies outside the rows and so means "no row". When both leave events
    // arrive, the second finds the pointer row already invalid and hoverAt returns at once.
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
        hoverAt(QPoint(-1, -1));
    return QTreeView::viewportEvent(event);
}

void LayerOutlineView::mouseMoveEvent(QMouseEvent *event) {
    QTreeView::mouseMoveEvent(event);
    hoverAt(event->position().toPoint());
}

// Moves the hover to the row at the point and returns early while the pointer stays on the same
// row, so plain mouse movement costs no repaint and sends no signal.
void LayerOutlineView::hoverAt(const QPoint &point) {
    const QModelIndex index = indexAt(point);
    if (index == m_pointerRow)
        return;
    // The old row must be kept before m_pointerRow is overwritten: its area needs a repaint to
    // lose the hover look, and its element is compared below.
    const QModelIndex old = m_pointerRow;
    m_pointerRow = index;
    viewport()->update(visualRect(old));
    viewport()->update(visualRect(index));
    LayerOutlineModel *outline = outlineModel();
    if (m_coordinator && outline) {
        const std::optional<ElementID> element = outline->element(index);
        // The coordinator hears of a change of element, and also of any step between a row and
        // empty space, where the index is invalid.
        if (element != outline->element(old) || !old.isValid() || !index.isValid())
            m_coordinator->pointerHover(element);
    }
}

// Decides whether the ring shows from the way the focus came. For example, Tab sets the flag, a
// click clears it, and closing a popup menu keeps whatever it was before.
void LayerOutlineView::focusInEvent(QFocusEvent *event) {
    // A menu or another window giving the keys back leaves the ring as it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = FocusRing::isFromKeyboard(event->reason());
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void LayerOutlineView::focusOutEvent(QFocusEvent *event) {
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = false;
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

// Finds the row that carries the ring. It asks for the same keyboard rename target that Return
// uses, so the ring and the key agree; if there is no target, or the model has no row for it, the
// current row takes its place.
QModelIndex LayerOutlineView::focusRingRow() const {
    if (!m_keyboardFocus || !hasFocus())
        return {};
    if (m_coordinator)
        if (const std::optional<ElementID> target = m_coordinator->renameTarget(Sender::keyboard))
            if (const QModelIndex row = outlineModel()->indexOf(*target); row.isValid())
                return row;
    return currentIndex();
}

// Sorts the press in a fixed order: chevron, right button, References header, then QTreeView. The
// first three return before the base class sees the press, which is what keeps them from changing
// the selection.
void LayerOutlineView::mousePressEvent(QMouseEvent *event) {
    // A click in an outline that already has the focus brings no focusInEvent, so the ring has to
    // be put out here as well.
    if (std::exchange(m_keyboardFocus, false))
        viewport()->update();
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // The chevron of a group or the header opens and closes it without selecting it.
    if (index.isValid() && model()->hasChildren(index) && event->button() == Qt::LeftButton &&
        LayerCellDelegate::disclosureRect(visualRect(index)).contains(point)) {
        setExpanded(index, !isExpanded(index));
        event->accept();
        return;
    }
    // A right click only names the menu's target; the context menu event that follows opens the menu.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // The References header is never selected: a click on it leaves the selection alone.
    if (LayerOutlineModel *outline = outlineModel(); outline && outline->isHeader(index)) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

// Renames the row on a left double click unless the point is on a chevron slot or a button. Qt
// sends a double click in place of the second press, so a chevron passes it back to
// mousePressEvent: two quick clicks open and close the group again.
void LayerOutlineView::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    auto *delegate = qobject_cast<LayerCellDelegate *>(itemDelegateForIndex(index));
    const bool onControl = index.isValid() && (LayerCellDelegate::disclosureRect(visualRect(index)).contains(point) ||
                                               (delegate && delegate->isButtonAt(visualRect(index), index, point)));
    if (onControl || !m_coordinator || event->button() != Qt::LeftButton) {
        // A second click on a button or a chevron is another click on it.
        if (onControl && LayerCellDelegate::disclosureRect(visualRect(index)).contains(point))
            mousePressEvent(event);
        else
            QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // The clicked row must be set first, since rename is told only that the request came from a
    // click, not from which row.
    m_coordinator->setClickedRow(index);
    m_coordinator->rename(Sender::click);
    event->accept();
}

void LayerOutlineView::contextMenuEvent(QContextMenuEvent *event) {
    if (!m_coordinator)
        return;
    // The row is stored before the menu is shown, and may be invalid when the click is below the
    // rows. popup returns at once, so the row has to outlast this handler.
    m_coordinator->setClickedRow(indexAt(event->pos()));
    m_coordinator->menu()->popup(event->globalPos());
    event->accept();
}

// ---- Drawing

void LayerOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // The block and hover state come from the coordinator, but the selected flag is always taken
    // from the view's own selection model. QTreeView::drawRow is not called, so what a row shows
    // is painted here or by the delegate.
    LayerRowBackground background = m_coordinator ? m_coordinator->background(index) : LayerRowBackground();
    background.isSelected = selectionModel()->isSelected(index);
    // Spans the viewport from x = 0, not from the indented cell, so that a group and its layers
    // get backgrounds of equal width that join into one block.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    background.paint(*painter, row, palette());
    if (index == focusRingRow()) {
        // On the accent of a selected row, the ring takes the selected text's colour.
        const QColor ring =
            background.isSelected ? palette().color(QPalette::HighlightedText) : Theme::accent(palette());
        FocusRing::draw(*painter, QRectF(row).adjusted(LayerRowBackground::inset, 0, -LayerRowBackground::inset, 0), 6,
                        ring);
    }

    const QRect item = visualRect(index);
    if (model()->hasChildren(index)) {
        // A small chevron: down when open, forward when closed.
        const QRectF slot = LayerCellDelegate::disclosureRect(item);
        const QPointF c = slot.center();
        // Half the chevron's long side. Open, it runs from (-3, -1.5) through (0, 1.5) to (3,
        // -1.5) around the slot's centre; closed, the same shape is turned to point right.
        const double s = 3;
        QPainterPath chevron;
        if (isExpanded(index)) {
            chevron.moveTo(c.x() - s, c.y() - s / 2);
            chevron.lineTo(c.x(), c.y() + s / 2);
            chevron.lineTo(c.x() + s, c.y() - s / 2);
        } else {
            chevron.moveTo(c.x() - s / 2, c.y() - s);
            chevron.lineTo(c.x() + s / 2, c.y());
            chevron.lineTo(c.x() - s / 2, c.y() + s);
        }
        QColor color =
            background.isSelected ? palette().color(QPalette::HighlightedText) : Theme::secondaryText(palette());
        // The delegate paints next with the same painter, so the pen and the antialiasing must not
        // leak out.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(chevron);
        painter->restore();
    }

    QStyleOptionViewItem cell = option;
    cell.rect = item;
    cell.state.setFlag(QStyle::State_Selected, background.isSelected);
    // Hover and editing come from the view's own persistent indexes, so the delegate sees the same
    // state that hoverAt and edit maintain.
    cell.state.setFlag(QStyle::State_MouseOver, index == m_pointerRow);
    cell.state.setFlag(QStyle::State_Editing, index == m_editing);
    itemDelegateForIndex(index)->paint(painter, cell, index);
}

// The mark goes on after the rows, or their backgrounds would cover it.
void LayerOutlineView::paintEvent(QPaintEvent *event) {
    QTreeView::paintEvent(event);
    const QRect line = dropMarkLine();
    if (line.isNull())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Theme::accent(palette());
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    // The circle takes up the first 6 pixels of the rectangle, and the line starts where it ends.
    painter.drawEllipse(QPointF(line.left() + 3, line.center().y() + 0.5), 3, 3);
    painter.drawLine(QPointF(line.left() + 6, line.center().y() + 0.5), QPointF(line.right(), line.center().y() + 0.5));
}

// Turns the drop mark into a rectangle 2 pixels high in viewport coordinates, or a null one when
// there is nothing to draw. With three children, index 1 gives the top edge of the second child,
// while index 3 gives the bottom of the last.
QRect LayerOutlineView::dropMarkLine() const {
    LayerOutlineModel *outline = outlineModel();
    if (!m_dropMark || !outline)
        return {};
    const QModelIndex parent = m_dropMark->first;
    const int index = int(m_dropMark->second);
    const int count = outline->rowCount(parent);
    // A closed or empty receiving group shows only its drop block.
    if (parent.isValid() && (!isExpanded(parent) || count == 0))
        return {};
    int y = 0;
    if (index < count) {
        y = visualRect(outline->index(index, 0, parent)).top();
    } else if (count > 0) {
        QModelIndex last = outline->index(count - 1, 0, parent);
        // The bottom of the last row shown below it.
        while (isExpanded(last) && outline->rowCount(last) > 0)
            last = outline->index(outline->rowCount(last) - 1, 0, last);
        y = visualRect(last).bottom() + 1;
    }
    const int depth = parent.isValid() ? 1 : 0;
    // The line proper starts after the chevron slot, one indentation further in for a drop inside
    // a group. The circle hangs 6 pixels to the left of that, and the width adds those 6 back so
    // the right end stays at the trailing inset.
    const int left = depth * indentation() + LayerCellDelegate::disclosureLeft + LayerCellDelegate::disclosureWidth;
    return QRect(left - 6, y - 1, viewport()->width() - LayerCellDelegate::trailingInset - left + 6, 2);
}

// ---- Dragging rows

void LayerOutlineView::startDrag(Qt::DropActions) {
    LayerOutlineModel *outline = outlineModel();
    if (!outline || !m_coordinator)
        return;
    QModelIndexList rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        if (outline->flags(index) & Qt::ItemIsDragEnabled)
            rows.append(index);
    // selectedRows follows the order of selection, so the rows are sorted from top to bottom
    // before the elements and the mime data are built from them.
    std::sort(rows.begin(), rows.end(),
              [this](const QModelIndex &a, const QModelIndex &b) { return visualRect(a).top() < visualRect(b).top(); });
    if (rows.isEmpty())
        return;
    QList<ElementID> elements;
    // The element is taken without a check, so a row the model flags as draggable must have one.
    for (const QModelIndex &index : std::as_const(rows))
        elements.append(*outline->element(index));
    auto *drag = new QDrag(this);
    drag->setMimeData(outline->mimeData(rows));
    const QRect first = visualRect(rows.front());
    // The picture shows the topmost dragged row only, however many are being moved.
    drag->setPixmap(viewport()->grab(QRect(0, first.top(), viewport()->width(), first.height())));
    // exec blocks until the drag is over, and the drag and drop handlers below run inside it.
    // beginDrag must therefore come before it and endDrag after it, whether the drag ended in a
    // drop or was cancelled.
    m_coordinator->beginDrag(elements);
    drag->exec(Qt::MoveAction);
    m_coordinator->endDrag();
    clearDropMark();
}

// Splits a row into a top quarter (before it), a bottom quarter (after it) and a middle (onto it).
// A row 28 high starting at y = 100 has an edge of 7: 100 to 106 is before, 107 to 120 is onto,
// 121 to 127 is after. This is a raw proposal; validateDrop decides what becomes of it.
LayerOutlineView::Proposal LayerOutlineView::proposalAt(const QPoint &point) const {
    Proposal proposal;
    LayerOutlineModel *outline = outlineModel();
    if (!outline)
        return proposal;
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        // Below the last row: the end of the top level.
        proposal.childIndex = outline->rowCount();
        return proposal;
    }
    const QRect row = visualRect(index);
    const int edge = row.height() / 4;
    const QModelIndex parent = index.parent();
    if (point.y() < row.top() + edge) {
        proposal.parent = outline->element(parent);
        proposal.childIndex = index.row();
        proposal.onHeader = outline->isHeader(parent);
    } else if (point.y() > row.bottom() - edge) {
        // Just below an open group's row comes its first child, so the gap there is index 0 inside
        // the group, not the place after the group.
        if (isExpanded(index) && outline->rowCount(index) > 0) {
            proposal.parent = outline->element(index);
            proposal.childIndex = 0;
            proposal.onHeader = outline->isHeader(index);
        } else {
            proposal.parent = outline->element(parent);
            proposal.childIndex = index.row() + 1;
            proposal.onHeader = outline->isHeader(parent);
        }
    } else {
        proposal.parent = outline->element(index);
        proposal.childIndex = -1;
        proposal.onHeader = outline->isHeader(index);
        // Set for layers only. In the example above the centre is 113, so 114 to 120 counts as the
        // lower half.
        proposal.lowerHalf = proposal.parent && proposal.parent->layerID() && point.y() > row.center().y();
    }
    return proposal;
}

void LayerOutlineView::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(LayerOutlineModel::rowMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Asks the coordinator about the proposed position on each move and stores its answer, which may
// differ from the proposal, as the mark that dropEvent will use.
void LayerOutlineView::dragMoveEvent(QDragMoveEvent *event) {
    LayerOutlineModel *outline = outlineModel();
    const QPoint point = event->position().toPoint();
    if (!m_coordinator || !outline) {
        event->ignore();
        return;
    }
    // The base dragMoveEvent is not called, so scrolling near the top and bottom edges has to be
    // started here.
    if (point.y() < autoScrollMargin() || point.y() > viewport()->height() - autoScrollMargin())
        startAutoScroll();
    const Proposal proposal = proposalAt(point);
    const std::optional<LayerDrop> drop =
        m_coordinator->validateDrop(proposal.parent, proposal.childIndex, proposal.lowerHalf, proposal.onHeader);
    if (!drop) {
        clearDropMark();
        event->ignore();
        return;
    }
    // The parent is kept as a persistent index, so it still names the same group if rows shift
    // during the drag.
    m_dropMark = std::pair(QPersistentModelIndex(drop->parent ? outline->indexOf(*drop->parent) : QModelIndex()),
                           drop->childIndex);
    viewport()->update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void LayerOutlineView::dragLeaveEvent(QDragLeaveEvent *event) {
    clearDropMark();
    if (m_coordinator)
        m_coordinator->setDropTarget(std::nullopt);
    event->accept();
}

// Drops at the stored mark and does not look at the event's position, so the rows land where the
// mark was shown. The mark is taken out first, which clears it on every path; without one, the
// drop is refused.
void LayerOutlineView::dropEvent(QDropEvent *event) {
    LayerOutlineModel *outline = outlineModel();
    const auto mark = std::exchange(m_dropMark, std::nullopt);
    viewport()->update();
    if (!m_coordinator || !outline || !mark) {
        event->ignore();
        return;
    }
    if (m_coordinator->acceptDrop(outline->element(mark->first), mark->second)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Repaints only if a mark was showing, so repeated calls cost nothing.
void LayerOutlineView::clearDropMark() {
    if (!m_dropMark)
        return;
    m_dropMark.reset();
    viewport()->update();
}

// ---- Renaming

bool LayerOutlineView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    const bool handled = QTreeView::edit(index, trigger, event);
    if (handled && state() == EditingState)
        m_editing = index;
    return handled;
}

void LayerOutlineView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    // Cleared before the base class closes the editor, so that later painting shows the row's
    // normal cell again.
    m_editing = QPersistentModelIndex();
    // Tab ends the rename; it never opens the next row's.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    QTreeView::closeEditor(editor, hint);
}

} // namespace vorla
