/*
 * Decides which elements to show or hide and builds the commands for it. Both entry points leave
 * out elements the document does not contain, read the current state for the given appearance, and
 * pass the wanted state to hiddenCommand, which knows how each kind of element stores it.
 */
#include "Editor/Operations/Visibility.h"

#include "Editor/SpecializableEditing.h"

namespace vorla {

namespace {

// The value changes in the edited appearance only; the other appearances keep theirs.
EditorCommand hiddenCommand(const EditorDocument &document, const ElementID &element, bool hidden,
                            const Appearance &appearance) {
    // References get one plain flag for all appearances; only groups and layers keep a value per
    // appearance.
    if (!element.isGroupOrLayer())
        return EditorCommand::setHidden(element, Specializable<bool>::plain(hidden));
    return EditorCommand::setHidden(element, setting(document.hiddenProperty(element), hidden, appearance, false));
}

} // namespace

std::optional<EditorCommand> toggleVisibility(const EditorDocument &document, const ElementID &element,
                                              const Appearance &appearance) {
    if (!document.contains(element))
        return std::nullopt;
    return hiddenCommand(document, element, !document.isHidden(element, appearance), appearance);
}

std::optional<EditorCommand> visibilityCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                               const Appearance &appearance) {
    QList<ElementID> present;
    for (const ElementID &element : elements) {
        // An element listed twice is taken once, as its second command would only repeat the
        // first.
        if (document.contains(element) && !present.contains(element))
            present.append(element);
    }
    if (present.isEmpty())
        return std::nullopt;
    // One visible element is enough to hide them all. With one of three hidden, the other two get
    // commands; the next call finds all three hidden and shows them.
    const bool hide =
        !std::ranges::all_of(present, [&](const ElementID &element) { return document.isHidden(element, appearance); });
    std::vector<EditorCommand> commands;
    for (const ElementID &element : present) {
        if (document.isHidden(element, appearance) != hide)
            commands.push_back(hiddenCommand(document, element, hide, appearance));
    }
    return EditorCommand::batchOrNone(std::move(commands));
}

} // namespace vorla
