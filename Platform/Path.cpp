/*
 * Holds a path as a list of move, line, curve and close elements, together with the current point,
 * the start of the subpath and whether that subpath is closed. Drawing calls pass through
 * beginDrawing and append, which keep this state in step with the list, and the shapes are built
 * from those calls. Nothing is drawn until a move has set a current point. Bounds, transforms and
 * the conversion to QPainterPath read the list back; the conversion from QPainterPath also has to
 * work out which subpaths were closed.
 */
#include "Platform/Path.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// Control distance, as a fraction of the radius, of a cubic that draws a quarter circle.
constexpr qreal quarterKappa = 0.5522847498307936;

// QPointF's own comparison allows for rounding; this one does not.
bool exactlyEqual(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

qreal length(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

// For unit vectors this is the sine of the angle from a to b, its sign telling which way the turn
// goes.
qreal cross(QPointF a, QPointF b) {
    return a.x() * b.y() - a.y() * b.x();
}

qreal dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

// Roots in (0, 1) of a·t² + b·t + c, added to `roots`.
void addUnitRoots(qreal a, qreal b, qreal c, std::array<qreal, 2> &roots, int &count) {
    // The ends are left out because the callers' curves have their end points included anyway.
    const auto keep = [&](qreal t) {
        if (t > 0 && t < 1)
            roots[count++] = t;
    };
    const qreal scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (scale == 0)
        return;
    // Measured against the largest coefficient, so the test does not depend on the size of the
    // drawing. With a this small the equation is taken as linear, since dividing by a would blow
    // up.
    if (std::fabs(a) <= 1e-12 * scale) {
        if (b != 0)
            keep(-c / b);
        return;
    }
    const qreal discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return;
    // The numerically stable pair of formulas: no cancellation between b and the root.
    const qreal q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    // For a = 1, b = -0.75, c = 0.125 the square root is 0.25 and q is 0.5, giving the roots 0.5
    // and 0.25. q is zero only when b and c both are, and the root is then 0 already.
    keep(q / a);
    if (q != 0)
        keep(c / q);
}

// Grows a box around points. The first point sets all four sides, so the zeros they start with
// never count as a point at the origin, and without a point there is no rectangle.
class Extent {
public:
    void include(QPointF point) {
        if (!m_any) {
            m_left = m_right = point.x();
            m_top = m_bottom = point.y();
            m_any = true;
            return;
        }
        m_left = std::min(m_left, point.x());
        m_right = std::max(m_right, point.x());
        m_top = std::min(m_top, point.y());
        m_bottom = std::max(m_bottom, point.y());
    }

    std::optional<QRectF> rect() const {
        if (!m_any)
            return std::nullopt;
        return QRectF(QPointF(m_left, m_top), QPointF(m_right, m_bottom));
    }

private:
    bool m_any = false;
    qreal m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

QPointF cubicPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, qreal t) {
    const qreal s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
}

QPointF quadPoint(QPointF p0, QPointF p1, QPointF p2, qreal t) {
    const qreal s = 1 - t;
    return s * s * p0 + 2 * s * t * p1 + t * t * p2;
}

// Where the derivative of a cubic is zero in x or in y, strictly inside the curve.
void includeCubicExtrema(Extent &extent, QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
    std::array<qreal, 2> roots{};
    int count = 0;
    for (auto coordinate : {&QPointF::x, &QPointF::y}) {
        const qreal a0 = (p0.*coordinate)(), a1 = (p1.*coordinate)(), a2 = (p2.*coordinate)(), a3 = (p3.*coordinate)();
        // The array has room for the two roots of one axis, so the count starts over for the
        // other.
        count = 0;
        // These are the coefficients of a third of the derivative, which has the same roots. For
        // the coordinates 0, 1, 1, 0 they are 0, -2 and 1: the root is 0.5, where the curve
        // reaches 0.75.
        addUnitRoots(-a0 + 3 * a1 - 3 * a2 + a3, 2 * (a0 - 2 * a1 + a2), a1 - a0, roots, count);
        for (int i = 0; i < count; ++i)
            extent.include(cubicPoint(p0, p1, p2, p3, roots[i]));
    }
}

void includeQuadExtrema(Extent &extent, QPointF p0, QPointF p1, QPointF p2) {
    for (auto coordinate : {&QPointF::x, &QPointF::y}) {
        const qreal a0 = (p0.*coordinate)(), a1 = (p1.*coordinate)(), a2 = (p2.*coordinate)();
        const qreal denominator = a0 - 2 * a1 + a2;
        // The coordinate then changes evenly along the curve, and the end points bound it.
        if (denominator == 0)
            continue;
        // For the coordinates 0, 10, 0 this is -10 / -20 = 0.5, where the curve reaches 5, half
        // way to its control point.
        const qreal t = (a0 - a1) / denominator;
        if (t > 0 && t < 1)
            extent.include(quadPoint(p0, p1, p2, t));
    }
}

} // namespace

// Slots beyond the type's points stay at the origin, which lets the comparison below run over the
// whole array.
Path::Element::Element(ElementType type, std::span<const QPointF> points) : m_type(type), m_points{} {
    std::copy_n(points.begin(), std::min(points.size(), pointCount(type)), m_points.begin());
}

std::size_t Path::Element::pointCount(ElementType type) {
    switch (type) {
    case ElementType::move:
    case ElementType::line:
        return 1;
    case ElementType::quadCurve:
        return 2;
    case ElementType::cubicCurve:
        return 3;
    case ElementType::close:
        return 0;
    }
    return 0;
}

bool operator==(const Path::Element &a, const Path::Element &b) {
    return a.m_type == b.m_type && std::equal(a.m_points.begin(), a.m_points.end(), b.m_points.begin(), exactlyEqual);
}

void Path::append(ElementType type, std::initializer_list<QPointF> points) {
    // Past a reserved capacity Qt's list grows without spare room, copying itself at every append: grow by doubling.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(std::max<qsizetype>(8, 2 * m_elements.size()));
    m_elements.append(Element(type, points));
    // A close has no points to read; closeSubpath sets the current point itself.
    if (type != ElementType::close)
        m_current = *(points.end() - 1);
}

// Tells whether drawing may go on. After a close the next segment starts at the old subpath's
// start and needs a move of its own there: a lineTo after addRect appends a move to the top left
// corner, then the line.
bool Path::beginDrawing() {
    if (!m_current)
        return false;
    if (m_closed) {
        append(ElementType::move, {m_subpathStart});
        m_closed = false;
    }
    return true;
}

void Path::moveTo(QPointF point) {
    append(ElementType::move, {point});
    m_subpathStart = point;
    m_closed = false;
}

void Path::lineTo(QPointF end) {
    if (beginDrawing())
        append(ElementType::line, {end});
}

void Path::quadTo(QPointF control, QPointF end) {
    if (beginDrawing())
        append(ElementType::quadCurve, {control, end});
}

void Path::cubicTo(QPointF control1, QPointF control2, QPointF end) {
    if (beginDrawing())
        append(ElementType::cubicCurve, {control1, control2, end});
}

// A second close in a row, or one before any move, adds nothing. The current point returns to the
// start, from where further drawing continues.
void Path::closeSubpath() {
    if (!m_current || m_closed)
        return;
    append(ElementType::close, {});
    m_current = m_subpathStart;
    m_closed = true;
}

// The close supplies the left side. The rectangle is not normalized: a negative width alone makes
// the outline turn the other way, which matters under the winding fill that toQPainterPath sets.
void Path::addRect(const QRectF &rect) {
    moveTo(rect.topLeft());
    lineTo(rect.topRight());
    lineTo(rect.bottomRight());
    lineTo(rect.bottomLeft());
    closeSubpath();
}

void Path::addRoundedRect(const QRectF &rect, qreal cornerWidth, qreal cornerHeight) {
    const QRectF r = rect.normalized();
    // Each radius is held to half its side: corners of 15 × 15 on a 100 × 20 rectangle become 15 ×
    // 10, and the straight parts at the left and right vanish.
    const qreal rx = std::min(cornerWidth, r.width() / 2);
    const qreal ry = std::min(cornerHeight, r.height() / 2);
    // Written as a negation so that NaN, like zero or a negative radius, ends in a plain
    // rectangle.
    if (!(rx > 0 && ry > 0)) {
        addRect(r);
        return;
    }
    const qreal kx = rx * quarterKappa, ky = ry * quarterKappa;
    const qreal left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    // Sides of zero length (corners meeting in the middle) are left out.
    const auto side = [this](QPointF end) {
        if (!exactlyEqual(*m_current, end))
            lineTo(end);
    };
    // Starts just past the top left corner, and the last curve ends on the same point, so the
    // close adds no visible line.
    moveTo({left + rx, top});
    side({right - rx, top});
    cubicTo({right - rx + kx, top}, {right, top + ry - ky}, {right, top + ry});
    side({right, bottom - ry});
    cubicTo({right, bottom - ry + ky}, {right - rx + kx, bottom}, {right - rx, bottom});
    side({left + rx, bottom});
    cubicTo({left + rx - kx, bottom}, {left, bottom - ry + ky}, {left, bottom - ry});
    side({left, top + ry});
    cubicTo({left, top + ry - ky}, {left + rx - kx, top}, {left + rx, top});
    closeSubpath();
}

void Path::addEllipse(const QRectF &rect) {
    const QRectF r = rect.normalized();
    const QPointF c = r.center();
    const qreal rx = r.width() / 2, ry = r.height() / 2;
    const qreal kx = rx * quarterKappa, ky = ry * quarterKappa;
    // From the rightmost point by way of the largest y, the leftmost point and the smallest y: the
    // same turning direction as addRoundedRect.
    moveTo({c.x() + rx, c.y()});
    cubicTo({c.x() + rx, c.y() + ky}, {c.x() + kx, c.y() + ry}, {c.x(), c.y() + ry});
    cubicTo({c.x() - kx, c.y() + ry}, {c.x() - rx, c.y() + ky}, {c.x() - rx, c.y()});
    cubicTo({c.x() - rx, c.y() - ky}, {c.x() - kx, c.y() - ry}, {c.x(), c.y() - ry});
    cubicTo({c.x() + kx, c.y() - ry}, {c.x() + rx, c.y() - ky}, {c.x() + rx, c.y()});
    closeSubpath();
}

// Rounds the corner at tangent1End with an arc that touches the line from the current point and
// the line on to tangent2End. From (0, 0) with the corner (10, 0), the end (10, 10) and radius 2,
// the arc enters at (8, 0), leaves at (10, 2) and has its centre at (8, 2).
void Path::addArc(QPointF tangent1End, QPointF tangent2End, qreal radius) {
    if (!m_current)
        return;
    const QPointF corner = tangent1End;
    const QPointF toStart = *m_current - corner;
    const QPointF toEnd = tangent2End - corner;
    const qreal startLength = length(toStart), endLength = length(toEnd);
    // Without a usable radius or two directions there is no arc, and the path just goes to the
    // corner.
    if (!(radius > 0) || !std::isfinite(radius) || startLength == 0 || endLength == 0) {
        lineTo(corner);
        return;
    }
    const QPointF u = toStart / startLength, w = toEnd / endLength;
    const qreal sine = cross(u, w);
    // The angle at the corner between the two tangent lines.
    const qreal angle = std::atan2(std::fabs(sine), dot(u, w));
    // The three points lie on one line, so no circle touches both sides at a finite distance, or
    // the path doubles back on itself.
    if (std::fabs(sine) <= 1e-12 || !(angle > 0)) {
        lineTo(corner);
        return;
    }
    // Not held to the length of either side: with radius 20 in the example above, the enter point
    // is (-10, 0), behind the current point, and the line runs back to it.
    const qreal distance = radius / std::tan(angle / 2);
    const QPointF enter = corner + u * distance;
    const QPointF exit = corner + w * distance;
    const QPointF bisector = (u + w) / length(u + w);
    const QPointF centre = corner + bisector * (radius / std::sin(angle / 2));

    // Grows with the coordinates, as rounding does. A path already at the enter point gets no tiny
    // extra line.
    const qreal tolerance = 1e-9 * std::max<qreal>(1, length(enter));
    if (length(*m_current - enter) > tolerance)
        lineTo(enter);

    // Sweep from the enter point to the exit point the short way round the centre.
    const qreal startAngle = std::atan2(enter.y() - centre.y(), enter.x() - centre.x());
    // In the example the sine is -1, so the sweep is +90 degrees, from -90 degrees at the enter
    // point to 0 at the exit.
    const qreal sweep = std::copysign(M_PI - angle, -sine);
    // A piece spans at most a quarter turn, where a cubic follows a circle closely: 135 degrees
    // make two pieces of 67.5. The small subtraction keeps a quarter turn that rounding made
    // slightly larger from being split.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-12)));
    const qreal step = sweep / pieces;
    // The distance of the control points along the tangents; for a quarter turn the factor equals
    // quarterKappa. A negative step makes it negative, which points the tangents the other way as
    // well.
    const qreal k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const qreal a0 = startAngle + i * step, a1 = a0 + step;
        const QPointF p0 = centre + radius * QPointF(std::cos(a0), std::sin(a0));
        // The last piece ends on the computed exit point itself, so that no rounding from the
        // angles is left there.
        const QPointF p1 = i + 1 == pieces ? exit : centre + radius * QPointF(std::cos(a1), std::sin(a1));
        cubicTo(p0 + k * QPointF(-std::sin(a0), std::cos(a0)), p1 - k * QPointF(-std::sin(a1), std::cos(a1)), p1);
    }
}

// Replays the elements as drawing calls instead of joining the lists, so the current point, the
// subpath start and the closed state end up as if the other path had been drawn here.
void Path::addPath(const Path &other) {
    for (const Element &element : other.m_elements) {
        const std::span<const QPointF> p = element.points();
        switch (element.type()) {
        case ElementType::move:
            moveTo(p[0]);
            break;
        case ElementType::line:
            lineTo(p[0]);
            break;
        case ElementType::quadCurve:
            quadTo(p[0], p[1]);
            break;
        case ElementType::cubicCurve:
            cubicTo(p[0], p[1], p[2]);
            break;
        case ElementType::close:
            closeSubpath();
            break;
        }
    }
}

// Uses the curves' turning points, not their control points: a quadratic from (0, 0) over (5, 10)
// to (10, 0) is 5 high, not 10. A lone move counts as a point, and an empty path has no rectangle.
std::optional<QRectF> Path::boundingRect() const {
    Extent extent;
    QPointF current;
    for (const Element &element : m_elements) {
        const std::span<const QPointF> p = element.points();
        switch (element.type()) {
        case ElementType::move:
        case ElementType::line:
            break;
        case ElementType::quadCurve:
            includeQuadExtrema(extent, current, p[0], p[1]);
            break;
        case ElementType::cubicCurve:
            includeCubicExtrema(extent, current, p[0], p[1], p[2]);
            break;
        case ElementType::close:
            // A close has no points, so it must skip the reading of the last one below. It adds no
            // extent, as it only returns to a point already included.
            continue;
        }
        current = p.back();
        extent.include(current);
    }
    return extent.rect();
}

// Mapping the control points maps the curves exactly for affine transforms. The current point and
// the subpath start are mapped too, so that drawing can go on from the result.
Path Path::transformed(const QTransform &transform) const {
    Path result = *this;
    for (Element &element : result.m_elements) {
        std::array<QPointF, 3> mapped;
        std::transform(element.points().begin(), element.points().end(), mapped.begin(),
                       [&](QPointF point) { return transform.map(point); });
        element = Element(element.type(), std::span<const QPointF>(mapped.data(), element.points().size()));
    }
    if (result.m_current)
        result.m_current = transform.map(*result.m_current);
    result.m_subpathStart = transform.map(result.m_subpathStart);
    return result;
}

QPainterPath Path::toQPainterPath() const {
    QPainterPath path;
    // QPainterPath starts out with the odd-even rule, under which overlapping shapes would cut
    // holes in each other.
    path.setFillRule(Qt::WindingFill);
    for (const Element &element : m_elements) {
        const std::span<const QPointF> p = element.points();
        switch (element.type()) {
        case ElementType::move:
            path.moveTo(p[0]);
            break;
        case ElementType::line:
            path.lineTo(p[0]);
            break;
        case ElementType::quadCurve:
            path.quadTo(p[0], p[1]);
            break;
        case ElementType::cubicCurve:
            path.cubicTo(p[0], p[1], p[2]);
            break;
        case ElementType::close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// QPainterPath has no close element: closing there only leads a line back to the start. A subpath
// that ends where it began is therefore taken as closed. The source's fill rule is not carried
// over.
Path Path::fromQPainterPath(const QPainterPath &source) {
    Path path;
    qsizetype subpathBegin = 0; // index in path.m_elements of the current subpath's move
    const auto finishSubpath = [&] {
        // A lone move is no shape to close. Qt's point comparison allows for rounding, so an end
        // that misses the start by that much still counts.
        if (path.m_elements.size() - subpathBegin < 2 || path.m_current != path.m_subpathStart)
            return;
        // The close draws this line itself: a move to A with lines to B, C and A becomes a move,
        // two lines and a close. A curve back to the start has to stay.
        if (path.m_elements.back().type() == ElementType::line)
            path.m_elements.removeLast();
        path.m_current = path.m_elements.back().points().back();
        path.closeSubpath();
    };
    for (int i = 0; i < source.elementCount(); ++i) {
        const QPainterPath::Element element = source.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            finishSubpath();
            // Taken after the previous subpath is finished, which can remove a line and add a
            // close.
            subpathBegin = path.m_elements.size();
            path.moveTo(element);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(element);
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic as three elements, the first control point here and the rest as
            // data elements, which are read together and skipped. A curve cut short at the end is
            // left out. Quadratic curves come back as cubics, the form in which Qt keeps them.
            if (i + 2 < source.elementCount()) {
                path.cubicTo(element, source.elementAt(i + 1), source.elementAt(i + 2));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // No move follows the last subpath to finish it.
    finishSubpath();
    return path;
}

} // namespace vorla
