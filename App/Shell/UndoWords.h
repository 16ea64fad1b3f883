#pragma once

#include "Editor/ElementID.h"
#include "IconFormat/Appearance.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorla::UndoWords {

// The words an undo name ends with to say which appearance it changed: nothing for the default (light)
// appearance, or when the edited elements are given and are none or only reference images (which have no
// appearances); otherwise " in " and the appearance's title ("Dark", "Clear & Tinted", or its own name).
QString suffix(const Appearance &appearance, const std::optional<QList<ElementID>> &elements = std::nullopt);

// The word for the kind of the edited elements: "Item" for none, "Group", "Layer" or "Reference" for one, the
// plural for several of one kind, "Items" for a mix.
QString kind(const QList<ElementID> &elements);

} // namespace vorla::UndoWords
