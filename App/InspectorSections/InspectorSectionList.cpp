/*
 * Creates the inspector's sections, giving each the same controller, and passes their ownership to
 * the caller. The sections keep using that controller after construction, for its document, its
 * editing state and to perform commands, so it has to outlive them.
 */
#include "App/InspectorSections/InspectorSectionList.h"

#include "App/InspectorSections/BackgroundSection.h"
#include "App/InspectorSections/BannerSection.h"
#include "App/InspectorSections/EffectsSection.h"
#include "App/InspectorSections/ExportHostSection.h"
#include "App/InspectorSections/HeaderSection.h"
#include "App/InspectorSections/LayoutSection.h"
#include "App/InspectorSections/LiquidGlassSection.h"
#include "App/InspectorSections/MaterialSection.h"
#include "App/InspectorSections/OpacitySection.h"
#include "App/InspectorSections/PointSection.h"
#include "App/InspectorSections/ReferenceSection.h"
#include "App/InspectorSections/ShadowSection.h"

namespace vorla {

std::vector<std::unique_ptr<InspectorSection>> InspectorSectionList::make(InspectorController &inspector,
                                                                          QPointer<CanvasController>) {
    // The order of the calls below is the order in the column, so a new section goes in where it
    // should appear.
    std::vector<std::unique_ptr<InspectorSection>> sections;
    sections.push_back(std::make_unique<BannerSection>(inspector));
    sections.push_back(std::make_unique<HeaderSection>(inspector));
    sections.push_back(std::make_unique<PointSection>(inspector));
    sections.push_back(std::make_unique<LayoutSection>(inspector));
    sections.push_back(std::make_unique<OpacitySection>(inspector));
    sections.push_back(std::make_unique<EffectsSection>(inspector));
    sections.push_back(std::make_unique<LiquidGlassSection>(inspector));
    sections.push_back(std::make_unique<MaterialSection>(inspector));
    sections.push_back(std::make_unique<ShadowSection>(inspector));
    sections.push_back(std::make_unique<ReferenceSection>(inspector));
    sections.push_back(std::make_unique<BackgroundSection>(inspector));
    // This section wants an empty selection while the header and layout sections want a non-empty
    // one, so it does not appear together with them.
    sections.push_back(std::make_unique<ExportHostSection>(inspector));
    return sections;
}

} // namespace vorla
