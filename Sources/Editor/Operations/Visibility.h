#pragma once

#include "Editor/EditorDocument.h"

namespace vorla {

// Showing and hiding groups, layers and references. A change touches only the appearance edited; none when
// there is nothing to do.
std::optional<EditorCommand> toggleVisibility(const EditorDocument &document, const ElementID &element,
                                              const Appearance &appearance);
// Hides them all, or shows them all when every one is hidden already.
std::optional<EditorCommand> visibilityCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                               const Appearance &appearance);

} // namespace vorla
