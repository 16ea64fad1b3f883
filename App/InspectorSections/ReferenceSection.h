#pragma once

#include "App/Inspector/InspectorSection.h"

#include <functional>
#include <optional>

namespace vorla {

struct Reference;

// The opacity and lock of the one selected reference image. References have no appearances, so no edit here
// is named after one; a document whose references cannot be written shows the values with the rows disabled.
class ReferenceSection : public InspectorSection {
public:
    explicit ReferenceSection(InspectorController &inspector);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    const NumberRow &opacityRow() const { return m_opacity; }
    const SwitchRow &lockedRow() const { return m_locked; }

private:
    // Changes a copy of the shown reference; a change that leaves it equal sends nothing.
    void edit(const QString &name, bool live, const std::function<void(Reference &)> &change);

    std::optional<ReferenceID> m_id;
    NumberRow m_opacity{};
    SwitchRow m_locked{};
};

} // namespace vorla
