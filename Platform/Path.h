#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <span>

class QPainterPath;
class QTransform;

namespace vorla {

// A vector path as a value: subpaths of moves, lines, quadratic and cubic curves and explicit
// closes, kept exactly as built. QPainterPath cannot serve as the model: it stores a close as a
// line back to the start and a quadratic curve as a cubic. Convert with toQPainterPath() for
// drawing, stroking and boolean operations.
//
// Invariants: every subpath starts with a move; a line or curve is only added where there is a
// current point (otherwise the call is ignored); drawing after a close first moves to the closed
// subpath's start, so a new subpath begins there.
class Path {
public:
    enum class ElementType { move, line, quadCurve, cubicCurve, close };

    // One element with its points in drawing order: the point for a move or line; control and end
    // for a quadratic curve; first control, second control and end for a cubic; none for a close.
    class Element {
    public:
        // Takes as many points as the type has.
        Element(ElementType type, std::span<const QPointF> points);
        Element(ElementType type, std::initializer_list<QPointF> points)
            : Element(type, std::span<const QPointF>(points.begin(), points.size())) {}

        ElementType type() const { return m_type; }
        std::span<const QPointF> points() const { return {m_points.data(), pointCount(m_type)}; }

        static std::size_t pointCount(ElementType type);

        // Exact coordinates.
        friend bool operator==(const Element &a, const Element &b);

    private:
        ElementType m_type;
        std::array<QPointF, 3> m_points;
    };

    void moveTo(QPointF point);
    void lineTo(QPointF end);
    void quadTo(QPointF control, QPointF end);
    void cubicTo(QPointF control1, QPointF control2, QPointF end);
    void closeSubpath();

    // A closed subpath through the corners, starting at the top-left and running towards the
    // top-right (clockwise on screen with y down).
    void addRect(const QRectF &rect);
    // The rectangle with each corner a quarter ellipse of the given sizes, each limited to half
    // the side; a size of 0 or less gives the plain rectangle. Starts on the top edge where the
    // top-left corner ends and runs clockwise on screen; quarter ellipses are single cubics.
    void addRoundedRect(const QRectF &rect, qreal cornerWidth, qreal cornerHeight);
    // The inscribed ellipse as four cubic arcs, starting at the right-most point and running
    // clockwise on screen (towards the bottom with y down), closed.
    void addEllipse(const QRectF &rect);
    // The arc of the given radius that touches the line from the current point to tangent1End and
    // the line from tangent1End to tangent2End: a line from the current point to where the arc
    // starts (left out when the current point is already there), then the arc as cubics, one per
    // quarter turn or less. When there is no arc (a radius of 0 or less, a current point on
    // tangent1End, or the three points in one line) it is a line to tangent1End.
    void addArc(QPointF tangent1End, QPointF tangent2End, qreal radius);
    // Appends every element of the other path.
    void addPath(const Path &other);
    // Makes room for this many elements in all, so that building a long path does not keep moving it.
    void reserve(qsizetype elements) { m_elements.reserve(elements); }

    bool isEmpty() const { return m_elements.isEmpty(); }
    const QList<Element> &elements() const { return m_elements; }
    // The end of the last element; the start of the subpath after a close; none when empty.
    std::optional<QPointF> currentPoint() const { return m_current; }

    // The smallest rectangle holding every move point and every point of the lines and curves;
    // control points count only where the curve reaches them. None for an empty path.
    std::optional<QRectF> boundingRect() const;

    // Every point of every element mapped through an affine transform.
    Path transformed(const QTransform &transform) const;

    // Winding fill. A close becomes closeSubpath() and a quadratic curve a cubic.
    QPainterPath toQPainterPath() const;
    // Each subpath that ends where it started comes back closed, its last line back to the start
    // (the one closeSubpath() adds) dropped.
    static Path fromQPainterPath(const QPainterPath &path);

    friend bool operator==(const Path &a, const Path &b) { return a.m_elements == b.m_elements; }

private:
    void append(ElementType type, std::initializer_list<QPointF> points);
    bool beginDrawing();

    QList<Element> m_elements;
    std::optional<QPointF> m_current;
    QPointF m_subpathStart;
    bool m_closed = false;
};

} // namespace vorla
