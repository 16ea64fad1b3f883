#pragma once

#include "App/Inspector/InspectorSection.h"

#include <memory>
#include <vector>

namespace vorla {

// The inspector's sections in the order they stack in the column; the window hands `make` to its
// InspectorController.
class InspectorSectionList {
public:
    static std::vector<std::unique_ptr<InspectorSection>> make(InspectorController &inspector);
};

} // namespace vorla
