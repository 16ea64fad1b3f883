#include "Shapes/FilledArea.h"

#include "Shapes/Polyline.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace vorla::FilledArea {

namespace {

using Contours = ClipperLib::Paths;

// The clipper works on integer coordinates. Points are scaled by a power of two that keeps every coordinate
// within the range its fast 64-bit arithmetic covers, and no finer than a millionth of a point.
class Grid {
public:
    // `margin` is how far beyond its points a result may reach.
    explicit Grid(std::initializer_list<const QList<Polyline> *> lines, double margin = 0)
        : Grid(QList<const QList<Polyline> *>(lines), margin) {}
    explicit Grid(const QList<const QList<Polyline> *> &lines, double margin = 0) {
        double largest = 0;
        for (const QList<Polyline> *subpaths : lines) {
            for (const Polyline &line : *subpaths) {
                for (const QPointF point : line.points) {
                    if (std::isfinite(point.x()) && std::isfinite(point.y()))
                        largest = std::max({largest, std::abs(point.x()), std::abs(point.y())});
                }
            }
        }
        largest += margin;
        int exponent = 20;
        if (largest > 0)
            exponent = std::min(exponent, int(std::floor(std::log2(double(ClipperLib::loRange) / largest))));
        m_scale = std::ldexp(1.0, exponent);
    }

    // Points that are no numbers are left out, as a path drawing them would leave them out.
    Contours contours(const QList<Polyline> &lines) const {
        Contours result;
        result.reserve(lines.size());
        for (const Polyline &line : lines) {
            ClipperLib::Path contour;
            contour.reserve(line.points.size());
            for (const QPointF point : line.points) {
                if (std::isfinite(point.x()) && std::isfinite(point.y()))
                    contour.emplace_back(ClipperLib::cInt(std::llround(point.x() * m_scale)),
                                         ClipperLib::cInt(std::llround(point.y() * m_scale)));
            }
            if (contour.size() >= 3)
                result.push_back(std::move(contour));
        }
        return result;
    }

    // The clipper turns outer contours one way and holes the other, so the non-zero rule fills them as meant.
    Path path(const Contours &contours) const {
        Path result;
        std::size_t elements = 0;
        for (const ClipperLib::Path &contour : contours)
            elements += contour.size() + 1;
        result.reserve(qsizetype(elements));
        for (const ClipperLib::Path &contour : contours) {
            if (contour.size() < 3)
                continue;
            result.moveTo(point(contour.front()));
            for (std::size_t k = 1; k < contour.size(); ++k)
                result.lineTo(point(contour[k]));
            result.closeSubpath();
        }
        return result;
    }

    double scale() const { return m_scale; }

private:
    QPointF point(const ClipperLib::IntPoint &point) const { return {point.X / m_scale, point.Y / m_scale}; }

    double m_scale = 1;
};

// Whether the edges of the contours cross at most `budget` times, judged by spreading them over a grid of about one
// cell per edge: two edges that cross share the cell of their crossing, so only edges that share a cell are tested,
// and each crossing is counted in its own cell. With a reach, each edge stands for everything within that distance of
// it, as the edges of an area grown by the reach do, and every pair of edges that share a cell counts. Stops past the
// budget or past a bounded number of tests, so it costs time linear in the edges and the budget.
class CrossingCount {
public:
    CrossingCount(const Contours &contours, double reach) : m_contours(contours), m_reach(reach) {
        double right = -std::numeric_limits<double>::infinity();
        double bottom = -std::numeric_limits<double>::infinity();
        for (const ClipperLib::Path &contour : contours) {
            m_edges += qint64(contour.size());
            for (const ClipperLib::IntPoint &point : contour) {
                m_left = std::min(m_left, double(point.X) - reach);
                m_top = std::min(m_top, double(point.Y) - reach);
                right = std::max(right, double(point.X) + reach);
                bottom = std::max(bottom, double(point.Y) + reach);
            }
        }
        // Square cells, about as many as there are edges, and none smaller than the reach.
        const double width = std::max(right - m_left, 0.0);
        const double height = std::max(bottom - m_top, 0.0);
        const double edges = double(std::max<qint64>(m_edges, 1));
        m_cellSide = std::max({std::sqrt(width * height / edges), std::max(width, height) / edges, reach, 1.0});
        m_columns = int(std::floor(width / m_cellSide)) + 1;
        m_rows = int(std::floor(height / m_cellSide)) + 1;
    }

    // How many times the edges cross, judged as isWithin() judges them; none past the budget.
    std::optional<qint64> crossings(qint64 budget) {
        if (!isWithin(budget))
            return std::nullopt;
        return m_pairs;
    }

    // How many pairs of edges share a cell, found without testing any: no fewer than the crossings. None past the
    // limit.
    std::optional<qint64> sharedPairs(qint64 limit) {
        if (!isWithin(limit, 16, limit, limit))
            return std::nullopt;
        return m_shared;
    }

    // Past `visitsPerEdge` cells for each edge and as many as the budget, long edges pass through so many cells that
    // they are judged to cross too often; so are edges of which more than `pairLimit` pairs share a cell, untested.
    // Edges of which no more than `untestedPairs` pairs share a cell are judged within it untested.
    bool isWithin(qint64 budget, qint64 visitsPerEdge = 16, qint64 pairLimit = std::numeric_limits<qint64>::max(),
                  qint64 untestedPairs = -1) {
        if (m_edges == 0)
            return true;
        if (m_reach > 0)
            m_cells.assign(std::size_t(m_columns) * std::size_t(m_rows), 0);
        m_pairs = 0;
        m_visits.clear();
        m_visitsLeft = visitsPerEdge * m_edges + budget;
        if (!(m_reach > 0))
            m_visits.reserve(std::size_t(std::min(m_visitsLeft, 4 * m_edges)));
        for (std::size_t c = 0; c < m_contours.size(); ++c) {
            const ClipperLib::Path &contour = m_contours[c];
            for (std::size_t k = 0; k < contour.size(); ++k) {
                m_edge = {c, k};
                const ClipperLib::IntPoint &from = contour[k];
                const ClipperLib::IntPoint &to = contour[(k + 1) % contour.size()];
                if (!(m_reach > 0 ? addReach(from, to, budget) : addEdge(from, to, budget)))
                    return false;
            }
        }
        return m_reach > 0 || countCrossings(budget, pairLimit, untestedPairs);
    }

private:
    struct EdgeIndex {
        std::size_t contour;
        std::size_t index;
    };
    struct Visit {
        std::size_t cell;
        EdgeIndex edge;
    };

    double column(double x) const { return (x - m_left) / m_cellSide; }
    double row(double y) const { return (y - m_top) / m_cellSide; }
    int cellColumn(double x) const { return std::clamp(int(std::floor(column(x))), 0, m_columns - 1); }
    int cellRow(double y) const { return std::clamp(int(std::floor(row(y))), 0, m_rows - 1); }
    std::size_t cell(int cellColumn, int cellRow) const {
        return std::size_t(cellRow) * std::size_t(m_columns) + std::size_t(cellColumn);
    }

    bool visit(int cellColumn, int cellRow, qint64 budget) {
        if (--m_visitsLeft < 0)
            return false;
        if (!(m_reach > 0)) {
            m_visits.push_back({cell(cellColumn, cellRow), m_edge});
            return true;
        }
        unsigned &count = m_cells[cell(cellColumn, cellRow)];
        m_pairs += count++;
        return m_pairs <= budget;
    }

    // Walks the cells the edge passes through, from the start's cell to the end's.
    bool addEdge(const ClipperLib::IntPoint &from, const ClipperLib::IntPoint &to, qint64 budget) {
        const double x = column(double(from.X));
        const double y = row(double(from.Y));
        const double dx = column(double(to.X)) - x;
        const double dy = row(double(to.Y)) - y;
        int c = cellColumn(double(from.X));
        int r = cellRow(double(from.Y));
        const int lastColumn = cellColumn(double(to.X));
        const int lastRow = cellRow(double(to.Y));
        const int stepX = lastColumn > c ? 1 : -1;
        const int stepY = lastRow > r ? 1 : -1;
        constexpr double never = std::numeric_limits<double>::infinity();
        double nextX = dx != 0 ? ((stepX > 0 ? c + 1 : c) - x) / dx : never;
        double nextY = dy != 0 ? ((stepY > 0 ? r + 1 : r) - y) / dy : never;
        const double deltaX = dx != 0 ? std::abs(1 / dx) : never;
        const double deltaY = dy != 0 ? std::abs(1 / dy) : never;
        for (int steps = std::abs(lastColumn - c) + std::abs(lastRow - r); steps >= 0; --steps) {
            if (!visit(c, r, budget))
                return false;
            if (c != lastColumn && (r == lastRow || nextX < nextY)) {
                c += stepX;
                nextX += deltaX;
            } else if (r != lastRow) {
                r += stepY;
                nextY += deltaY;
            }
        }
        return true;
    }

    // Every cell of the edge's box grown by the reach.
    bool addReach(const ClipperLib::IntPoint &from, const ClipperLib::IntPoint &to, qint64 budget) {
        const int firstColumn = cellColumn(double(std::min(from.X, to.X)) - m_reach);
        const int lastColumn = cellColumn(double(std::max(from.X, to.X)) + m_reach);
        const int firstRow = cellRow(double(std::min(from.Y, to.Y)) - m_reach);
        const int lastRow = cellRow(double(std::max(from.Y, to.Y)) + m_reach);
        for (int r = firstRow; r <= lastRow; ++r) {
            for (int c = firstColumn; c <= lastColumn; ++c) {
                if (!visit(c, r, budget))
                    return false;
            }
        }
        return true;
    }

    QPointF start(EdgeIndex edge) const {
        const ClipperLib::IntPoint &point = m_contours[edge.contour][edge.index];
        return {double(point.X), double(point.Y)};
    }
    QPointF end(EdgeIndex edge) const {
        const ClipperLib::Path &contour = m_contours[edge.contour];
        const ClipperLib::IntPoint &point = contour[(edge.index + 1) % contour.size()];
        return {double(point.X), double(point.Y)};
    }

    // Neighbours along a contour share their common point, which is no crossing.
    bool areNeighbours(EdgeIndex a, EdgeIndex b) const {
        if (a.contour != b.contour)
            return false;
        const std::size_t size = m_contours[a.contour].size();
        return (a.index + 1) % size == b.index || (b.index + 1) % size == a.index;
    }

    // Whether the two edges meet at a point of the cell, or overlap along a line there.
    bool meetIn(std::size_t cellIndex, EdgeIndex a, EdgeIndex b) const {
        const QPointF p = start(a);
        const QPointF pq = end(a) - p;
        const QPointF r = start(b);
        const QPointF rs = end(b) - r;
        const auto side = [](QPointF u, QPointF v) { return u.x() * v.y() - u.y() * v.x(); };
        const double r1 = side(pq, r - p);
        const double r2 = side(pq, r + rs - p);
        const double p1 = side(rs, p - r);
        const double p2 = side(rs, p + pq - r);
        if ((r1 > 0 && r2 > 0) || (r1 < 0 && r2 < 0) || (p1 > 0 && p2 > 0) || (p1 < 0 && p2 < 0))
            return false;
        const QPointF at = p1 != p2 ? p + pq * (p1 / (p1 - p2)) : p;
        return cell(cellColumn(at.x()), cellRow(at.y())) == cellIndex;
    }

    // Tests each pair of edges that share a cell, up to a number of tests a few times the budget and the edges. The
    // visits are put in order of their cells by counting, in time linear in them and the cells.
    bool countCrossings(qint64 budget, qint64 pairLimit, qint64 untestedPairs) {
        const std::size_t cells = std::size_t(m_columns) * std::size_t(m_rows);
        std::vector<std::size_t> cellStart(cells + 1, 0);
        for (const Visit &visit : m_visits)
            ++cellStart[visit.cell + 1];
        for (std::size_t c = 0; c < cells; ++c)
            cellStart[c + 1] += cellStart[c];
        std::vector<EdgeIndex> edges(m_visits.size());
        std::vector<std::size_t> next(cellStart.begin(), cellStart.end() - 1);
        for (const Visit &visit : m_visits)
            edges[next[visit.cell]++] = visit.edge;
        m_shared = 0;
        for (std::size_t c = 0; c < cells && m_shared <= pairLimit; ++c) {
            const auto shared = qint64(cellStart[c + 1] - cellStart[c]);
            m_shared += shared * (shared - 1) / 2;
        }
        if (m_shared > pairLimit)
            return false;
        if (m_shared <= untestedPairs)
            return true;
        qint64 testsLeft = 16 * (budget + m_edges);
        for (std::size_t c = 0; c < cells; ++c) {
            for (std::size_t i = cellStart[c]; i < cellStart[c + 1]; ++i) {
                for (std::size_t j = i + 1; j < cellStart[c + 1]; ++j) {
                    if (--testsLeft < 0)
                        return false;
                    if (!areNeighbours(edges[i], edges[j]) && meetIn(c, edges[i], edges[j]) && ++m_pairs > budget)
                        return false;
                }
            }
        }
        return true;
    }

    const Contours &m_contours;
    double m_reach;
    qint64 m_edges = 0;
    double m_left = std::numeric_limits<double>::infinity();
    double m_top = std::numeric_limits<double>::infinity();
    double m_cellSide = 1;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<unsigned> m_cells;
    std::vector<Visit> m_visits;
    EdgeIndex m_edge{0, 0};
    qint64 m_pairs = 0;
    qint64 m_shared = 0;
    qint64 m_visitsLeft = 0;
};

bool isAffordable(const Contours &contours, double reach = 0) {
    return CrossingCount(contours, reach).isWithin(crossingBudget);
}

bool isAffordable(const Contours &a, const Contours &b) {
    Contours both = a;
    both.insert(both.end(), b.begin(), b.end());
    return isAffordable(both);
}

// The part of closed contours on one side of a line across one axis, the line included: each contour clipped to the
// half-plane, edge by edge. Where an edge crosses the line the point is worked out from the edge alone, so both
// sides cut it at the same point and their parts meet exactly; winding numbers on the kept side stay as they were.
class HalfPlane {
public:
    HalfPlane(bool acrossX, ClipperLib::cInt at, bool below) : m_acrossX(acrossX), m_at(at), m_below(below) {}

    Contours of(const Contours &contours) const {
        Contours result;
        for (const ClipperLib::Path &contour : contours) {
            if (contour.empty())
                continue;
            ClipperLib::Path kept;
            const ClipperLib::IntPoint *previous = &contour.back();
            for (const ClipperLib::IntPoint &point : contour) {
                const ClipperLib::cInt from = along(*previous) - m_at;
                const ClipperLib::cInt to = along(point) - m_at;
                if ((from < 0 && to > 0) || (from > 0 && to < 0))
                    kept.push_back(crossing(*previous, point));
                if (m_below ? to <= 0 : to >= 0)
                    kept.push_back(point);
                previous = &point;
            }
            if (kept.size() >= 3)
                result.push_back(std::move(kept));
        }
        return result;
    }

private:
    ClipperLib::cInt along(const ClipperLib::IntPoint &point) const { return m_acrossX ? point.X : point.Y; }
    ClipperLib::cInt across(const ClipperLib::IntPoint &point) const { return m_acrossX ? point.Y : point.X; }

    ClipperLib::IntPoint crossing(const ClipperLib::IntPoint &from, const ClipperLib::IntPoint &to) const {
        const double t = double(m_at - along(from)) / double(along(to) - along(from));
        const auto other = ClipperLib::cInt(std::llround(double(across(from)) + t * double(across(to) - across(from))));
        return m_acrossX ? ClipperLib::IntPoint(m_at, other) : ClipperLib::IntPoint(other, m_at);
    }

    bool m_acrossX;
    ClipperLib::cInt m_at;
    bool m_below;
};

// A plain union rather than the library's simplification, which also splits contours where they touch at a point,
// at a cost that grows with the square of the contours: touching contours fill the same either way. The library's
// sweep costs each edge the edges across its scanline, which a long outline wandering over its area keeps in the
// hundreds; so many edges are cut in halves across the longer side at the middle of their points, each half united
// alone: the halves' contours meet only along the cut, and each edge costs only the edges of its half.
Contours united(const Contours &contours, int depth = 0) {
    // Below this many edges cutting saves less than it costs; the depth bounds the pieces at 256. Under strokes a tenth
    // to a fifth as wide as a long pen path, pieces of a thousand edges cost 10 to 15% less than pieces of four
    // thousand.
    constexpr std::size_t uncutEdges = 1024;
    constexpr int deepestCut = 8;
    std::size_t edges = 0;
    for (const ClipperLib::Path &contour : contours)
        edges += contour.size();
    if (edges <= uncutEdges || depth >= deepestCut) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(contours, ClipperLib::ptSubject, true);
        Contours result;
        clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return result;
    }
    ClipperLib::IntPoint least(std::numeric_limits<ClipperLib::cInt>::max(),
                               std::numeric_limits<ClipperLib::cInt>::max());
    ClipperLib::IntPoint most(std::numeric_limits<ClipperLib::cInt>::min(),
                              std::numeric_limits<ClipperLib::cInt>::min());
    for (const ClipperLib::Path &contour : contours) {
        for (const ClipperLib::IntPoint &point : contour) {
            least = {std::min(least.X, point.X), std::min(least.Y, point.Y)};
            most = {std::max(most.X, point.X), std::max(most.Y, point.Y)};
        }
    }
    const bool acrossX = most.X - least.X >= most.Y - least.Y;
    std::vector<ClipperLib::cInt> positions;
    positions.reserve(edges);
    for (const ClipperLib::Path &contour : contours) {
        for (const ClipperLib::IntPoint &point : contour)
            positions.push_back(acrossX ? point.X : point.Y);
    }
    const auto middle = positions.begin() + std::ptrdiff_t(positions.size() / 2);
    std::nth_element(positions.begin(), middle, positions.end());
    Contours result = united(HalfPlane(acrossX, *middle, true).of(contours), depth + 1);
    Contours other = united(HalfPlane(acrossX, *middle, false).of(contours), depth + 1);
    result.insert(result.end(), std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
    return result;
}

// The area's contours grown by the distance, with round corners.
std::optional<Path> grownArea(const Contours &area, const Grid &grid, double distance) {
    // The grown edges cross wherever the area's edges come within twice the distance of each other.
    if (!isAffordable(area, distance * grid.scale()))
        return std::nullopt;
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = Polyline::strokeTolerance * grid.scale();
    offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    Contours result;
    offset.Execute(result, distance * grid.scale());
    return grid.path(result);
}

QList<Polyline> flattened(const Path &path) {
    return Polyline::flattening(path, Polyline::strokeTolerance);
}

std::optional<Path> combined(const Path &a, const Path &b, ClipperLib::ClipType operation) {
    const QList<Polyline> subjectLines = flattened(a);
    const QList<Polyline> clipLines = flattened(b);
    const Grid grid({&subjectLines, &clipLines});
    const Contours subject = grid.contours(subjectLines);
    const Contours clip = grid.contours(clipLines);
    if (!isAffordable(subject, clip))
        return std::nullopt;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    Contours result;
    clipper.Execute(operation, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return grid.path(result);
}

} // namespace

std::optional<Path> united(const Path &a, const Path &b) {
    return combined(a, b, ClipperLib::ctUnion);
}

std::optional<Path> intersected(const Path &a, const Path &b) {
    return combined(a, b, ClipperLib::ctIntersection);
}

std::optional<Path> subtracted(const Path &a, const Path &b) {
    return combined(a, b, ClipperLib::ctDifference);
}

std::optional<Path> normalized(const Path &path) {
    const QList<Polyline> lines = flattened(path);
    const Grid grid({&lines});
    const Contours contours = grid.contours(lines);
    if (!isAffordable(contours))
        return std::nullopt;
    return grid.path(united(contours));
}

std::optional<Path> united(const QList<Path> &areas) {
    // The union in one go costs about as much for each crossing as for a few edges, and two by two costs each edge
    // again at every step: past a few crossings for each edge, and some thousands in all, two by two costs less.
    constexpr qint64 crossingsAtOnce = 20000;
    constexpr qint64 crossingsPerEdgeAtOnce = 4;
    // Counting the crossings costs about as much as uniting at once, and where they are near that many, far more
    // than choosing wrongly: the choice is made by the pairs of edges that share a cell, which cross no more often.
    // Where there are more than a few times that many, two by two is taken; where there are no more and no more than
    // the budget, at once; only in between are the crossings counted. A long hand-drawn pen path's outline shares two
    // to four times that many pairs, a stroke far wider than its path ten times and more.
    constexpr qint64 pairsPerCrossingAtOnce = 6;
    QList<QList<Polyline>> lines;
    lines.reserve(areas.size());
    for (const Path &area : areas)
        lines.append(flattened(area));
    QList<const QList<Polyline> *> allLines;
    for (const QList<Polyline> &area : lines)
        allLines.append(&area);
    const Grid grid(allLines);
    std::vector<Contours> level;
    level.reserve(std::size_t(lines.size()));
    Contours all;
    qint64 edges = 0;
    for (const QList<Polyline> &area : lines) {
        level.push_back(grid.contours(area));
        all.insert(all.end(), level.back().begin(), level.back().end());
        for (const ClipperLib::Path &contour : level.back())
            edges += qint64(contour.size());
    }
    const qint64 atOnce = std::max(crossingsAtOnce, crossingsPerEdgeAtOnce * edges);
    if (CrossingCount(all, 0).isWithin(atOnce, 2, pairsPerCrossingAtOnce * atOnce,
                                       std::min(pairsPerCrossingAtOnce * atOnce, crossingBudget)))
        return grid.path(united(all));
    // Each area united alone, then neighbours two by two, all within one budget. Counting the crossings costs about
    // as much as the union, so each union is charged the pairs of edges that share a cell, no fewer, until those
    // charges take half the budget; the crossings are counted only from there.
    qint64 budgetLeft = crossingBudget;
    qint64 pairsLeft = crossingBudget / 2;
    const auto unitedWithinBudget = [&](const Contours &contours) -> std::optional<Contours> {
        CrossingCount count(contours, 0);
        std::optional<qint64> charge = count.sharedPairs(std::min(pairsLeft, budgetLeft));
        if (charge)
            pairsLeft -= *charge;
        else
            charge = count.crossings(budgetLeft);
        if (!charge)
            return std::nullopt;
        budgetLeft -= *charge;
        return united(contours);
    };
    for (Contours &contours : level) {
        std::optional<Contours> area = unitedWithinBudget(contours);
        if (!area)
            return std::nullopt;
        contours = *std::move(area);
    }
    while (level.size() > 1) {
        std::vector<Contours> next;
        next.reserve(level.size() / 2 + 1);
        for (std::size_t k = 0; k < level.size(); k += 2) {
            if (k + 1 == level.size()) {
                next.push_back(std::move(level[k]));
                continue;
            }
            Contours both = std::move(level[k]);
            both.insert(both.end(), level[k + 1].begin(), level[k + 1].end());
            std::optional<Contours> area = unitedWithinBudget(both);
            if (!area)
                return std::nullopt;
            next.push_back(*std::move(area));
        }
        level = std::move(next);
    }
    return grid.path(level.empty() ? Contours() : level.front());
}

std::optional<Path> grown(const Path &path, double distance) {
    if (!(distance > 0) || !std::isfinite(distance))
        return normalized(path);
    const QList<Polyline> lines = flattened(path);
    const Grid grid({&lines}, distance);
    const Contours contours = grid.contours(lines);
    if (!isAffordable(contours))
        return std::nullopt;
    return grownArea(united(contours), grid, distance);
}

std::optional<Path> nearLines(const Path &path, double distance) {
    if (!(distance > 0) || !std::isfinite(distance))
        return std::nullopt;
    // A point inside lies no farther from the lines than from the nearer side of their bounds along each axis.
    const std::optional<QRectF> bounds = path.boundingRect();
    if (!bounds || distance < std::min(bounds->width(), bounds->height()) / 2)
        return std::nullopt;
    const QList<Polyline> lines = flattened(path);
    if (lines.isEmpty() || !std::ranges::all_of(lines, &Polyline::isClosed))
        return std::nullopt;
    const Grid grid({&lines}, distance);
    Contours contours = grid.contours(lines);
    // A closed line ends where it starts: that point once, or it would touch its neighbours there.
    for (ClipperLib::Path &contour : contours) {
        if (contour.size() > 1 && contour.back() == contour.front())
            contour.pop_back();
    }
    // Lines that neither cross nor touch each other or themselves each have the area on one side and not on the
    // other, or inside on both: none runs outside the area, as a spike or a line cancelling another would.
    if (!CrossingCount(contours, 0).isWithin(0))
        return std::nullopt;
    return grownArea(united(contours), grid, distance);
}

} // namespace vorla::FilledArea
