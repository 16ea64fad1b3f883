/*
 * Builds commands by wrapping each set of arguments in its payload struct, which the converting
 * constructor turns into an EditorCommand. Nothing is checked here: positions, identities and
 * names are judged when EditorDocument performs the payload, so a command can be built that a
 * document then refuses. EditorDocument makes the inverses it returns with these same factories.
 */
#include "Editor/EditorCommand.h"

namespace vorla {

EditorCommand EditorCommand::setHidden(ElementID element, std::optional<Specializable<bool>> hidden) {
    return SetHidden{element, std::move(hidden)};
}

EditorCommand EditorCommand::setGroupProperties(GroupID id, IconGroup group) {
    return SetGroupProperties{id, std::move(group)};
}

EditorCommand EditorCommand::setLayer(LayerID id, IconLayer layer) {
    return SetLayer{id, std::move(layer)};
}

EditorCommand EditorCommand::setBackground(std::optional<Specializable<Fill>> fill) {
    return SetBackground{std::move(fill)};
}

// `layerIDs` needs one entry for each layer in `group`, entry i naming layer i; a different count
// is refused with invalidStructure when the command is applied.
EditorCommand EditorCommand::insertGroup(GroupID id, IconGroup group, QList<LayerID> layerIDs, qsizetype at) {
    return InsertGroup{id, std::move(group), std::move(layerIDs), at};
}

EditorCommand EditorCommand::removeGroup(GroupID id) {
    return RemoveGroup{id};
}

EditorCommand EditorCommand::insertLayer(LayerID id, IconLayer layer, GroupID in, qsizetype at) {
    return InsertLayer{id, std::move(layer), in, at};
}

EditorCommand EditorCommand::removeLayer(LayerID id) {
    return RemoveLayer{id};
}

EditorCommand EditorCommand::moveGroup(GroupID id, qsizetype to) {
    return MoveGroup{id, to};
}

EditorCommand EditorCommand::moveLayer(LayerID id, GroupID to, qsizetype at) {
    return MoveLayer{id, to, at};
}

EditorCommand EditorCommand::setAsset(AssetName name, std::optional<QByteArray> data) {
    return SetAsset{std::move(name), std::move(data)};
}

EditorCommand EditorCommand::insertReference(ReferenceID id, Reference reference, QByteArray image, qsizetype at) {
    return InsertReference{id, std::move(reference), std::move(image), at};
}

EditorCommand EditorCommand::removeReference(ReferenceID id) {
    return RemoveReference{id};
}

EditorCommand EditorCommand::setReference(ReferenceID id, Reference reference) {
    return SetReference{id, std::move(reference)};
}

EditorCommand EditorCommand::setCanvasBackdrop(std::optional<CanvasBackdrop> backdrop) {
    return SetCanvasBackdrop{std::move(backdrop)};
}

EditorCommand EditorCommand::batch(std::vector<EditorCommand> commands) {
    return Batch{std::move(commands)};
}

// Differs from batch() only for an empty vector, which batch() would turn into a command that
// changes nothing and whose inverse is again an empty batch.
std::optional<EditorCommand> EditorCommand::batchOrNone(std::vector<EditorCommand> commands) {
    if (commands.empty())
        return std::nullopt;
    return batch(std::move(commands));
}

} // namespace vorla
