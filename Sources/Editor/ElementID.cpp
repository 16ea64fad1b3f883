/*
 * Reads an element's UUID by reference, whichever identity its variant holds.
 */
#include "Editor/ElementID.h"

namespace vorla {

const QUuid &ElementID::rawValue() const {
    return std::visit([](const auto &id) -> const QUuid & { return id.rawValue; }, m_value);
}

} // namespace vorla
