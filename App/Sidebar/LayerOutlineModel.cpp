/*
 * Mirrors a LayerTree as linked nodes and tells attached Qt views how the rows differ from one
 * tree to the next. The change happens in show(): it stores the new tree, gives its elements
 * nodes, relinks them either row by row or as a whole, and then frees the nodes whose elements are
 * gone. That order matters, because relinking reads the stored tree and expects its nodes to
 * exist, and views may hold node pointers until the signals have been sent. The query methods
 * follow the node links, with an invalid index standing for the root.
 */
#include "App/Sidebar/LayerOutlineModel.h"

#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorla {

namespace {

// An ordered difference of two lists: the offsets removed from the old list and those inserted into the new
// one, keeping a longest common subsequence in place. Common ends are trimmed first, so the usual edit (one
// row in or out, a move inside a short list) costs a linear pass.
struct Difference {
    // Both lists are in ascending order, which applyDifference() relies on when it walks the
    // removals backwards and the insertions forwards.
    QList<qsizetype> removals;
    QList<qsizetype> insertions;
};

// For example, [a, b, c, d] becoming [a, c, b, d] trims a and d and compares [b, c] with [c, b].
// The result is removal 1 and insertion 2: taking out row 1 leaves [a, c, d], and putting b at row
// 2 gives the new list.
template <class T> Difference differenceOf(const QList<T> &old, const QList<T> &now) {
    qsizetype prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix])
        ++prefix;
    // The suffix may use just what the prefix left over, or an element would be counted at both
    // ends. With [a] and [a, a] the prefix is 1 and the suffix stays 0, so n is 0, m is 1 and the
    // result is insertion 1.
    qsizetype suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const qsizetype n = old.size() - prefix - suffix, m = now.size() - prefix - suffix;
    // lengths[i][j]: the longest common subsequence of old's middle from i and now's middle from j.
    std::vector<std::vector<int>> lengths(n + 1, std::vector<int>(m + 1, 0));
    // Filled from the end, since a cell needs its neighbours at i + 1 and j + 1. The extra row and
    // column of zeros stand for an exhausted list and spare the bounds checks. Time and memory
    // grow with n * m, the sizes left after trimming.
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lengths[i][j] = old[prefix + i] == now[prefix + j] ? lengths[i + 1][j + 1] + 1
                                                               : std::max(lengths[i + 1][j], lengths[i][j + 1]);
    Difference difference;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        // An equal pair is kept in place. Otherwise the walk drops the side that leaves the longer
        // common subsequence, and on a tie the removal comes first. Adding the prefix turns middle
        // offsets back into offsets of the full lists.
        if (i < n && j < m && old[prefix + i] == now[prefix + j]) {
            ++i;
            ++j;
        } else if (j >= m || (i < n && lengths[i + 1][j] >= lengths[i][j + 1])) {
            difference.removals.append(prefix + i++);
        } else {
            difference.insertions.append(prefix + j++);
        }
    }
    return difference;
}

// Group IDs, then the absent ID standing for the References header when there are references.
QList<std::optional<ElementID>> topLevelOf(const LayerTree &tree) {
    QList<std::optional<ElementID>> top;
    top.reserve(tree.groups.size() + 1);
    for (const LayerTree::Group &group : tree.groups)
        top.append(group.row.id);
    if (!tree.references.isEmpty())
        top.append(std::nullopt);
    return top;
}

QList<ElementID> idsOf(const QList<LayerTree::Row> &rows) {
    QList<ElementID> ids;
    ids.reserve(rows.size());
    for (const LayerTree::Row &row : rows)
        ids.append(row.id);
    return ids;
}

bool sameIDs(const QList<LayerTree::Row> &a, const QList<LayerTree::Row> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const LayerTree::Row &x, const LayerTree::Row &y) { return x.id == y.id; });
}

// Compares IDs, their order and their parents, not the rest of a row, so a renamed layer leaves
// the structure the same. Lists of different length compare unequal, which lets show() walk the
// old and the new tree with the same offsets.
bool sameStructure(const LayerTree &a, const LayerTree &b) {
    return std::equal(a.groups.begin(), a.groups.end(), b.groups.begin(), b.groups.end(),
                      [](const LayerTree::Group &x, const LayerTree::Group &y) {
                          return x.row.id == y.row.id && sameIDs(x.layers, y.layers);
                      }) &&
           sameIDs(a.references, b.references);
}

} // namespace

LayerOutlineModel::LayerOutlineModel(QObject *parent) : QAbstractItemModel(parent) {}

LayerOutlineModel::~LayerOutlineModel() = default;

LayerOutlineModel::Change LayerOutlineModel::show(const LayerTree &tree) {
    Change change;
    if (tree == m_tree)
        return change;
    // The new tree is stored before any node is relinked, because groupNodes(), layerNodes() and
    // referenceNodes() read m_tree. The previous tree lives on in a local copy for the comparison.
    const LayerTree old = std::exchange(m_tree, tree);

    // The usual update keeps every element where it was: only the rows that differ are taken and refreshed.
    QList<Node *> changed;
    // Here nodeFor() finds the node the element already has and overwrites its row.
    auto refresh = [&](const LayerTree::Row &was, const LayerTree::Row &row) {
        if (was != row) {
            Node *node = nodeFor(row);
            changed.append(node);
        }
    };
    if (sameStructure(old, m_tree)) {
        for (qsizetype group = 0; group < m_tree.groups.size(); ++group) {
            const LayerTree::Group &was = old.groups[group], &now = m_tree.groups[group];
            if (was == now)
                continue;
            refresh(was.row, now.row);
            for (qsizetype layer = 0; layer < now.layers.size(); ++layer)
                refresh(was.layers[layer], now.layers[layer]);
        }
        for (qsizetype reference = 0; reference < m_tree.references.size(); ++reference)
            refresh(old.references[reference], m_tree.references[reference]);
        // Sent once the nodes carry their new rows, so a slot that reads other rows in response
        // sees the new tree throughout.
        for (Node *node : std::as_const(changed))
            emit dataChanged(indexOf(node), indexOf(node));
        return change;
    }

    // Every element of the new tree gets its node first, carrying its new row; rows that changed are refreshed
    // once the structure is in place.
    QSet<ElementID> present;
    // The old row must be compared before nodeFor() overwrites it. A node made here is not put in
    // changed, since its insertion or the reset announces it. A node has a single parent, so an ID
    // may appear in a tree only once.
    auto take = [&](const LayerTree::Row &row) {
        present.insert(row.id);
        Node *node = existingNode(row.id);
        if (node && node->row != row)
            changed.append(node);
        nodeFor(row);
    };
    for (const LayerTree::Group &group : m_tree.groups) {
        take(group.row);
        for (const LayerTree::Row &layer : group.layers)
            take(layer);
    }
    for (const LayerTree::Row &reference : m_tree.references)
        take(reference);

    QSet<ElementID> oldGroups;
    for (const LayerTree::Group &group : old.groups)
        oldGroups.insert(group.row.id);
    // Dereferencing groupID() requires that the ID of a group's own row is a group ID.
    for (const LayerTree::Group &group : m_tree.groups)
        if (!oldGroups.contains(group.row.id))
            change.newGroups.append(*group.row.id.groupID());
    change.referencesAppeared = old.references.isEmpty() && !m_tree.references.isEmpty();

    // A group or the header that moved is a reset: moved rows are never shown as removed and inserted.
    const QList<std::optional<ElementID>> newTop = topLevelOf(m_tree);
    const Difference top = differenceOf(topLevelOf(old), newTop);
    // An inserted ID that the old tree also had must have moved. With groups [A, B] becoming [B,
    // A], the difference removes offset 0 and inserts A at offset 1; A is in oldGroups, so the
    // model resets. A group that is new does not cause a reset.
    change.reset = std::any_of(top.insertions.begin(), top.insertions.end(), [&](qsizetype offset) {
        const std::optional<ElementID> &id = newTop[offset];
        return id ? oldGroups.contains(*id) : !old.references.isEmpty();
    });
    if (change.reset)
        rebuild();
    else
        applyDifference(old);

    // Nodes are freed only after the removals or the reset have been signalled, because until then
    // the indexes held by views can still point to them. The nodes in changed all belong to the
    // new tree, so they survive this loop.
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        if (present.contains(it->first))
            ++it;
        else
            it = m_nodes.erase(it);
    }
    // A reset already makes views read their rows again, so refreshing single rows is needed only
    // after an incremental change.
    if (!change.reset) {
        for (Node *node : std::as_const(changed)) {
            const QModelIndex index = indexOf(node);
            if (index.isValid())
                emit dataChanged(index, index);
        }
    }
    return change;
}

// Brings the node links from the old tree to m_tree, one signalled row at a time. Requires that no
// top-level row moved and that the new tree's elements have their nodes. If layer x moves from
// group A [x, y] to the end of group B [z], row 0 of A is removed and row 1 of B is inserted, with
// the same node.
void LayerOutlineModel::applyDifference(const LayerTree &old) {
    struct Step {
        Difference difference;
        Node *parent;
        // The parent's children as the new tree has them.
        QList<Node *> children;
    };
    // The steps are worked out from the two trees before a link is touched, so later signals
    // cannot affect them.
    QList<Step> steps;
    QList<Node *> top = groupNodes();
    if (!m_tree.references.isEmpty())
        top.append(&m_header);
    steps.append({differenceOf(topLevelOf(old), topLevelOf(m_tree)), &m_root, top});
    QHash<ElementID, QList<ElementID>> oldLayers;
    for (const LayerTree::Group &group : old.groups)
        oldLayers.insert(group.row.id, idsOf(group.layers));
    // Groups present in both trees get a step of their own. A new group brings its layers along
    // when it is inserted, and a vanished group takes its layers with it.
    for (const LayerTree::Group &group : m_tree.groups) {
        const auto found = oldLayers.constFind(group.row.id);
        if (found != oldLayers.constEnd())
            steps.append({differenceOf(*found, idsOf(group.layers)), existingNode(group.row.id), layerNodes(group)});
    }
    // The header follows the same rule: its rows are compared one by one only if it was there
    // before and still is.
    if (!old.references.isEmpty() && !m_tree.references.isEmpty())
        steps.append({differenceOf(idsOf(old.references), idsOf(m_tree.references)), &m_header, referenceNodes()});

    // Each signal describes the rows as they are at that moment: first every removal, highest offset first,
    // then every insertion, lowest first. A layer that changed groups leaves one parent and joins the other.
    for (const Step &step : std::as_const(steps)) {
        // Going from the highest offset down keeps the remaining offsets valid: with removals 1
        // and 3, taking row 3 first leaves row 1 where it was.
        for (auto it = step.difference.removals.crbegin(); it != step.difference.removals.crend(); ++it) {
            beginRemoveRows(indexOf(step.parent), int(*it), int(*it));
            // Clearing the parent detaches the node, so indexOf() gives an invalid index for it
            // until it is inserted again.
            step.parent->children.takeAt(*it)->parent = nullptr;
            endRemoveRows();
        }
    }
    // Insertions have to wait for the removals under every parent. Otherwise a layer changing
    // groups would sit in two child lists, and its late removal would clear the parent it had just
    // been given.
    for (const Step &step : std::as_const(steps)) {
        // In ascending order the rows before an offset are already in their final places, so an
        // offset in the new list is also the right row at the moment of insertion.
        for (qsizetype offset : step.difference.insertions) {
            Node *node = step.children[offset];
            if (step.parent == &m_root) {
                const auto group =
                    std::find_if(m_tree.groups.cbegin(), m_tree.groups.cend(),
                                 [&](const LayerTree::Group &g) { return node->row && g.row.id == node->row->id; });
                // A top-level node gets its children before it is inserted, so they need no
                // signals of their own. The header has no row, matches no group and therefore
                // receives the reference nodes.
                node->children = group != m_tree.groups.cend() ? layerNodes(*group) : referenceNodes();
                for (Node *child : std::as_const(node->children))
                    child->parent = node;
            }
            // For the root, indexOf() returns an invalid index, which is how Qt names the top
            // level. First and last are inclusive, so passing the same offset twice means one row.
            beginInsertRows(indexOf(step.parent), int(offset), int(offset));
            step.parent->children.insert(offset, node);
            node->parent = step.parent;
            endInsertRows();
        }
    }
}

// Relinks the whole tree from m_tree inside a reset. The nodes themselves are reused, so an
// element that stays keeps its internal pointer even though views drop their indexes.
void LayerOutlineModel::rebuild() {
    beginResetModel();
    m_root.children = groupNodes();
    for (qsizetype index = 0; index < m_tree.groups.size(); ++index) {
        Node *group = m_root.children[index];
        group->parent = &m_root;
        group->children = layerNodes(m_tree.groups[index]);
        for (Node *layer : std::as_const(group->children))
            layer->parent = group;
    }
    m_header.children = referenceNodes();
    for (Node *reference : std::as_const(m_header.children))
        reference->parent = &m_header;
    // Without references the header stays detached, which is what makes headerIndex() invalid.
    m_header.parent = nullptr;
    if (!m_tree.references.isEmpty()) {
        m_root.children.append(&m_header);
        m_header.parent = &m_root;
    }
    endResetModel();
}

// This and the next two methods look nodes up without making them. show() must have called
// nodeFor() for the stored tree's rows first, or the lists would contain null pointers.
QList<LayerOutlineModel::Node *> LayerOutlineModel::groupNodes() const {
    QList<Node *> nodes;
    nodes.reserve(m_tree.groups.size());
    for (const LayerTree::Group &group : m_tree.groups)
        nodes.append(existingNode(group.row.id));
    return nodes;
}

QList<LayerOutlineModel::Node *> LayerOutlineModel::layerNodes(const LayerTree::Group &group) const {
    QList<Node *> nodes;
    nodes.reserve(group.layers.size());
    for (const LayerTree::Row &layer : group.layers)
        nodes.append(existingNode(layer.id));
    return nodes;
}

QList<LayerOutlineModel::Node *> LayerOutlineModel::referenceNodes() const {
    QList<Node *> nodes;
    nodes.reserve(m_tree.references.size());
    for (const LayerTree::Row &reference : m_tree.references)
        nodes.append(existingNode(reference.id));
    return nodes;
}

// The map owns the nodes through unique_ptr, so their addresses hold while the map grows and can
// serve as internal pointers of indexes. An existing node keeps its links; just its row is
// replaced.
LayerOutlineModel::Node *LayerOutlineModel::nodeFor(const LayerTree::Row &row) {
    std::unique_ptr<Node> &node = m_nodes[row.id];
    if (!node)
        node = std::make_unique<Node>();
    node->row = row;
    return node.get();
}

LayerOutlineModel::Node *LayerOutlineModel::existingNode(const ElementID &element) const {
    const auto found = m_nodes.find(element);
    return found == m_nodes.end() ? nullptr : found->second.get();
}

// The cast lets const queries share one lookup with the code that relinks nodes. A valid index
// must come from this model, since its internal pointer is taken to be a Node.
LayerOutlineModel::Node *LayerOutlineModel::nodeOf(const QModelIndex &index) const {
    if (!index.isValid())
        return const_cast<Node *>(&m_root);
    return static_cast<Node *>(index.internalPointer());
}

// Nodes do not store their row number, so it is searched for among the siblings, at a cost that
// grows with their count. Null, the root and detached nodes give an invalid index.
QModelIndex LayerOutlineModel::indexOf(Node *node) const {
    if (!node || node == &m_root || !node->parent)
        return {};
    const qsizetype row = node->parent->children.indexOf(node);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, node);
}

std::optional<ElementID> LayerOutlineModel::element(const QModelIndex &index) const {
    if (const LayerTree::Row *found = row(index))
        return found->id;
    return std::nullopt;
}

// The pointer leads into the node, so it must not be kept across a call to show(), which may
// overwrite the row or free the node.
const LayerTree::Row *LayerOutlineModel::row(const QModelIndex &index) const {
    if (!index.isValid())
        return nullptr;
    const Node *node = nodeOf(index);
    return node->row ? &*node->row : nullptr;
}

bool LayerOutlineModel::isHeader(const QModelIndex &index) const {
    return index.isValid() && nodeOf(index) == &m_header;
}

QModelIndex LayerOutlineModel::indexOf(const ElementID &element) const {
    return indexOf(existingNode(element));
}

QModelIndex LayerOutlineModel::headerIndex() const {
    return indexOf(const_cast<Node *>(&m_header));
}

// An invalid parent has column -1 and so passes the column check, leading to the top-level rows.
QModelIndex LayerOutlineModel::index(int row, int column, const QModelIndex &parent) const {
    if (column != 0 || row < 0 || parent.column() > 0)
        return {};
    const Node *node = nodeOf(parent);
    if (row >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[row]);
}

QModelIndex LayerOutlineModel::parent(const QModelIndex &child) const {
    if (!child.isValid())
        return {};
    Node *parent = nodeOf(child)->parent;
    return parent == &m_root ? QModelIndex() : indexOf(parent);
}

int LayerOutlineModel::rowCount(const QModelIndex &parent) const {
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int LayerOutlineModel::columnCount(const QModelIndex &) const {
    return 1;
}

bool LayerOutlineModel::hasChildren(const QModelIndex &parent) const {
    if (!parent.isValid())
        return !m_root.children.isEmpty();
    // A group can be opened even while empty, as the header can.
    const Node *node = nodeOf(parent);
    return node == &m_header || (node->row && node->row->id.groupID()) || !node->children.isEmpty();
}

// Display and edit roles give the same text, so a name editor starts with the name shown in the
// row. The header is handled first because it has no row to take a name from.
QVariant LayerOutlineModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (isHeader(index))
        return QStringLiteral("References");
    if (const LayerTree::Row *found = row(index))
        return found->name;
    return {};
}

// The header is enabled but cannot be selected, edited or dragged. References can be selected and
// renamed but neither dragged nor dropped on, unlike groups and layers. Groups lose
// ItemNeverHasChildren, in line with hasChildren(), which reports them as expandable even when
// empty.
Qt::ItemFlags LayerOutlineModel::flags(const QModelIndex &index) const {
    const LayerTree::Row *found = row(index);
    if (!found)
        return index.isValid() ? Qt::ItemIsEnabled : Qt::ItemFlags();
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
    if (found->id.groupID())
        flags = (flags & ~Qt::ItemNeverHasChildren) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    else if (found->id.layerID())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QStringList LayerOutlineModel::mimeTypes() const {
    return {QString::fromLatin1(rowMimeType)};
}

// The data marks the drag as a row drag without naming the rows; LayerOutlineCoordinator keeps the
// dragged elements meanwhile. Qt's item views start no drag when this returns null, and otherwise
// the caller takes ownership.
QMimeData *LayerOutlineModel::mimeData(const QModelIndexList &indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(rowMimeType), QByteArray());
    return data;
}

Qt::DropActions LayerOutlineModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions LayerOutlineModel::supportedDropActions() const {
    return Qt::MoveAction;
}

} // namespace vorla
