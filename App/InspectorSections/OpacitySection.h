#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/SelectionState.h"
#include "App/InspectorSections/TextChoices.h"
#include "IconFormat/BlendMode.h"

#include <QList>

#include <variant>

namespace vorla {

class InspectorSectionView;

// How the selected layers, or the selected groups, are composited in the edited appearance: opacity, blend
// mode and, for layers, whether they are drawn as glass. Titled after what is selected ("Layer", "Layers",
// "Group", "Groups"); hidden for a selection that mixes kinds or holds a reference.
class OpacitySection : public InspectorSection {
public:
    using Target = std::variant<QList<LayerID>, QList<GroupID>>;

    explicit OpacitySection(InspectorController &inspector);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    static const QStringList &blendModeTitles();

    const Target &target() const { return m_target; }
    InspectorSectionView *sectionView() const { return m_section; }
    const NumberRow &opacityRow() const { return m_opacity; }
    const ChoiceRow &blendModeRow() const { return m_blendMode; }
    const SwitchRow &glassRow() const { return m_glass; }

private:
    template <typename Owner> void fill(const InspectorContext &context, const QList<IdentityOf<Owner>> &ids);
    template <typename Owner> void reset(const QList<IdentityOf<Owner>> &ids, auto member, const QString &name);
    void setOpacity(double value, bool live);
    void setBlendMode(int index);
    void setGlass(bool on);

    Target m_target;
    TextChoices<BlendMode> m_modes{std::nullopt, {}};
    InspectorSectionView *m_section = nullptr;
    NumberRow m_opacity{};
    ChoiceRow m_blendMode{};
    SwitchRow m_glass{};
};

} // namespace vorla
