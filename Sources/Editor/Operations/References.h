#pragma once

#include "Editor/EditorDocument.h"

#include <QSizeF>

namespace vorla {

struct NewReference {
    EditorCommand command;
    ReferenceID reference;
};

// The command that adds a reference image centred on the canvas, at the start of the list; none when
// references cannot be edited or the size is not positive.
std::optional<NewReference> addReferenceCommand(const EditorDocument &document, const QString &name,
                                                const QByteArray &image, const QString &fileExtension, QSizeF size);

} // namespace vorla
