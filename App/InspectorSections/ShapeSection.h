#pragma once

#include "App/Inspector/InspectorSection.h"
#include "Shapes/ParametricShape.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace vorla {

class CommitField;
class InspectorSectionView;

// The parameters of the selected drawn shapes, by the kind of the last of them: a rectangle's corner radius
// and smoothing, a pen path's corner radius, a line's ends (in the box's points), a chart's values and an
// arc's angles. Every selected shape takes each edit where its kind has the parameter. A shape is the same in
// every appearance, so no undo name here takes a suffix.
class ShapeSection : public InspectorSection {
public:
    using KindChange = std::function<ParametricShape::Kind(const ParametricShape::Kind &, QSizeF box)>;

    explicit ShapeSection(InspectorController &inspector);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    // A rectangle's radius, a path's largest point radius (0 without points); none for other kinds.
    static std::optional<double> cornerRadius(const ParametricShape &shape);
    // The numbers of a typed chart text: pieces between commas and white space that read as finite numbers
    // below 1e12 in magnitude (a comma never being a decimal mark); none for fewer than two.
    static std::optional<QList<double>> chartValues(const QString &text);
    // A chart's values as shown: joined by ", ", each in its shortest text, whole numbers without a point.
    static QString chartText(const QList<double> &values);
    // The arc with a new start (the end following when it would fall behind) or a new end (the start
    // following likewise); the shape writer then holds the end within 360 degrees of the start.
    static ParametricShape::Kind::Arc withStart(ParametricShape::Kind::Arc arc, double start);
    static ParametricShape::Kind::Arc withEnd(ParametricShape::Kind::Arc arc, double end);

    InspectorSectionView *sectionView() const { return m_section; }
    const NumberRow &radiusRow() const { return m_radius; }
    const SwitchRow &smoothRow() const { return m_smooth; }
    NumberFieldView *startX() const { return m_startX; }
    NumberFieldView *startY() const { return m_startY; }
    NumberFieldView *endX() const { return m_endX; }
    NumberFieldView *endY() const { return m_endY; }
    InspectorRow *startRow() const { return m_startRow; }
    InspectorRow *endRow() const { return m_endRow; }
    CommitField *valuesField() const { return m_values; }
    InspectorRow *valuesRow() const { return m_valuesRow; }
    const NumberRow &startAngleRow() const { return m_startAngle; }
    const NumberRow &endAngleRow() const { return m_endAngle; }

private:
    void kind(const QString &name, bool live, const KindChange &change);
    void moveLineEnd(bool end, std::optional<double> x, std::optional<double> y, bool live);

    QList<LayerID> m_ids;
    InspectorSectionView *m_section = nullptr;
    NumberRow m_radius{};
    SwitchRow m_smooth{};
    NumberFieldView *m_startX = nullptr;
    NumberFieldView *m_startY = nullptr;
    NumberFieldView *m_endX = nullptr;
    NumberFieldView *m_endY = nullptr;
    InspectorRow *m_startRow = nullptr;
    InspectorRow *m_endRow = nullptr;
    CommitField *m_values = nullptr;
    InspectorRow *m_valuesRow = nullptr;
    NumberRow m_startAngle{};
    NumberRow m_endAngle{};
};

} // namespace vorla
