#include "Shapes/BuriedLines.h"

#include "Shapes/PlaneVector.h"

#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace vorla {

namespace {

using PlaneVector::dot;

// Distances are compared squared: the cells are many, the lines' points a few each.
double squaredSegmentDistance(QPointF point, QPointF from, QPointF to) {
    const QPointF step = to - from;
    const double squared = dot(step, step);
    const double along = squared > 0 ? std::clamp(dot(point - from, step) / squared, 0.0, 1.0) : 0.0;
    const QPointF off = from + along * step - point;
    return dot(off, off);
}

double squaredLineDistance(QPointF point, const QList<QPointF> &line) {
    if (line.size() == 1)
        return dot(point - line.front(), point - line.front());
    double nearest = std::numeric_limits<double>::infinity();
    for (qsizetype k = 0; k + 1 < line.size(); ++k)
        nearest = std::min(nearest, squaredSegmentDistance(point, line[k], line[k + 1]));
    return nearest;
}

// Whether a distance, given squared, is at most `bound`.
bool isWithin(double squared, double bound) {
    return bound >= 0 && squared <= bound * bound;
}

// Cells are visited from a coarse grid down, each with the lines that may reach it, judged first by each line's
// bounding circle and, where that cannot tell, by its distance from the cell's centre. A cell that some lines cover
// needs one of them kept; a cell of the finest size that none covers lies near the union's edge, and every line that
// may reach it is kept.
class Cover {
public:
    Cover(const QList<QList<QPointF>> &lines, const QList<double> &coverRadii, const QList<double> &reachRadii)
        : m_lines(lines), m_cover(coverRadii), m_reach(reachRadii), m_kept(std::size_t(lines.size()), false) {
        // The bounds of every point: QRectF's union would pass over the empty bounds of a line of one point.
        QPointF low = lines.front().front();
        QPointF high = low;
        for (const QList<QPointF> &line : lines) {
            const QRectF box = QPolygonF(line).boundingRect();
            double radius = 0;
            for (const QPointF point : line)
                radius = std::max(radius, dot(point - box.center(), point - box.center()));
            m_circles.push_back({box.center(), std::sqrt(radius)});
            low = {std::min(low.x(), box.left()), std::min(low.y(), box.top())};
            high = {std::max(high.x(), box.right()), std::max(high.y(), box.bottom())};
        }
        m_box = QRectF(low, high);
    }

    QList<bool> buried() {
        const QRectF &box = m_box;
        // The finest cells are a 128th of the lines' extent, and no more than a few thousand along the union's edge.
        const double extent = std::max(box.width(), box.height());
        const double reach = *std::ranges::max_element(m_reach);
        const double edgeLength = 2 * (box.width() + box.height()) + 2 * std::numbers::pi * reach;
        m_finest = std::max({extent / 128, edgeLength / 2048, 1e-6});
        const double side = extent + 2 * reach;
        double coarse = m_finest;
        while (coarse * 8 < side)
            coarse *= 2;
        const QPointF corner = box.topLeft() - QPointF(reach, reach);
        std::vector<int> all(std::size_t(m_lines.size()));
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] = int(k);
        const int columns = int(std::ceil(side / coarse));
        for (int row = 0; row < columns; ++row) {
            for (int column = 0; column < columns; ++column)
                visit(corner + QPointF((column + 0.5) * coarse, (row + 0.5) * coarse), coarse, all);
        }
        if (m_visitsLeft < 0)
            return QList<bool>(m_lines.size(), false);
        keepCovers();
        QList<bool> result(m_lines.size());
        for (qsizetype k = 0; k < result.size(); ++k)
            result[k] = !m_kept[std::size_t(k)];
        return result;
    }

private:
    struct Circle {
        QPointF centre;
        double radius;
    };

    void visit(QPointF centre, double side, const std::vector<int> &candidates) {
        if (--m_visitsLeft < 0)
            return;
        const double halfDiagonal = side * std::numbers::sqrt2 / 2;
        std::vector<int> reaching;
        std::vector<int> covering;
        for (const int k : candidates) {
            const Circle &circle = m_circles[std::size_t(k)];
            const double cover = m_cover[k];
            const double reach = m_reach[k];
            const QPointF off = centre - circle.centre;
            const double away = dot(off, off);
            if (!isWithin(away, reach + circle.radius + halfDiagonal))
                continue;
            if (isWithin(away, cover - circle.radius - halfDiagonal)) {
                covering.push_back(k);
                continue;
            }
            // A line's distance tells more than its circle only where the circle is wide against the cell.
            if (side > m_finest && circle.radius < halfDiagonal) {
                reaching.push_back(k);
                continue;
            }
            const double exact = squaredLineDistance(centre, m_lines[k]);
            if (!isWithin(exact, reach + halfDiagonal))
                continue;
            if (isWithin(exact, cover - halfDiagonal)) {
                covering.push_back(k);
                continue;
            }
            reaching.push_back(k);
        }
        if (!covering.empty()) {
            m_covers.push_back(std::move(covering));
            return;
        }
        if (reaching.empty())
            return;
        if (side > m_finest) {
            const double quarter = side / 4;
            for (const QPointF offset : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
                visit(centre + offset * quarter, side / 2, reaching);
            return;
        }
        for (const int k : reaching)
            m_kept[std::size_t(k)] = true;
    }

    // Every covered cell needs one of its covering lines kept: while some have none kept, the line covering most
    // of those is kept.
    void keepCovers() {
        const auto isCovered = [&](const std::vector<int> &covering) {
            return std::ranges::any_of(covering, [&](int k) { return m_kept[std::size_t(k)]; });
        };
        std::erase_if(m_covers, isCovered);
        std::vector<int> counts(m_kept.size());
        while (!m_covers.empty()) {
            std::ranges::fill(counts, 0);
            for (const std::vector<int> &covering : m_covers) {
                for (const int k : covering)
                    ++counts[std::size_t(k)];
            }
            m_kept[std::size_t(std::ranges::max_element(counts) - counts.begin())] = true;
            std::erase_if(m_covers, isCovered);
        }
    }

    const QList<QList<QPointF>> &m_lines;
    const QList<double> &m_cover;
    const QList<double> &m_reach;
    double m_finest = 1;
    // Lines that cover little of what they reach leave every cell they reach to be judged at the finest size: past
    // this many cells, none is buried.
    qint64 m_visitsLeft = 65536;
    std::vector<Circle> m_circles;
    QRectF m_box;
    std::vector<bool> m_kept;
    std::vector<std::vector<int>> m_covers;
};

} // namespace

QList<bool> buriedLines(const QList<QList<QPointF>> &lines, const QList<double> &coverRadii,
                        const QList<double> &reachRadii) {
    const auto isFinite = [](QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); };
    bool judged = !lines.isEmpty() && coverRadii.size() == lines.size() && reachRadii.size() == lines.size();
    for (qsizetype k = 0; judged && k < lines.size(); ++k) {
        judged = !lines[k].isEmpty() && std::ranges::all_of(lines[k], isFinite) && coverRadii[k] >= 0 &&
                 reachRadii[k] >= coverRadii[k] && std::isfinite(reachRadii[k]);
    }
    if (!judged)
        return QList<bool>(lines.size(), false);
    return Cover(lines, coverRadii, reachRadii).buried();
}

} // namespace vorla
