#pragma once

#include "App/Inspector/InspectorSection.h"
#include "Shapes/PathPoint.h"
#include "Shapes/PointPath.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>

namespace vorla {

class InspectorSectionView;

// The pen points selected on the canvas: the position of a single point, the corner radius and the handle
// mirroring of all of them. Positions are canvas points; the radius is shown in the shape's own points. Edits
// reshape the layer's path and never carry an appearance suffix.
class PointSection : public InspectorSection {
public:
    explicit PointSection(InspectorController &inspector);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    static QString title(qsizetype count);
    static const QList<PathPoint::Style> &styles();

    InspectorSectionView *sectionView() const { return m_section; }
    NumberFieldView *xField() const { return m_x; }
    NumberFieldView *yField() const { return m_y; }
    InspectorRow *positionRow() const { return m_positionRow; }
    const NumberRow &radiusRow() const { return m_radius; }
    const ChoiceRow &mirroringRow() const { return m_mirroring; }

private:
    using Body = std::function<void(PointPath &, const QSet<qsizetype> &, double)>;

    void move(std::optional<double> x, std::optional<double> y, bool live);
    void change(const QString &name, bool live, const Body &body);

    std::optional<LayerID> m_layer;
    QSet<qsizetype> m_indices;
    InspectorSectionView *m_section = nullptr;
    NumberFieldView *m_x = nullptr;
    NumberFieldView *m_y = nullptr;
    InspectorRow *m_positionRow = nullptr;
    NumberRow m_radius{};
    ChoiceRow m_mirroring{};
};

} // namespace vorla
