#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/PaintRows.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace vorla {

class CanvasController;
class InspectorSectionView;
class SymbolButton;

// The fill of the selected drawn shapes, shown when the last of them is a closed shape. The header's button
// adds a solid white fill or removes it; the rows edit it through the shape paints' write path, carrying what
// changed on the last shape over to the others. The canvas's gradient ends are tied to the rows only for a
// single shape.
class ShapeFillSection : public InspectorSection {
public:
    ShapeFillSection(InspectorController &inspector, QPointer<CanvasController> canvas);
    ~ShapeFillSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;
    void didHide() override;
    void scopeDidChange() override;

    SymbolButton *toggle() const { return m_toggle; }
    PaintRows *paint() const { return m_paint.get(); }
    InspectorSectionView *sectionView() const { return m_section; }

private:
    void addOrRemove();

    QPointer<CanvasController> m_canvas;
    QList<LayerID> m_ids;
    bool m_has = false;
    SymbolButton *m_toggle;
    std::unique_ptr<PaintRows> m_paint;
    InspectorSectionView *m_section = nullptr;
};

} // namespace vorla
