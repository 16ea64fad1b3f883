#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/TextChoices.h"
#include "IconFormat/Shadow.h"

#include <QList>

namespace vorla {

class InspectorSectionView;

// The selected groups' shadow in the edited appearance: its kind ("Neutral", "Chromatic", "Off") and its
// opacity, 0 to 1000 %. Kind and opacity are compared separately over the groups that can be read; the opacity
// dims while the kind is Off.
class ShadowSection : public InspectorSection {
public:
    explicit ShadowSection(InspectorController &inspector);
    ~ShadowSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    static const QStringList &kindTitles();

    InspectorSectionView *sectionView() const { return m_section; }
    RowLabelView *label() const { return m_label; }
    PopUpControl *kind() const { return m_kind; }
    NumberFieldView *opacity() const { return m_opacity; }
    InspectorRow *row() const { return m_row; }

private:
    void setOpacity(double value, bool live);

    QList<GroupID> m_ids;
    TextChoices<ShadowKind> m_kinds{std::nullopt, {}};
    RowLabelView *m_label;
    PopUpControl *m_kind;
    NumberFieldView *m_opacity = nullptr;
    InspectorRow *m_row = nullptr;
    InspectorSectionView *m_section = nullptr;
};

} // namespace vorla
