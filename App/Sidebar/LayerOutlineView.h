#pragma once

#include "App/Shell/AccessibleSource.h"
#include "App/Shell/EditTarget.h"
#include "Editor/ElementID.h"

#include <QPersistentModelIndex>
#include <QTreeView>

#include <optional>

namespace vorla {

class LayerOutlineCoordinator;
class LayerOutlineModel;

// The outline of the layer list: rows 28 points high, 12 points of indentation, the row backgrounds, its own
// drop mark, the pointer hover and the keys. Return and Enter rename the focus; Tab, Shift+Tab and the arrows
// hand the key to the canvas (the rows are never walked with them); Backspace and Delete delete; Escape clears
// the selection; Alt and Meta+Alt letters align and distribute. Extra modifiers change none of these. A reader
// finds every row with its eye and lock as buttons.
class LayerOutlineView : public QTreeView, public EditTarget, public AccessibleSource {
    Q_OBJECT
public:
    explicit LayerOutlineView(QWidget *parent = nullptr);

    using QTreeView::edit;

    void setCoordinator(LayerOutlineCoordinator *coordinator) { m_coordinator = coordinator; }
    LayerOutlineCoordinator *coordinator() const { return m_coordinator; }
    LayerOutlineModel *outlineModel() const;

    // Selects every group row and nothing else.
    void selectAll() override;

    // The row the keys act on (the selection's focus, else the current row), which carries the focus ring while
    // the keyboard came to the outline by key; invalid when no ring shows.
    QModelIndex focusRingRow() const;

    // Where a drag at a viewport point proposes to go: the row's element (none at the top level), the child
    // index (-1 onto that row), whether the pointer is in the lower half of a layer row, and whether the row
    // proposed is the References header.
    struct Proposal {
        std::optional<ElementID> parent;
        qsizetype childIndex = -1;
        bool lowerHalf = false;
        bool onHeader = false;
    };
    Proposal proposalAt(const QPoint &point) const;
    // The resolved drop position being shown, if any: parent row (invalid for the top level) and child index.
    std::optional<std::pair<QPersistentModelIndex, qsizetype>> dropMark() const { return m_dropMark; }

    bool canPerform(Action action) const override;
    void perform(Action action) override;

    QAccessibleInterface *makeAccessible() override;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paintEvent(QPaintEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void hoverAt(const QPoint &point);
    void clearDropMark();
    QRect dropMarkLine() const;

    LayerOutlineCoordinator *m_coordinator = nullptr;
    QPersistentModelIndex m_pointerRow;
    QPersistentModelIndex m_editing;
    std::optional<std::pair<QPersistentModelIndex, qsizetype>> m_dropMark;
    // The focus came from the keyboard and no click came since.
    bool m_keyboardFocus = false;
};

} // namespace vorla
