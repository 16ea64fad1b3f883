#include "Shapes/ParametricShape.h"

#include "Platform/Path.h"
#include "SVG/SVGNumber.h"
#include "Shapes/PointPath.h"
#include "Shapes/Polyline.h"
#include "Shapes/StrokeOutline.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace vorla {

namespace {

constexpr double degree = std::numbers::pi / 180;
// 360/64: a full circle in 64 pieces keeps the cubic error far below a device pixel at any drawable size.
constexpr double drawnArcPiece = 5.625;
// Editable arcs use the fewest pieces a cubic can follow closely, so the user gets few points.
constexpr double editableArcPiece = 90;
// 4/3·tan(22.5°): the handle length of a quarter circle of radius 1.
constexpr double quarterCircleHandle = 0.5522847498307935;
// How far miter tips may reach, in half widths, on shapes with sharp turns.
constexpr double miterOverhang = 4;

// Corner points in units of the radius, measured from the corner along the incoming edge (u) and across it
// (v): a start point on the incoming edge, then three cubics (control, control, end) ending on the outgoing edge.
using CornerTable = std::array<QPointF, 10>;

// A corner of continuous curvature: it starts 1.52866483 radii before the corner, so its curvature grows from
// zero instead of jumping as a circular corner's does.
constexpr CornerTable continuousCorner = {{
    {1.52866483, 0},
    {1.08849323, 0},
    {0.86840689, 0},
    {0.63149399, 0.074911},
    {0.37282392, 0.16905899},
    {0.16905899, 0.37282392},
    {0.074911, 0.63149399},
    {0, 0.86840689},
    {0, 1.08849323},
    {0, 1.52866483},
}};
constexpr double continuousCornerReach = 1.52866483;

// The quarter circle of radius 1 centred at (1, 1) in three cubics of 30 degrees, laid out like the table.
const CornerTable &circularCorner() {
    static const CornerTable table = [] {
        const double k = 4.0 / 3.0 * std::tan(7.5 * degree);
        const auto on = [](double a) { return QPointF(1 - std::sin(a), 1 - std::cos(a)); };
        CornerTable corner;
        corner[0] = on(0);
        for (int piece = 0; piece < 3; ++piece) {
            const double a0 = piece * 30 * degree;
            const double a1 = (piece + 1) * 30 * degree;
            corner[1 + piece * 3] = on(a0) + QPointF(-k * std::cos(a0), k * std::sin(a0));
            corner[2 + piece * 3] = on(a1) + QPointF(k * std::cos(a1), -k * std::sin(a1));
            corner[3 + piece * 3] = on(a1);
        }
        return corner;
    }();
    return table;
}

// Places a corner table point at one corner of a rectangle: 0 top-right, 1 bottom-right, 2 bottom-left,
// 3 top-left, so that the corners follow each other clockwise.
QPointF cornerPoint(int corner, QPointF p, double r, const QRectF &rect) {
    switch (corner) {
    case 0:
        return {rect.right() - r * p.x(), rect.top() + r * p.y()};
    case 1:
        return {rect.right() - r * p.y(), rect.bottom() - r * p.x()};
    case 2:
        return {rect.left() + r * p.x(), rect.bottom() - r * p.y()};
    default:
        return {rect.left() + r * p.y(), rect.top() + r * p.x()};
    }
}

// The ellipse inscribed in a box, angles in degrees from 12 o'clock, clockwise on the y-down canvas.
struct InscribedEllipse {
    QPointF center;
    double rx;
    double ry;

    explicit InscribedEllipse(QSizeF size)
        : center(size.width() / 2, size.height() / 2), rx(size.width() / 2), ry(size.height() / 2) {}

    QPointF at(double degrees) const {
        const double a = degrees * degree;
        return center + QPointF(rx * std::sin(a), -ry * std::cos(a));
    }
    // The derivative by the angle in radians.
    QPointF tangent(double degrees) const {
        const double a = degrees * degree;
        return {rx * std::cos(a), ry * std::sin(a)};
    }

    // The arc from start through sweep degrees in equal cubic pieces, continuing the current subpath.
    void addArc(Path &path, double start, double sweep, int pieces) const {
        const double step = sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step * degree / 4);
        for (int i = 0; i < pieces; ++i) {
            const double a0 = start + i * step;
            const double a1 = a0 + step;
            path.cubicTo(at(a0) + k * tangent(a0), at(a1) - k * tangent(a1), at(a1));
        }
    }
};

// The sweep of an arc capped at a full turn; none when nothing is drawn (NaN included).
std::optional<double> arcSweep(const ParametricShape::Kind::Arc &arc) {
    const double sweep = arc.end - arc.start;
    if (!(sweep > 0))
        return std::nullopt;
    return std::min(sweep, 360.0);
}

Path arcPath(const ParametricShape::Kind::Arc &arc, QSizeF size, double pieceDegrees, int minimumPieces) {
    Path path;
    const std::optional<double> sweep = arcSweep(arc);
    if (!sweep)
        return path;
    const int pieces = std::max(minimumPieces, int(std::ceil(*sweep / pieceDegrees)));
    const InscribedEllipse ellipse(size);
    path.moveTo(ellipse.at(arc.start));
    ellipse.addArc(path, arc.start, *sweep, pieces);
    return path;
}

PointPath scaledPenPath(const ParametricShape::Kind::Path &pen, QSizeF size) {
    // Corner radii are already in points, so only positions and handles scale.
    return PointPath(pen.points, pen.closed).applying(QTransform::fromScale(size.width(), size.height()), 1);
}

} // namespace

Path ParametricShape::path() const {
    const QRectF box(QPointF(0, 0), size);
    const double shorterHalf = std::min(size.width(), size.height()) / 2;
    Path result;
    switch (kind.kindCase()) {
    case Kind::rectangle: {
        const auto *rectangle = kind.as<Kind::Rectangle>();
        const double r = std::min(shorterHalf, std::max(0.0, rectangle->cornerRadius));
        if (rectangle->continuous)
            addContinuousRoundedRect(box, rectangle->cornerRadius, result);
        else
            result.addRoundedRect(box, r, r);
        break;
    }
    case Kind::capsule:
        result.addRoundedRect(box, shorterHalf, shorterHalf);
        break;
    case Kind::ellipse:
    case Kind::ring:
        result.addEllipse(box);
        break;
    case Kind::line: {
        const auto *line = kind.as<Kind::Line>();
        result.moveTo(QPointF(size.width() * line->from.x(), size.height() * line->from.y()));
        result.lineTo(QPointF(size.width() * line->to.x(), size.height() * line->to.y()));
        break;
    }
    case Kind::chart: {
        const QList<QPointF> points = chartPoints(kind.as<Kind::Chart>()->values, box);
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (i == 0)
                result.moveTo(points[i]);
            else
                result.lineTo(points[i]);
        }
        break;
    }
    case Kind::arc:
        result = arcPath(*kind.as<Kind::Arc>(), size, drawnArcPiece, 2);
        break;
    case Kind::path:
        result = scaledPenPath(*kind.as<Kind::Path>(), size).cgPath(true);
        break;
    }
    return result;
}

bool ParametricShape::isStroked() const {
    if (paints)
        return paints->stroke.has_value();
    switch (kind.kindCase()) {
    case Kind::line:
    case Kind::chart:
    case Kind::arc:
    case Kind::ring:
        return true;
    case Kind::path:
        return kind.as<Kind::Path>()->stroked;
    case Kind::rectangle:
    case Kind::ellipse:
    case Kind::capsule:
        return false;
    }
    Q_UNREACHABLE();
    return false;
}

double ParametricShape::strokeOverhang() const {
    if (!isStroked())
        return 0;
    const double width = stroke.width * (stroke.profile ? stroke.profile->widest() : 1);
    double reach = width / 2;
    if (paints) {
        switch (paints->strokePosition) {
        case StrokePosition::inside:
            reach = 0;
            break;
        case StrokePosition::center:
            reach = width / 2;
            break;
        case StrokePosition::outside:
            reach = width;
            break;
        }
    }
    // Miter tips and square caps reach past the half width; the factor bounds how far.
    double factor = 1;
    switch (kind.kindCase()) {
    case Kind::line:
    case Kind::chart:
    case Kind::arc:
    case Kind::path:
        if (stroke.join == Stroke::Join::miter)
            factor = miterOverhang;
        else if (stroke.cap == Stroke::Cap::square)
            factor = std::numbers::sqrt2;
        break;
    case Kind::rectangle:
        if (stroke.join == Stroke::Join::miter)
            factor = std::numbers::sqrt2;
        break;
    case Kind::ellipse:
    case Kind::capsule:
    case Kind::ring:
        break;
    }
    return reach * factor;
}

QSizeF ParametricShape::drawnSize() const {
    const double margin = 2 * overhang();
    return {size.width() + margin, size.height() + margin};
}

double ParametricShape::maxCornerRadius() const {
    if (kind.kindCase() != Kind::rectangle)
        return 0;
    return std::min(size.width(), size.height()) / 2;
}

PointPath ParametricShape::pointPath() const {
    const QRectF box(QPointF(0, 0), size);
    switch (kind.kindCase()) {
    case Kind::rectangle:
        return corners(box, kind.as<Kind::Rectangle>()->cornerRadius);
    case Kind::capsule:
        return corners(box, std::min(size.width(), size.height()) / 2);
    case Kind::line:
    case Kind::chart:
    case Kind::ellipse:
        return PointPath(path());
    case Kind::arc: {
        const auto *arc = kind.as<Kind::Arc>();
        Path outline = arcPath(*arc, size, editableArcPiece, 1);
        if (arc->end - arc->start >= 360)
            outline.closeSubpath();
        return PointPath(outline);
    }
    case Kind::ring: {
        const InscribedEllipse ellipse(size);
        Path outline;
        outline.moveTo(ellipse.at(0));
        for (int quarter = 0; quarter < 4; ++quarter) {
            const double a0 = quarter * 90;
            const double a1 = a0 + 90;
            outline.cubicTo(ellipse.at(a0) + quarterCircleHandle * ellipse.tangent(a0),
                            ellipse.at(a1) - quarterCircleHandle * ellipse.tangent(a1), ellipse.at(a1));
        }
        outline.closeSubpath();
        return PointPath(outline);
    }
    case Kind::path:
        return scaledPenPath(*kind.as<Kind::Path>(), size);
    }
    Q_UNREACHABLE();
    return PointPath();
}

QList<QPointF> ParametricShape::chartPoints(const QList<double> &values, const QRectF &rect) {
    QList<QPointF> points;
    if (values.isEmpty())
        return points;
    double step = 0;
    double lo = values.first();
    double range = 0;
    if (values.size() > 1) {
        step = rect.width() / double(values.size() - 1);
        const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
        lo = *smallest;
        range = *largest - *smallest;
    }
    points.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double f = range == 0 ? 0.5 : (values[i] - lo) / range;
        points.append(QPointF(rect.left() + step * double(i), rect.bottom() - f * rect.height()));
    }
    return points;
}

void ParametricShape::addContinuousRoundedRect(const QRectF &rect, double radius, Path &path) {
    const double half = std::min(rect.width(), rect.height()) / 2;
    const double r = std::min(half, std::max(0.0, radius));
    if (!(r > 0)) {
        path.addRect(rect);
        return;
    }
    // 1 while the sides leave room for the whole continuous corner, falling to 0 (a circular corner) at r = half.
    const double t = std::clamp((half / r - 1) / (continuousCornerReach - 1), 0.0, 1.0);
    const CornerTable &circular = circularCorner();
    CornerTable blend;
    for (size_t i = 0; i < blend.size(); ++i)
        blend[i] = circular[i] + (continuousCorner[i] - circular[i]) * t;

    path.moveTo(QPointF(rect.left() + r * blend[0].x(), rect.top()));
    for (int corner = 0; corner < 4; ++corner) {
        const auto a = [&](int i) { return cornerPoint(corner, blend[i], r, rect); };
        path.lineTo(a(0));
        path.cubicTo(a(1), a(2), a(3));
        path.cubicTo(a(4), a(5), a(6));
        path.cubicTo(a(7), a(8), a(9));
    }
    path.closeSubpath();
}

PointPath ParametricShape::corners(const QRectF &rect, double radius) {
    const double cornerRadius = std::max(0.0, radius);
    QList<PathPoint> points;
    for (QPointF corner : {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()})
        points.append(PathPoint(corner, std::nullopt, std::nullopt, PathPoint::Mirroring::none, cornerRadius));
    return PointPath(points, true);
}

Path ParametricShape::strokeOutline(const std::optional<Path> &along, std::optional<double> width) const {
    return vorla::strokeOutline(along.value_or(path()), width.value_or(stroke.width), stroke.profile, stroke.cap, stroke.join,
                         Polyline::strokeTolerance);
}

} // namespace vorla
