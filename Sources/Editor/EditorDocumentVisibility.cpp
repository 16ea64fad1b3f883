#include "Editor/EditorDocument.h"
#include "Editor/SpecializableEditing.h"

#include <set>
#include <vector>

namespace vorla {

namespace {

// A group's or layer's hidden property; a reference's switch as a plain value. Nothing when the element is
// absent or the property unset.
std::optional<Specializable<bool>> hiddenProperty(const EditorDocument &document, const ElementID &element) {
    if (const GroupID *group = element.groupID()) {
        const std::optional<IconGroup> found = document.group(*group);
        return found ? found->hidden : std::nullopt;
    }
    if (const LayerID *layer = element.layerID()) {
        const std::optional<IconLayer> found = document.layer(*layer);
        return found ? found->hidden : std::nullopt;
    }
    const std::optional<Reference> found = document.reference(*element.referenceID());
    return found ? std::optional(Specializable<bool>::plain(found->isHidden)) : std::nullopt;
}

// The value changes in the edited appearance only; the other appearances keep theirs.
EditorCommand hiddenCommand(const EditorDocument &document, const ElementID &element, bool hidden,
                            const Appearance &appearance) {
    if (!element.isGroupOrLayer())
        return EditorCommand::setHidden(element, Specializable<bool>::plain(hidden));
    return EditorCommand::setHidden(element, setting(hiddenProperty(document, element), hidden, appearance, false));
}

// The name without its last extension: "Logo.svg" shows as "Logo". A leading dot starts a name, not an
// extension.
QString withoutPathExtension(const QString &name) {
    const qsizetype nameStart = name.lastIndexOf(u'/') + 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > nameStart ? name.first(dot) : name;
}

std::optional<QString> typedName(const QString &typed) {
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

template <typename ID> void appendOnce(QList<ID> &list, const ID &id) {
    if (!list.contains(id))
        list.append(id);
}

void insertAssetNames(std::set<AssetName> &names, const IconLayer &layer) {
    if (layer.imageName) {
        for (const AssetName &name : allValues(*layer.imageName))
            names.insert(name);
    }
}

} // namespace

bool EditorDocument::isHidden(const ElementID &element, const Appearance &appearance) const {
    const std::optional<Specializable<bool>> hidden = hiddenProperty(*this, element);
    return hidden && hidden->value(appearance).value_or(false);
}

bool EditorDocument::visibilityVaries(const ElementID &element) const {
    if (!element.isGroupOrLayer())
        return false;
    const std::optional<Specializable<bool>> hidden = hiddenProperty(*this, element);
    return hidden && !vorla::overriddenAppearances(*hidden).isEmpty();
}

std::optional<EditorCommand> EditorDocument::toggleVisibility(const ElementID &element,
                                                              const Appearance &appearance) const {
    if (!contains(element))
        return std::nullopt;
    return hiddenCommand(*this, element, !isHidden(element, appearance), appearance);
}

std::optional<EditorCommand> EditorDocument::visibilityCommand(const QList<ElementID> &elements,
                                                               const Appearance &appearance) const {
    QList<ElementID> present;
    for (const ElementID &element : elements) {
        if (contains(element))
            appendOnce(present, element);
    }
    if (present.isEmpty())
        return std::nullopt;
    const bool hide =
        !std::ranges::all_of(present, [&](const ElementID &element) { return isHidden(element, appearance); });
    std::vector<EditorCommand> commands;
    for (const ElementID &element : present) {
        if (isHidden(element, appearance) != hide)
            commands.push_back(hiddenCommand(*this, element, hide, appearance));
    }
    return EditorCommand::batchOrNone(std::move(commands));
}

QString EditorDocument::displayName(const ElementID &element) const {
    if (const GroupID *group = element.groupID()) {
        const std::optional<IconGroup> found = this->group(*group);
        return found && found->name ? *found->name : QStringLiteral("Group");
    }
    if (const LayerID *layer = element.layerID()) {
        const std::optional<IconLayer> found = this->layer(*layer);
        if (!found)
            return QStringLiteral("Layer");
        if (found->name)
            return *found->name;
        if (found->imageName) {
            if (const std::optional<AssetName> image = found->imageName->value(Appearance(Appearance::Kind::light)))
                return withoutPathExtension(image->rawValue);
        }
        return QStringLiteral("Layer");
    }
    const std::optional<Reference> found = reference(*element.referenceID());
    return found ? found->name : QStringLiteral("Reference");
}

std::optional<EditorCommand> EditorDocument::renameCommand(const ElementID &element, const QString &name) const {
    const std::optional<QString> newName = typedName(name);
    if (const GroupID *group = element.groupID()) {
        std::optional<IconGroup> found = this->group(*group);
        if (!found || found->name == newName)
            return std::nullopt;
        found->name = newName;
        return EditorCommand::setGroupProperties(*group, *found);
    }
    if (const LayerID *layer = element.layerID()) {
        std::optional<IconLayer> found = this->layer(*layer);
        if (!found || found->name == newName)
            return std::nullopt;
        found->name = newName;
        return EditorCommand::setLayer(*layer, *found);
    }
    std::optional<Reference> found = reference(*element.referenceID());
    // A reference always has a name.
    if (!found || !newName || found->name == *newName || !canEditReferences())
        return std::nullopt;
    found->name = *newName;
    return EditorCommand::setReference(*element.referenceID(), *found);
}

std::optional<EditorCommand> EditorDocument::deleteCommand(const QList<ElementID> &elements) const {
    QSet<GroupID> deletedGroups;
    QList<LayerID> deletedLayers;
    QList<ReferenceID> deletedReferences;
    for (const ElementID &element : elements) {
        if (const GroupID *group = element.groupID()) {
            if (contains(element))
                deletedGroups.insert(*group);
        }
    }
    // A layer inside a deleted group goes with its group; an element listed twice is removed once.
    for (const ElementID &element : elements) {
        if (const LayerID *layer = element.layerID()) {
            const std::optional<GroupID> group = groupContaining(*layer);
            if (group && !deletedGroups.contains(*group))
                appendOnce(deletedLayers, *layer);
        } else if (const ReferenceID *reference = element.referenceID()) {
            if (canEditReferences() && contains(element))
                appendOnce(deletedReferences, *reference);
        }
    }

    std::vector<EditorCommand> commands;
    for (const LayerID &layer : deletedLayers)
        commands.push_back(EditorCommand::removeLayer(layer));
    for (const GroupID &group : groupIDs()) {
        if (deletedGroups.contains(group))
            commands.push_back(EditorCommand::removeGroup(group));
    }
    for (const ReferenceID &reference : deletedReferences)
        commands.push_back(EditorCommand::removeReference(reference));
    if (commands.empty())
        return std::nullopt;

    // Assets only the removed layers used go with them; assets no layer used are left alone.
    std::set<AssetName> inUse;
    std::set<AssetName> candidates;
    const QList<IconGroup> &groups = bundle().document.groups;
    for (qsizetype groupIndex = 0; groupIndex < groups.size(); ++groupIndex) {
        const bool groupDeleted = deletedGroups.contains(groupIDs().value(groupIndex));
        const QList<LayerID> &layers = layerIDs().value(groupIndex);
        for (qsizetype layerIndex = 0; layerIndex < groups[groupIndex].layers.size(); ++layerIndex) {
            const bool removed = groupDeleted || deletedLayers.contains(layers.value(layerIndex));
            insertAssetNames(removed ? candidates : inUse, groups[groupIndex].layers[layerIndex]);
        }
    }
    for (const AssetName &name : candidates) {
        if (!inUse.contains(name) && bundle().assets.contains(name))
            commands.push_back(EditorCommand::setAsset(name, std::nullopt));
    }
    return EditorCommand::batch(std::move(commands));
}

std::optional<EditorCommand> EditorDocument::deleteCommand(const ElementID &element) const {
    return deleteCommand(QList<ElementID>{element});
}

} // namespace vorla
