#pragma once

#include "Editor/EditorDocument.h"

namespace vorla {

// The typed name trimmed; empty removes a group's or layer's name. A reference cannot lose its name. None when
// the name does not change.
std::optional<EditorCommand> renameCommand(const EditorDocument &document, const ElementID &element,
                                           const QString &name);

} // namespace vorla
