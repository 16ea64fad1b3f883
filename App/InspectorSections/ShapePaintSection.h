#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/PaintRows.h"
#include "App/InspectorSections/ShapePaints.h"
#include "Editor/GradientEndFocus.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace vorla {

class CanvasController;
class InspectorSectionView;
class SymbolButton;

// What the fill and the stroke sections of drawn shapes share: the header button that adds or removes their
// paint, and the paint rows that edit it on every selected shape through the shape paints' write path, the last
// shape's paint shown. The canvas's gradient ends are tied to the rows only for a single shape.
class ShapePaintSection : public InspectorSection {
public:
    ~ShapePaintSection() override;

    void didHide() override;
    void scopeDidChange() override;

    SymbolButton *toggle() const { return m_toggle; }
    PaintRows *paint() const { return m_paint.get(); }
    InspectorSectionView *sectionView() const { return m_section; }

protected:
    ShapePaintSection(InspectorController &inspector, QPointer<CanvasController> canvas, const QString &title,
                      const QString &symbol, ShapePaints::Member member, GradientTarget target);

    // The section's view, the header button in its title bar and the paint rows first in it.
    InspectorSectionView *makePaintView();
    // Takes the selected shapes and returns the last one's paints, the header button following whether it has
    // this paint; none without a shape.
    std::optional<ParametricShape::Paints> takeShapes(const InspectorContext &context);
    // The rows showing this paint of the selected shapes, the last one's (`shown`) in front.
    void showPaint(const InspectorContext &context, const ParametricShape::Paints &shown);
    // The header button's click.
    virtual void addOrRemove() = 0;

    const QList<LayerID> &ids() const { return m_ids; }
    bool has() const { return m_has; }

private:
    QPointer<CanvasController> m_canvas;
    QString m_title;
    QString m_symbol;
    ShapePaints::Member m_member;
    GradientTarget m_target;
    QList<LayerID> m_ids;
    bool m_has = false;
    SymbolButton *m_toggle;
    std::unique_ptr<PaintRows> m_paint;
    InspectorSectionView *m_section = nullptr;
};

} // namespace vorla
