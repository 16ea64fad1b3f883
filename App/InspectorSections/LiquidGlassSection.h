#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/TextChoices.h"
#include "IconFormat/Lighting.h"
#include "IconFormat/Specular.h"

#include <QList>

#include <optional>

namespace vorla {

class InspectorSectionView;
class RefractionPadView;

// How the selected groups are drawn as glass in the edited appearance: lighting mode, specular highlight, and
// refraction with its pad and strength and depth fields (shown only while refraction is on).
class LiquidGlassSection : public InspectorSection {
public:
    explicit LiquidGlassSection(InspectorController &inspector);
    ~LiquidGlassSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    // "Automatic" for none (no specular property at all), "Other" for a text this app does not know.
    static QString specularTitle(const std::optional<Specular> &specular);

    InspectorSectionView *sectionView() const { return m_section; }
    const ChoiceRow &modeRow() const { return m_mode; }
    const ChoiceRow &specularRow() const { return m_specular; }
    const SwitchRow &refractionRow() const { return m_refraction; }
    RefractionPadView *pad() const { return m_pad; }
    NumberFieldView *strengthField() const { return m_strength; }
    NumberFieldView *depthField() const { return m_depth; }
    InspectorRow *padRow() const { return m_padRow; }
    const QList<std::optional<Specular>> &speculars() const { return m_speculars; }

private:
    void fillMode(const InspectorContext &context);
    void fillSpecular(const InspectorContext &context);
    void fillRefraction(const InspectorContext &context);
    void setSpecular(int index);
    void setRefraction(bool live, std::optional<double> strength, std::optional<double> depth);

    QList<GroupID> m_ids;
    TextChoices<Lighting> m_lightings{std::nullopt, {}};
    QList<std::optional<Specular>> m_speculars;
    InspectorSectionView *m_section = nullptr;
    ChoiceRow m_mode{};
    ChoiceRow m_specular{};
    SwitchRow m_refraction{};
    RefractionPadView *m_pad;
    NumberFieldView *m_strength = nullptr;
    NumberFieldView *m_depth = nullptr;
    InspectorRow *m_padRow = nullptr;
};

} // namespace vorla
