#pragma once

#include "Editor/EditorDocument.h"

namespace vorla {

struct NewGroup {
    EditorCommand command;
    GroupID group;
};

// Gathers the selected layers (all layers of selected groups) into a new group in place of the group of
// the front-most one, with that group's properties but no name and not hidden; emptied groups are removed.
std::optional<NewGroup> groupCommand(const EditorDocument &document, const QList<ElementID> &elements);
bool canGroup(const EditorDocument &document, const QList<ElementID> &elements);

} // namespace vorla
