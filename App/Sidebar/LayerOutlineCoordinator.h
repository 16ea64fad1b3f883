#pragma once

#include "App/Shell/AlignShortcut.h"
#include "App/Sidebar/LayerActions.h"
#include "App/Sidebar/LayerDrop.h"
#include "App/Sidebar/LayerRowBackground.h"
#include "App/Sidebar/LayerTree.h"
#include "Editor/EditorDocument.h"
#include "Editor/Selection.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace vorla {

class LayerOutlineModel;
class LayerOutlineView;

// The layer list's decisions, apart from its widgets: it pushes the window's tree and selection into the
// outline (never writing that selection back), turns the rows the user selects into the window's selection,
// shares the hovered element with the canvas without echoing it, remembers collapsed groups, picks the targets
// of menu items and keys, enables the context menu, resolves drops and hands every command to LayerActions.
class LayerOutlineCoordinator : public QObject {
    Q_OBJECT
public:
    // Who asks for targets: the keyboard or the window's Edit menu act on the selection; a click (double-click)
    // and the context menu act on the row clicked.
    enum class Sender { keyboard, click, menu };

    LayerOutlineCoordinator(LayerOutlineView *outline, LayerOutlineModel *model, QObject *parent = nullptr);

    void setActions(const LayerActions &actions) { m_actions = actions; }
    const LayerActions &actions() const { return m_actions; }
    void setDocument(const EditorDocument &document) { m_document = document; }
    const std::optional<EditorDocument> &document() const { return m_document; }
    // The widget that takes the keyboard focus and the Tab and arrow keys: the canvas.
    void setCanvas(QWidget *canvas) { m_canvas = canvas; }
    QWidget *canvas() const { return m_canvas; }

    // The one way in for the outline's rows and selection from outside.
    void show(const LayerTree &tree, const Selection &selection);
    const Selection &selection() const { return m_selection; }
    bool isSyncing() const { return m_isSyncing; }

    // Hover from the canvas: marks the row, never sent back.
    void showHover(const std::optional<ElementID> &element);
    // Hover from the outline's pointer: marks the row and tells the canvas.
    void pointerHover(const std::optional<ElementID> &element);
    const std::optional<ElementID> &hovered() const { return m_hovered; }

    // What a row draws behind itself, its selection state aside.
    LayerRowBackground background(const QModelIndex &index) const;
    // A row's place in a block whose first row passes `starts`.
    LayerRowBackground::Block block(const QModelIndex &index, const std::function<bool(const QModelIndex &)> &starts) const;

    // The row a click or the context menu was about; the rows it names are that row's.
    void setClickedRow(const QModelIndex &index) { m_clicked = index; }
    QList<ElementID> targets(Sender sender) const;
    std::optional<ElementID> renameTarget(Sender sender) const;

    // The actions of menu items, keys and the Edit menu.
    void rename(Sender sender);
    void toggleVisibility(Sender sender);
    void group(Sender sender);
    void arrange(Sender sender, Arrangement arrangement);
    void align(Sender sender, Align align);
    void distribute(Sender sender, Distribute distribute);
    void remove(Sender sender);
    void copy(Sender sender);
    void cut(Sender sender);
    void paste();
    void perform(const AlignShortcut &shortcut);
    // A row's eye (Alt-click solos) and lock.
    void eyeClicked(const ElementID &element, bool alt);
    void lockClicked(const ElementID &element);
    // The name field ended in any way but cancelling: hands the typed text on as it is.
    void renameFinished(const ElementID &element, const QString &text);

    // The context menu, made once; updateMenu() enables its items for the clicked row or the selection.
    QMenu *menu() const { return m_menu; }
    void updateMenu();

    // Drags from this outline only: the dragged elements from the start to the end of the drag.
    void beginDrag(const QList<ElementID> &elements) { m_dragged = elements; }
    void endDrag();
    const std::optional<QList<ElementID>> &dragged() const { return m_dragged; }
    // A proposed position (`onHeader`: the proposed row is the References header); the resolved drop, or none
    // to refuse. Sets the highlighted drop target.
    std::optional<LayerDrop> validateDrop(const std::optional<ElementID> &parent, qsizetype childIndex,
                                          bool lowerHalf, bool onHeader);
    // Performs the drop at a position validateDrop() resolved; false when refused.
    bool acceptDrop(const std::optional<ElementID> &parent, qsizetype childIndex);
    void setDropTarget(const std::optional<ElementID> &target);
    const std::optional<ElementID> &dropTarget() const { return m_dropTarget; }

    // Whether the user left the group (none: the References section) collapsed.
    bool isCollapsed(const std::optional<ElementID> &element) const;

signals:
    // The rows the user selected, as the window's new selection.
    void selectionChosen(const vorla::Selection &selection);
    // The element under the outline's pointer, for the canvas.
    void hoverChanged(const std::optional<vorla::ElementID> &element);

private:
    void buildMenu();
    void selectionDidChange();
    void didCollapse(const QModelIndex &index, bool collapsed);
    void expandNew(bool reset, const QList<GroupID> &newGroups, bool referencesAppeared);
    void pushSelection(const Selection &selection);
    bool isShown(const QModelIndex &index) const;
    void updateBlocks() const;
    template <class... Args, class... Given>
    void act(const std::function<void(Args...)> &action, Given &&...given) const {
        if (action)
            action(std::forward<Given>(given)...);
    }

    QPointer<LayerOutlineView> m_outline;
    LayerOutlineModel *m_model;
    LayerActions m_actions;
    std::optional<EditorDocument> m_document;
    QPointer<QWidget> m_canvas;
    std::optional<ElementID> m_hovered;
    QSet<ElementID> m_collapsed;
    bool m_referencesCollapsed = false;
    bool m_isSyncing = false;
    std::optional<ElementID> m_dropTarget;
    std::optional<QList<ElementID>> m_dragged;
    Selection m_selection;
    QPersistentModelIndex m_clicked;

    QMenu *m_menu = nullptr;
    QAction *m_groupItem = nullptr;
    QList<std::pair<QAction *, Arrangement>> m_arrangeItems;
};

} // namespace vorla
