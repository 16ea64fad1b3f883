#pragma once

#include "App/Sidebar/LayerTree.h"

#include <QAbstractItemModel>

#include <memory>
#include <optional>
#include <unordered_map>

namespace vorla {

// The layer list's rows for a QTreeView: each group with its layers, then a "References" header holding the
// reference rows. Each element keeps one node, and so one stable internal pointer, for as long as it stays in
// the tree. show() changes the rows only where a new tree differs: nothing for an equal tree, single-row
// removals and insertions when elements came, went or moved between parents, a reset when a group or the
// header moved, and dataChanged for the rows that stayed.
class LayerOutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The private type of row drags; a drag carries it with no data.
    static constexpr const char *rowMimeType = "application/x-com.drumwettle.vorla.layer-row";

    // What show() did, so the view can expand what is new.
    struct Change {
        bool reset = false;
        // Groups that were not in the previous tree, in row order.
        QList<GroupID> newGroups;
        // The header appeared although the previous tree had no references.
        bool referencesAppeared = false;
    };

    explicit LayerOutlineModel(QObject *parent = nullptr);
    ~LayerOutlineModel() override;

    Change show(const LayerTree &tree);
    const LayerTree &tree() const { return m_tree; }

    // The element of a group, layer or reference row; none for the header and the root.
    std::optional<ElementID> element(const QModelIndex &index) const;
    const LayerTree::Row *row(const QModelIndex &index) const;
    bool isHeader(const QModelIndex &index) const;
    // The row of the element, or an invalid index when it is not in the tree.
    QModelIndex indexOf(const ElementID &element) const;
    // Invalid while there are no references.
    QModelIndex headerIndex() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct Node {
        // None for the root and the header.
        std::optional<LayerTree::Row> row;
        Node *parent = nullptr;
        QList<Node *> children;
    };

    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node) const;
    // The element's node, made when it has none, carrying the row.
    Node *nodeFor(const LayerTree::Row &row);
    Node *existingNode(const ElementID &element) const;
    void applyDifference(const LayerTree &old);
    void rebuild();
    // The children lists of the stored tree, as the nodes should hold them.
    QList<Node *> groupNodes() const;
    QList<Node *> layerNodes(const LayerTree::Group &group) const;
    QList<Node *> referenceNodes() const;

    LayerTree m_tree;
    Node m_root;
    Node m_header;
    std::unordered_map<ElementID, std::unique_ptr<Node>> m_nodes;
};

} // namespace vorla
