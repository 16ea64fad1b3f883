/*
 * Turns typed text into a rename command for a group, layer or reference, trying the kinds in that
 * order. Each branch edits a copy and gives that copy to the command, so the other properties stay
 * as they are.
 */
#include "Editor/Operations/Renaming.h"

namespace vorla {

namespace {

// Text of nothing but white space counts as no name.
std::optional<QString> typedName(const QString &typed) {
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

std::optional<EditorCommand> renameCommand(const EditorDocument &document, const ElementID &element,
                                           const QString &name) {
    const std::optional<QString> newName = typedName(name);
    if (const GroupID *group = element.groupID()) {
        std::optional<IconGroup> found = document.group(*group);
        // Both sides are optional, so clearing a name that is already absent makes no command.
        if (!found || found->name == newName)
            return std::nullopt;
        found->name = newName;
        return EditorCommand::setGroupProperties(*group, *found);
    }
    if (const LayerID *layer = element.layerID()) {
        std::optional<IconLayer> found = document.layer(*layer);
        if (!found || found->name == newName)
            return std::nullopt;
        found->name = newName;
        return EditorCommand::setLayer(*layer, *found);
    }
    // Neither group nor layer matched, so the element must be a reference for this dereference to
    // hold.
    std::optional<Reference> found = document.reference(*element.referenceID());
    // A reference always has a name.
    if (!found || !newName || found->name == *newName || !document.canEditReferences())
        return std::nullopt;
    found->name = *newName;
    return EditorCommand::setReference(*element.referenceID(), *found);
}

} // namespace vorla
