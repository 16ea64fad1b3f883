#pragma once

#include "Editor/EditorDocument.h"

namespace vorla {

// Removes the elements (a layer goes with its deleted group) and the assets only they used; none when nothing
// listed is held.
std::optional<EditorCommand> deleteCommand(const EditorDocument &document, const QList<ElementID> &elements);
std::optional<EditorCommand> deleteCommand(const EditorDocument &document, const ElementID &element);

} // namespace vorla
