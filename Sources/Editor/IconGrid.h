#pragma once

#include <QList>

class QTransform;

namespace vorla {

class Path;

// The construction grid drawn over the 1024-point icon: lines every `spacing` points, both diagonals and
// three circles around the centre. Its snap positions are where the circles cross the centre lines, together
// with the lines.
class IconGrid {
public:
    IconGrid() = delete;

    static constexpr double spacing = 128;
    static constexpr double circleRadii[] = {102, 256, 410};

    // 0, 128, ..., 1024: both canvas edges included.
    static const QList<double> &lines();
    // Ascending, duplicates kept (256 and 768 are both a line and a circle crossing).
    static const QList<double> &snapPositions();

    // Every line, then the two diagonals, then the circles from the smallest, each point mapped through the
    // transform (the canvas passes its canvas-to-view mapping).
    static Path path(const QTransform &transform);
};

} // namespace vorla
