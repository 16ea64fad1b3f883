/*
 * Chooses the words of an undo entry's name from what was edited. suffix() goes by the
 * appearance's raw value and the element kinds, kind() by the element kinds and their number;
 * neither keeps state.
 */
#include "App/Shell/UndoWords.h"

#include "Editor/AppearanceOverrides.h"

#include <algorithm>

namespace vorla::UndoWords {

QString suffix(const Appearance &appearance, const std::optional<QList<ElementID>> &elements) {
    if (appearance.rawValue() == QLatin1String("light"))
        return {};
    // all_of is true for an empty list, so a given list without elements ends here too, while no
    // list at all goes on to the suffix.
    if (elements && std::all_of(elements->begin(), elements->end(), [](const ElementID &element) {
            return element.kind() == ElementID::Kind::reference;
        }))
        return {};
    return QStringLiteral(" in ") + appearanceTitle(appearance);
}

QString kind(const QList<ElementID> &elements) {
    if (elements.isEmpty())
        return QStringLiteral("Item");
    const ElementID::Kind first = elements.front().kind();
    const bool oneKind = std::all_of(elements.begin(), elements.end(),
                                     [first](const ElementID &element) { return element.kind() == first; });
    if (!oneKind)
        return QStringLiteral("Items");
    QString word;
    switch (first) {
    case ElementID::Kind::group:
        word = QStringLiteral("Group");
        break;
    case ElementID::Kind::layer:
        word = QStringLiteral("Layer");
        break;
    case ElementID::Kind::reference:
        word = QStringLiteral("Reference");
        break;
    }
    // Two layers give "Layers": the plural is just an added s, so the word for a new kind must
    // take one.
    return elements.size() == 1 ? word : word + QLatin1Char('s');
}

} // namespace vorla::UndoWords
