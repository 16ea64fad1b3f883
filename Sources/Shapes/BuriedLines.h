#pragma once

#include <QList>
#include <QPointF>

namespace vorla {

// Of polylines each standing for an area around it (pieces of a wide stroke's centre line), those that can be left
// out of their union. The area of each line holds every point within its cover radius of it and none farther than its
// reach radius (no less than the cover radius). A line is left out only where every point it may reach lies within
// the cover radius of a line kept: judged over square cells, finer only near the union's edge, every line that may
// reach a cell near that edge is kept, and of the lines covering each other cell, one. Under a stroke far wider than
// its path, only the pieces near the outside are kept. None is left out where the radii are not one of each per line,
// where a line has no points or points that are no numbers, and where the cells to judge are too many (lines that
// cover little of what they reach).
QList<bool> buriedLines(const QList<QList<QPointF>> &lines, const QList<double> &coverRadii,
                        const QList<double> &reachRadii);

} // namespace vorla
