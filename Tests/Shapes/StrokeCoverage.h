#pragma once

#include "Platform/Path.h"
#include "ShapeBuilding.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/Polyline.h"

#include <QImage>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vorla::test {

// Closed shapes with strokes from well within the shape to thirty times past half its smaller side, in every
// position, and a check of a drawing of each against the area its stroke covers: for round joins that area is every
// point within the stroke's reach of the outline, on the side the position keeps.
struct StrokeCoverageCase {
    std::string name;
    ParametricShape shape;
};

inline QList<StrokeCoverageCase> strokeCoverageCases(QSizeF size = {352, 320}) {
    using Shape = ParametricShape;
    const Shape::Kind lShape = Shape::Kind::Path{
        {at(0, 0), at(1, 0, 40), at(1, 0.45), at(0.45, 0.45, 30), at(0.45, 1), at(0, 1)}, true, false};
    const std::pair<const char *, Shape::Kind> kinds[] = {
        {"rectangle", Shape::Kind::Rectangle{40, true}},
        {"ellipse", Shape::Kind::Ellipse{}},
        {"capsule", Shape::Kind::Capsule{}},
        {"ring", Shape::Kind::Ring{}},
        {"closed path", lShape},
    };
    const double half = std::min(size.width(), size.height()) / 2;
    const std::pair<const char *, double> widths[] = {
        {"below", half / 2}, {"at", half}, {"2x past", 2 * half}, {"30x past", 30 * half}};
    QList<StrokeCoverageCase> cases;
    for (const auto &[kindName, kind] : kinds) {
        for (const Shape::StrokePosition position : Shape::StrokePosition::allCases()) {
            for (const auto &[widthName, width] : widths) {
                Shape::Stroke stroke = roundStroke;
                stroke.width = width;
                const Shape::Paints paints{std::nullopt, Fill::solid(IconColor::black()), position};
                cases.append({std::string(kindName) + ", " + position.rawValue().toStdString() + ", " + widthName,
                              Shape(kind, size, stroke, paints, std::nullopt)});
            }
        }
    }
    return cases;
}

// The points of a grid over the shape's box and a quarter of it around, in shape coordinates, where the image
// (mapped from shape coordinates by `toImage`) is clearly covered while the stroke's area leaves the point out,
// or the other way round. Points within `band` image pixels of an edge of the area are not judged.
inline QStringList strokeCoverageFaults(const ParametricShape &shape, const QImage &image, const QTransform &toImage,
                                        double band = 2.5) {
    QStringList faults;
    if (image.isNull())
        return {QStringLiteral("no image")};
    const Path outline = shape.path();
    QPainterPath interior = outline.toQPainterPath();
    interior.setFillRule(Qt::WindingFill);
    const QList<Polyline> lines = Polyline::flattening(outline, 0.05);
    const auto distance = [&](QPointF p) {
        double nearest = INFINITY;
        for (const Polyline &line : lines) {
            const qsizetype n = line.points.size();
            for (qsizetype k = 0; k < n; ++k) {
                const QPointF a = line.points[k];
                const QPointF b = line.points[(k + 1) % n];
                const QPointF ab = b - a;
                const double length2 = QPointF::dotProduct(ab, ab);
                const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0;
                const QPointF q = a + t * ab - p;
                nearest = std::min(nearest, std::hypot(q.x(), q.y()));
            }
        }
        return nearest;
    };
    const ParametricShape::Paints paints = shape.effectivePaints();
    const bool doubled = paints.strokePosition != ParametricShape::StrokePosition::center;
    const double reach = doubled ? shape.stroke.width : shape.stroke.width / 2;
    const double slack = band / std::sqrt(std::abs(toImage.determinant()));
    constexpr int steps = 24;
    const QSizeF size = shape.size;
    for (int row = 0; row <= steps; ++row) {
        for (int column = 0; column <= steps; ++column) {
            const QPointF p(size.width() * (-0.25 + 1.5 * column / steps), size.height() * (-0.25 + 1.5 * row / steps));
            const double d = distance(p);
            if (d < slack || std::abs(d - reach) < slack)
                continue;
            const bool inside = interior.contains(p);
            bool covered = d < reach;
            if (paints.strokePosition == ParametricShape::StrokePosition::inside)
                covered = covered && inside;
            else if (paints.strokePosition == ParametricShape::StrokePosition::outside)
                covered = covered && !inside;
            const QPoint pixel = toImage.map(p).toPoint();
            if (!image.rect().contains(pixel))
                continue;
            const int alpha = image.pixelColor(pixel).alpha();
            if (covered ? alpha < 200 : alpha > 55) {
                faults.append(QStringLiteral("(%1, %2) %3, alpha %4")
                                  .arg(p.x())
                                  .arg(p.y())
                                  .arg(covered ? QStringLiteral("in the stroke") : QStringLiteral("outside it"))
                                  .arg(alpha));
            }
        }
    }
    return faults;
}

} // namespace vorla::test
