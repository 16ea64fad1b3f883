#pragma once

#include "App/Inspector/InspectorSection.h"

#include <QList>
#include <QPointer>

class QAction;
class QMenu;

namespace vorla {

class InspectorSectionView;
class SymbolButton;

// Layer blur and glow of the selected shapes. The header's plus button offers "Layer Blur" (while the last
// selected shape has none) and "Glow" (while some shape has a glow colour); the rows show the last shape's
// blur, spread and intensity, and the minus button removes the whole blur. The blur is part of the shape, the
// same in every appearance, so no edit here carries an appearance suffix.
class EffectsSection : public InspectorSection {
public:
    explicit EffectsSection(InspectorController &inspector);
    ~EffectsSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    SymbolButton *addButton() const { return m_add; }
    SymbolButton *removeButton() const { return m_remove; }
    QAction *addBlurItem() const { return m_addBlur; }
    QAction *addGlowItem() const { return m_addGlow; }
    InspectorSectionView *sectionView() const { return m_section; }
    const NumberRow &blurRow() const { return m_blur; }
    const NumberRow &spreadRow() const { return m_spread; }
    const NumberRow &intensityRow() const { return m_intensity; }

private:
    void addLayerBlur();
    void removeLayerBlur();

    QList<LayerID> m_ids;
    SymbolButton *m_add;
    SymbolButton *m_remove;
    // The add button's, gone with it.
    QPointer<QMenu> m_menu;
    QAction *m_addBlur = nullptr;
    QAction *m_addGlow = nullptr;
    InspectorSectionView *m_section = nullptr;
    NumberRow m_blur{};
    NumberRow m_spread{};
    NumberRow m_intensity{};
};

} // namespace vorla
