#include "Editor/IconGrid.h"

#include "Platform/Path.h"

#include <QRectF>
#include <QTransform>

#include <algorithm>

namespace vorla {

namespace {

constexpr double canvasSide = 1024;
constexpr double centre = canvasSide / 2;

} // namespace

const QList<double> &IconGrid::lines() {
    static const QList<double> values = [] {
        QList<double> result;
        for (int index = 0; index * spacing <= canvasSide; ++index)
            result.append(index * spacing);
        return result;
    }();
    return values;
}

const QList<double> &IconGrid::snapPositions() {
    static const QList<double> values = [] {
        QList<double> result;
        for (double radius : circleRadii)
            result << centre - radius << centre + radius;
        result.append(lines());
        std::ranges::sort(result);
        return result;
    }();
    return values;
}

Path IconGrid::path(const QTransform &transform) {
    Path grid;
    auto segment = [&](QPointF from, QPointF to) {
        grid.moveTo(from);
        grid.lineTo(to);
    };
    for (double value : lines()) {
        segment({value, 0}, {value, canvasSide});
        segment({0, value}, {canvasSide, value});
    }
    segment({0, 0}, {canvasSide, canvasSide});
    segment({canvasSide, 0}, {0, canvasSide});
    for (double radius : circleRadii)
        grid.addEllipse(QRectF(centre - radius, centre - radius, 2 * radius, 2 * radius));
    return grid.transformed(transform);
}

} // namespace vorla
