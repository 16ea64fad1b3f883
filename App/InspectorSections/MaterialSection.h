#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/SwitchAmountRow.h"

#include <QList>

namespace vorla {

class InspectorSectionView;

// The selected groups' translucency and blur material in the edited appearance, each a switch with an amount.
// A switched-off amount shows dimmed and cannot be typed or scrubbed while its switch stays usable; setting an
// amount switches it on.
class MaterialSection : public InspectorSection {
public:
    explicit MaterialSection(InspectorController &inspector);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    InspectorSectionView *sectionView() const { return m_section; }
    const SwitchAmountRow &translucencyRow() const { return m_translucency; }
    const SwitchAmountRow &blurRow() const { return m_blur; }

private:
    void fillTranslucency(const InspectorContext &context);
    void fillBlur(const InspectorContext &context);

    QList<GroupID> m_ids;
    InspectorSectionView *m_section = nullptr;
    SwitchAmountRow m_translucency{};
    SwitchAmountRow m_blur{};
};

} // namespace vorla
