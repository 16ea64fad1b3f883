/*
 * Builds the continuous-cornered outline in a Path and converts it for drawing with Qt.
 */
#include "App/Shell/IconShape.h"

#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"

namespace vorla {

QPainterPath IconShape::roundedRect(const QRectF &rect, double radius) {
    Path path;
    ParametricShape::addContinuousRoundedRect(rect, radius, path);
    return path.toQPainterPath();
}

} // namespace vorla
