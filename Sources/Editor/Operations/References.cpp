/*
 * Builds the command that puts a reference image at the front of the list, after refusing sizes
 * that are not positive and finite.
 */
#include "Editor/Operations/References.h"

#include "IconFormat/IconCanvas.h"

#include <cmath>

namespace vorla {

std::optional<NewReference> addReferenceCommand(const EditorDocument &document, const QString &name,
                                                const QByteArray &image, const QString &fileExtension, QSizeF size) {
    if (!document.canEditReferences())
        return std::nullopt;
    // An infinite size could never be saved: the sidecar's JSON has no text for it.
    if (!(size.width() > 0 && size.height() > 0 && std::isfinite(size.width()) && std::isfinite(size.height())))
        return std::nullopt;
    // Rounded to whole points, so the image can sit up to half a point off centre. An image 200
    // points wider than the canvas starts at -100.
    const QPointF origin(std::round((IconCanvas::side - size.width()) * 0.5),
                         std::round((IconCanvas::side - size.height()) * 0.5));
    const Reference reference{name, document.uniqueReferenceImageName(fileExtension), QRectF(origin, size), 0.5, false,
                              false};
    const ReferenceID id = ReferenceID::fresh();
    return NewReference{EditorCommand::insertReference(id, reference, image, 0), id};
}

} // namespace vorla
