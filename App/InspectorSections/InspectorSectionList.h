#pragma once

#include "App/Canvas/CanvasController.h"
#include "App/Inspector/InspectorSection.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace vorla {

// The inspector's sections in the order they stack in the column; the window hands `make`, bound to its canvas
// controller, to its InspectorController.
class InspectorSectionList {
public:
    static std::vector<std::unique_ptr<InspectorSection>> make(InspectorController &inspector,
                                                               QPointer<CanvasController> canvas);
};

} // namespace vorla
