#pragma once

#include "Editor/EditorDocument.h"

#include <QPointF>

namespace vorla {

struct Copies {
    EditorCommand command;
    // One per element that could be copied, in the order of the elements.
    QList<ElementID> copies;
};

// A copy of each element directly in front of it, the copies then moved by the offset in the appearance
// when all of them can be. Elements that cannot be copied are skipped.
std::optional<Copies> duplicateCommand(const EditorDocument &document, const QList<ElementID> &elements, QPointF offset,
                                       const Appearance &appearance);
bool canDuplicate(const EditorDocument &document, const QList<ElementID> &elements);

} // namespace vorla
