/*
 * Builds the commands that restack groups and layers, whether by a front, back, forward or
 * backward step or by a drop at an index. Most paths first work out the complete order wanted and
 * then derive the single moves that lead to it, since commands take one element out and insert it
 * again. A layer that changes group may also get a new position, so that it stays where it was on
 * the canvas. Moving several layers runs on a scratch document, because each command depends on
 * the result of those before it.
 */
#include "Editor/Operations/Arrangement.h"

#include "Editor/GeometryRounding.h"
#include "Editor/Operations/ScratchBatch.h"
#include "Editor/Operations/Transform.h"

#include <QSet>

#include <functional>

namespace vorla {

namespace {

// One step that takes `id` out of the order and inserts it again at `position`; replayed in order, the steps
// turn one order into another, exactly as moveGroup and moveLayer count their indexes.
template <typename ID> struct OrderMove {
    ID id;
    qsizetype position;
};

// The steps from the current order to the target order of the same identities.
template <typename ID> QList<OrderMove<ID>> moves(const QList<ID> &current, const QList<ID> &target) {
    QList<ID> working = current;
    QList<OrderMove<ID>> steps;
    for (qsizetype e = 0; e < target.size(); ++e) {
        // Everything before e already matches the target, so an element in place needs no step.
        if (e < working.size() && working[e] == target[e])
            continue;
        const qsizetype found = working.indexOf(target[e]);
        if (found < 0)
            continue;
        // The working copy follows each step, so later positions count the moves already made.
        // Going from A, B, C to B, C, A takes two steps: B to 0 gives B, A, C, then C to 1 gives
        // the target.
        working.move(found, e);
        steps.append(OrderMove<ID>{target[e], e});
    }
    return steps;
}

// The steps that restack one list for the arrangement; none when nothing is selected.
template <typename ID>
QList<OrderMove<ID>> reordered(const QList<ID> &items, const std::function<bool(const ID &)> &isSelected,
                               Arrangement arrangement) {
    QList<std::pair<ID, bool>> marked;
    marked.reserve(items.size());
    for (const ID &item : items)
        marked.append({item, isSelected(item)});
    // Without this exit, an untouched list would run through the whole restacking for nothing.
    if (std::ranges::none_of(marked, [](const auto &item) { return item.second; }))
        return {};
    QList<ID> order;
    order.reserve(items.size());
    switch (arrangement) {
    case Arrangement::front:
    case Arrangement::back: {
        const bool selectedFirst = arrangement == Arrangement::front;
        // Two passes, one for the selected items and one for the rest, keep the relative order
        // within both. Index 0 is the front.
        for (const bool pass : {selectedFirst, !selectedFirst}) {
            for (const auto &[item, selected] : marked) {
                if (selected == pass)
                    order.append(item);
            }
        }
        break;
    }
    case Arrangement::forward:
        // Walking up from the front moves a run of selected items together by one place: in a, B,
        // C with B and C selected, B passes a, then C does, giving B, C, a. A selected item
        // already at the front stays, and holds back those directly behind it.
        for (qsizetype i = 1; i < marked.size(); ++i) {
            if (marked[i].second && !marked[i - 1].second)
                marked.swapItemsAt(i, i - 1);
        }
        break;
    case Arrangement::backward:
        // The mirror image, walked from the back, so that an item is not carried more than one
        // place.
        for (qsizetype i = marked.size() - 1; i >= 1; --i) {
            if (marked[i - 1].second && !marked[i].second)
                marked.swapItemsAt(i, i - 1);
        }
        break;
    }
    // Front and back have filled the order by now; forward and backward swapped within marked, so
    // it is read from there.
    if (order.isEmpty()) {
        for (const auto &[item, selected] : marked)
            order.append(item);
    }
    return moves(items, order);
}

} // namespace

std::optional<EditorCommand> arrangeCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                            Arrangement arrangement) {
    const QSet<ElementID> selected(elements.begin(), elements.end());
    std::vector<EditorCommand> steps;
    const std::function<bool(const GroupID &)> groupSelected = [&](const GroupID &id) {
        return selected.contains(ElementID(id));
    };
    // Groups and layers can be selected together. Layer moves name their group by identity, so the
    // group moves ahead of them in the batch do not disturb them.
    for (const OrderMove<GroupID> &move : reordered(document.groupIDs(), groupSelected, arrangement))
        steps.push_back(EditorCommand::moveGroup(move.id, move.position));
    const std::function<bool(const LayerID &)> layerSelected = [&](const LayerID &id) {
        return selected.contains(ElementID(id));
    };
    for (qsizetype g = 0; g < document.groupIDs().size(); ++g) {
        for (const OrderMove<LayerID> &move : reordered(document.layerIDs()[g], layerSelected, arrangement))
            steps.push_back(EditorCommand::moveLayer(move.id, document.groupIDs()[g], move.position));
    }
    return EditorCommand::batchOrNone(std::move(steps));
}

std::optional<EditorCommand> arrangeCommand(const EditorDocument &document, const ElementID &element,
                                            Arrangement arrangement) {
    return arrangeCommand(document, QList<ElementID>{element}, arrangement);
}

std::optional<EditorCommand> moveGroupCommand(const EditorDocument &document, const GroupID &id, qsizetype before) {
    const qsizetype i = document.groupIDs().indexOf(id);
    if (i < 0 || before < 0 || before > document.groupIDs().size())
        return std::nullopt;
    // The index counts the list with the group still in it, while the command counts it after
    // removal. In A, B, C, moving A before index 2 gives target 1 and the order B, A, C. Dropping
    // a group just before or just after itself changes nothing.
    const qsizetype target = i < before ? before - 1 : before;
    if (target == i)
        return std::nullopt;
    return EditorCommand::moveGroup(id, target);
}

std::optional<EditorCommand> moveGroupsCommand(const EditorDocument &document, const QList<GroupID> &ids,
                                               qsizetype before) {
    // Used for lookup only: the moving groups are collected in document order, whatever the order
    // of ids, and duplicates or unknown ids have no effect.
    const QSet<GroupID> listed(ids.begin(), ids.end());
    if (before < 0 || before > document.groupIDs().size() ||
        std::ranges::none_of(document.groupIDs(), [&](const GroupID &id) { return listed.contains(id); }))
        return std::nullopt;
    QList<GroupID> moving, staying;
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < document.groupIDs().size(); ++i) {
        if (listed.contains(document.groupIDs()[i])) {
            moving.append(document.groupIDs()[i]);
        } else {
            // The anchor is the place among the staying groups of the first one at or after the
            // drop index. In A, B, C, D with A and C dropped before index 2, that is D, at 1 in B,
            // D, so the result is B, A, C, D.
            if (anchor < 0 && i >= before)
                anchor = staying.size();
            staying.append(document.groupIDs()[i]);
        }
    }
    // No staying group lies at or behind the drop index, so the moving ones go to the back.
    if (anchor < 0)
        anchor = staying.size();
    const QList<GroupID> desired = staying.first(anchor) + moving + staying.sliced(anchor);
    std::vector<EditorCommand> steps;
    for (const OrderMove<GroupID> &move : moves(document.groupIDs(), desired))
        steps.push_back(EditorCommand::moveGroup(move.id, move.position));
    return EditorCommand::batchOrNone(std::move(steps));
}

std::optional<EditorCommand> moveLayerCommand(const EditorDocument &document, const LayerID &id,
                                              const LayerDestination &destination) {
    const std::optional<EditorDocument::LayerIndex> at = document.index(id);
    if (!at)
        return std::nullopt;
    const IconGroup &source = document.bundle().document.groups[at->group];
    const IconLayer &layer = source.layers[at->layer];
    if (const LayerDestination::NewGroup *newGroup = destination.asNewGroup()) {
        if (newGroup->index < 0 || newGroup->index > document.groupIDs().size())
            return std::nullopt;
        const GroupID fresh = GroupID::fresh();
        // The group has to be inserted before the layer can move into it, under the identity made
        // here.
        std::vector<EditorCommand> steps{EditorCommand::insertGroup(fresh, IconGroup(), {}, newGroup->index),
                                         EditorCommand::moveLayer(id, fresh, 0)};
        // The new group has a default position, so a layer from a scaled or shifted group needs
        // its own position adjusted.
        if (std::optional<IconLayer> placed = keepingPlace(layer, source, IconGroup()))
            steps.push_back(EditorCommand::setLayer(id, std::move(*placed)));
        return EditorCommand::batch(std::move(steps));
    }
    const LayerDestination::Group &into = *destination.asGroup();
    const qsizetype target = document.groupIDs().indexOf(into.id);
    if (target < 0 || into.index < 0 || into.index > document.layerIDs()[target].size())
        return std::nullopt;
    if (target != at->group) {
        // The layer is not in the target's list yet, so the index needs no correction for its
        // removal, unlike a move within one group.
        std::vector<EditorCommand> steps{EditorCommand::moveLayer(id, into.id, into.index)};
        if (std::optional<IconLayer> placed = keepingPlace(layer, source, document.bundle().document.groups[target]))
            steps.push_back(EditorCommand::setLayer(id, std::move(*placed)));
        return EditorCommand::batch(std::move(steps));
    }
    // Within one group the removal shifts later indexes down by one, as in moveGroupCommand.
    const qsizetype position = at->layer < into.index ? into.index - 1 : into.index;
    if (position == at->layer)
        return std::nullopt;
    return EditorCommand::moveLayer(id, into.id, position);
}

std::optional<EditorCommand> moveLayersCommand(const EditorDocument &document, const QList<LayerID> &ids,
                                               const LayerDestination &destination) {
    // The layers keep their document order, by group and then by layer, and not the order in which
    // they were listed.
    const QSet<LayerID> listed(ids.begin(), ids.end());
    QList<LayerID> moving;
    for (const QList<LayerID> &layers : document.layerIDs()) {
        for (const LayerID &id : layers) {
            if (listed.contains(id))
                moving.append(id);
        }
    }
    if (moving.isEmpty())
        return std::nullopt;

    ScratchBatch batch(document);
    // A reference, so reads further down see the document as it stands after the commands added so
    // far.
    const EditorDocument &scratch = batch.document();

    GroupID target;
    QList<LayerID> desired;
    if (destination.asNewGroup()) {
        // Moving the first layer creates the group, and the others join it below. Asking for a new
        // group again for each layer would make one group per layer.
        if (!batch.add(moveLayerCommand(scratch, moving.front(), destination)))
            return std::nullopt;
        target = *scratch.groupContaining(moving.front());
        desired = moving;
    } else {
        const LayerDestination::Group &into = *destination.asGroup();
        // Taken from the original document, since the drop index counts the list as it was before
        // the move.
        const QList<LayerID> current = document.layerIDs(into.id);
        if (into.index < 0 || into.index > current.size())
            return std::nullopt;
        QList<LayerID> staying;
        qsizetype anchor = -1;
        for (qsizetype i = 0; i < current.size(); ++i) {
            if (listed.contains(current[i]))
                continue;
            if (anchor < 0 && i >= into.index)
                anchor = staying.size();
            staying.append(current[i]);
        }
        if (anchor < 0)
            anchor = staying.size();
        target = into.id;
        desired = staying.first(anchor) + moving + staying.sliced(anchor);
    }

    // Layers from other groups are first gathered at the back of the target, each through
    // moveLayerCommand so that its place on the canvas is kept. Only then do both lists hold the
    // same identities, which the reordering below relies on.
    for (const LayerID &id : moving) {
        if (scratch.layerIDs(target).contains(id))
            continue;
        const LayerDestination back = LayerDestination::group(target, scratch.layerIDs(target).size());
        if (!batch.add(moveLayerCommand(scratch, id, back)))
            return std::nullopt;
    }
    // If the layers already lie in the wanted order and group, no step is added.
    for (const OrderMove<LayerID> &move : moves(scratch.layerIDs(target), desired)) {
        if (!batch.add(EditorCommand::moveLayer(move.id, target, move.position)))
            return std::nullopt;
    }
    return std::move(batch).batchOrNone();
}

std::optional<IconLayer> keepingPlace(const IconLayer &layer, const IconGroup &from, const IconGroup &to) {
    const std::optional<Position> f = editablePosition(from.position, from.unknown);
    const std::optional<Position> t = editablePosition(to.position, to.unknown);
    const std::optional<Position> l = editablePosition(layer.position, layer.unknown);
    // Equal group positions need no adjustment, and a target scale of zero cannot be divided by.
    // The callers then move the layer without rewriting it.
    if (!f || !t || !l || *f == *t || t->scale == 0)
        return std::nullopt;
    // Solves for the layer position that gives the same canvas position under the new group. From
    // scale 2 and translation 10, a layer with scale 1 and translation 5 sits at 2 * 5 + 10 = 20;
    // under scale 4 and translation 0 it gets scale 0.5 and translation 5, and 4 * 5 is 20 again.
    const std::optional<Position> kept = roundedPosition(
        f->scale * l->scale / t->scale, (f->scale * l->translation.x + f->translation.x - t->translation.x) / t->scale,
        (f->scale * l->translation.y + f->translation.y - t->translation.y) / t->scale);
    // A very small target scale can push the quotient past the finite range, and such a position
    // is not written.
    if (!kept)
        return std::nullopt;
    IconLayer placed = layer;
    placed.position = Specializable<Position>::plain(*kept);
    return placed;
}

} // namespace vorla
