/*
 * Computes the grid's line positions, the positions to snap to, and the drawable path from the
 * same spacing and radii, so that what is drawn and what attracts a drag agree. Both lists are
 * built on first use and then shared by reference.
 */
#include "Editor/IconGrid.h"
#include "IconFormat/IconCanvas.h"

#include "Platform/Path.h"

#include <QRectF>
#include <QTransform>

#include <algorithm>

namespace vorla {

namespace {} // namespace

const QList<double> &IconGrid::lines() {
    static const QList<double> values = [] {
        QList<double> result;
        // Multiplying the index avoids accumulated error, and the inclusive test keeps the far
        // edge: 8 * 128 = 1024.
        for (int index = 0; index * spacing <= IconCanvas::side; ++index)
            result.append(index * spacing);
        return result;
    }();
    return values;
}

const QList<double> &IconGrid::snapPositions() {
    static const QList<double> values = [] {
        QList<double> result;
        // With the centre at 512, radius 102 gives 410 and 614.
        for (double radius : circleRadii)
            result << IconCanvas::centre - radius << IconCanvas::centre + radius;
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
        segment({value, 0}, {value, IconCanvas::side});
        segment({0, value}, {IconCanvas::side, value});
    }
    segment({0, 0}, {IconCanvas::side, IconCanvas::side});
    segment({IconCanvas::side, 0}, {0, IconCanvas::side});
    for (double radius : circleRadii)
        grid.addEllipse(QRectF(IconCanvas::centre - radius, IconCanvas::centre - radius, 2 * radius, 2 * radius));
    // Shapes are built in canvas points and mapped once at the end.
    return grid.transformed(transform);
}

} // namespace vorla
