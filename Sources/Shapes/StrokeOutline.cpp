#include "Shapes/StrokeOutline.h"

#include "Platform/Path.h"
#include "Shapes/BuriedLines.h"
#include "Shapes/FilledArea.h"
#include "Shapes/PlaneVector.h"
#include "Shapes/Polyline.h"
#include "Shapes/StrokeOutlineCache.h"
#include "Shapes/WidthProfile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <variant>

namespace vorla {

namespace {

using Cap = ParametricShape::Stroke::Cap;
using Join = ParametricShape::Stroke::Join;

constexpr double pi = std::numbers::pi;
constexpr double shortestLength = 1e-12;
constexpr double noWidth = 1e-9;
constexpr double straightOn = 1e-5;
// A vertex inside a flattened curve turning by at most this much is joined by its miter point alone.
constexpr double smoothBend = 0.17453292519943295;
constexpr double miterLimit = 4;
constexpr int subdivisionsPerProfile = 128;

using PlaneVector::cross;
using PlaneVector::distance;
using PlaneVector::dot;
using PlaneVector::length;

QPointF normal(QPointF d) {
    return {-d.y(), d.x()};
}
double angle(QPointF v) {
    return std::atan2(v.y(), v.x());
}

QPointF direction(QPointF from, QPointF to) {
    const QPointF step = to - from;
    return step / std::max(length(step), shortestLength);
}

struct Arc {
    QPointF center;
    double radius;
    double start;
    double sweep;

    QPointF at(double a) const { return center + radius * QPointF(std::cos(a), std::sin(a)); }
};

// A piece of one offset side: a corner point, or a circular arc around a join or cap.
using Piece = std::variant<QPointF, Arc>;

// The pieces of one side kept for writing later, compactly: the points in order, and each arc with the number of
// points before it.
class RecordedSide {
public:
    explicit RecordedSide(qsizetype expectedPoints) { m_points.reserve(expectedPoints); }

    void append(QPointF point) { m_points.append(point); }
    void append(const Arc &arc) { m_arcs.append({m_points.size(), arc}); }

    const QList<QPointF> &points() const { return m_points; }
    const QList<std::pair<qsizetype, Arc>> &arcs() const { return m_arcs; }

private:
    QList<QPointF> m_points;
    QList<std::pair<qsizetype, Arc>> m_arcs;
};

// Writes runs of pieces into a path. A run that starts a new subpath starts with a move, any other with a
// line; each arc is reached with a line to its start and drawn as one cubic per quarter turn or less.
class PieceWriter {
public:
    PieceWriter(Path &path, bool startingNew) : m_path(path), m_moves(startingNew) {}

    void append(QPointF point) { reach(point); }

    void append(const Arc &arc) {
        const int count = std::max(1, int(std::ceil(std::abs(arc.sweep) / (pi / 2))));
        const double step = arc.sweep / count;
        const double k = 4.0 / 3 * std::tan(step / 4) * arc.radius;
        reach(arc.at(arc.start));
        for (int j = 0; j < count; ++j) {
            const double a0 = arc.start + j * step;
            const double a1 = a0 + step;
            m_path.cubicTo(arc.at(a0) + k * QPointF(-std::sin(a0), std::cos(a0)),
                           arc.at(a1) + k * QPointF(std::sin(a1), -std::cos(a1)), arc.at(a1));
        }
    }

    void append(const Piece &piece) {
        std::visit([this](const auto &value) { append(value); }, piece);
    }

    void append(const QList<Piece> &pieces) {
        for (const Piece &piece : pieces)
            append(piece);
    }

    // The pieces last to first, each arc run the other way.
    void appendReversed(const RecordedSide &side) {
        const QList<QPointF> &points = side.points();
        const QList<std::pair<qsizetype, Arc>> &arcs = side.arcs();
        qsizetype arc = arcs.size() - 1;
        for (qsizetype point = points.size(); point >= 0; --point) {
            for (; arc >= 0 && arcs[arc].first == point; --arc) {
                const Arc &forwards = arcs[arc].second;
                append(Arc{forwards.center, forwards.radius, forwards.start + forwards.sweep, -forwards.sweep});
            }
            if (point > 0)
                append(points[point - 1]);
        }
    }

private:
    void reach(QPointF point) {
        if (m_moves)
            m_path.moveTo(point);
        else
            m_path.lineTo(point);
        m_moves = false;
    }

    Path &m_path;
    bool m_moves;
};

// The outline of one polyline with a half width per point: both sides offset, joined at the vertices
// and, for an open line, capped at its ends. Sides are built in the line's direction; the right side is
// reversed so that an open line's outline is a single contour. A point flagged in `rounded` is joined on its outer
// side by an arc however little it turns, as a corner with round joins is.
class Outliner {
public:
    // The caps of an open line's two ends.
    struct Ends {
        Cap start;
        Cap end;
    };

    Outliner(const Polyline &line, QList<double> halfWidths, Cap cap, Join join, QList<bool> rounded = {})
        : Outliner(line, std::move(halfWidths), Ends{cap, cap}, join, std::move(rounded)) {}
    Outliner(const Polyline &line, QList<double> halfWidths, Ends ends, Join join, QList<bool> rounded = {})
        : m_line(line), m_halfWidths(std::move(halfWidths)), m_rounded(std::move(rounded)), m_ends(ends), m_join(join) {
        // Both sides share each edge's direction and each vertex's turn.
        const QList<QPointF> &p = m_line.points;
        const qsizetype n = p.size();
        m_directions.resize(n - 1);
        for (qsizetype k = 0; k + 1 < n; ++k)
            m_directions[k] = direction(p[k], p[k + 1]);
        m_turnAngles.resize(n);
        for (qsizetype k = 1; k + 1 < n; ++k)
            m_turnAngles[k] = Turn(m_directions[k - 1], m_directions[k]).angle;
        if (m_line.isClosed) {
            m_closingDirection = direction(p[n - 2], p[0]);
            m_turnAngles[0] = Turn(m_closingDirection, m_directions[0]).angle;
        }
    }

    // For each point, whether a side would fold over itself there, without building the outline.
    QList<bool> foldingPoints() const {
        struct Discarded {
            void append(QPointF) {}
            void append(const Arc &) {}
        } discarded;
        QList<bool> folding(m_line.points.size(), false);
        side(-1, folding, discarded);
        side(+1, folding, discarded);
        return folding;
    }

    // The largest turn at a vertex whose outer side is joined by its miter point alone, which reaches past the half
    // width by the factor 1 / cos(turn / 2); 0 where every turn is joined by an arc.
    double miterTurn() const {
        double largest = 0;
        for (qsizetype k = m_line.isClosed ? 0 : 1; k + 1 < m_line.points.size(); ++k) {
            const bool rounded = !m_rounded.isEmpty() && m_rounded[k];
            const double turn = std::abs(m_turnAngles[k]);
            if (!m_line.isCorner[k] && !rounded && turn <= smoothBend)
                largest = std::max(largest, turn);
        }
        return largest;
    }

    // Appends the outline to the path. Gives, for each point, whether a side folded over itself there.
    QList<bool> addTo(Path &path) const {
        QList<bool> folds(m_line.points.size(), false);
        RecordedSide right(m_line.points.size() + 8);
        side(-1, folds, right);
        PieceWriter left(path, true);
        side(+1, folds, left);
        if (m_line.isClosed) {
            path.closeSubpath();
            PieceWriter(path, true).appendReversed(right);
        } else {
            left.append(endCap());
            left.appendReversed(right);
            left.append(startCap());
        }
        path.closeSubpath();
        return folds;
    }

private:
    // The turn at a vertex from the direction coming in to the one going out. The angle costs an arc tangent, so
    // it is worked out once per vertex and kept; the rest is cheap enough to work out for each side.
    struct Turn {
        Turn(QPointF in, QPointF out) : Turn(in, out, std::atan2(PlaneVector::cross(in, out), dot(in, out))) {}
        Turn(QPointF in, QPointF out, double angle)
            : in(in), out(out), cross(PlaneVector::cross(in, out)), angle(angle) {}

        QPointF in;
        QPointF out;
        double cross;
        double angle; // signed
    };

    Turn turnAt(qsizetype index) const {
        const QPointF in = index == 0 ? m_closingDirection : m_directions[index - 1];
        return Turn(in, m_directions[index], m_turnAngles[index]);
    }

    struct Vertex {
        qsizetype index;
        QPointF before; // the previous centre point
        QPointF after;  // the next centre point
        double halfWidthBefore;
        double halfWidthIn;  // at the end of the incoming offset edge
        double halfWidthOut; // at the start of the outgoing offset edge
        double halfWidthAfter;
        double joint; // the half width of miters and round joins
        bool tryIntersection;
    };

    QList<Piece> endCap() const {
        const double h = m_halfWidths.back();
        if (!(h > noWidth) || m_ends.end == Cap::butt)
            return {};
        const QPointF end = m_line.points.back();
        const QPointF d = m_directions.back();
        const QPointF nrm = normal(d);
        if (m_ends.end == Cap::round)
            return {Arc{end, h, angle(nrm), -pi}};
        return {end + (d + nrm) * h, end + (d - nrm) * h};
    }

    QList<Piece> startCap() const {
        const double h = m_halfWidths.front();
        if (!(h > noWidth) || m_ends.start == Cap::butt)
            return {};
        const QPointF start = m_line.points.front();
        const QPointF d = m_directions.front();
        const QPointF nrm = normal(d);
        if (m_ends.start == Cap::round)
            return {Arc{start, h, angle(-nrm), -pi}};
        return {start + (-d - nrm) * h, start + (-d + nrm) * h};
    }

    // Offsets one side. Inner sides of turns are cut at the crossing of their two offset edges when
    // it lies on both; otherwise they run through the centre point, which keeps the filled area right
    // but makes the side fold back on itself.
    template <class Pieces> void side(double s, QList<bool> &folds, Pieces &pieces) const {
        const QList<QPointF> &p = m_line.points;
        const QList<double> &h = m_halfWidths;
        const qsizetype n = p.size();
        double lowerBound = 0;
        if (m_line.isClosed) {
            join({0, p[n - 2], p[1], h[n - 2], h[n - 1], h[0], h[1], std::min(h[0], h[n - 1]), false}, s, lowerBound,
                 folds, pieces);
        } else {
            pieces.append(p[0] + s * h[0] * normal(m_directions.front()));
        }
        for (qsizetype k = 1; k + 1 < n; ++k)
            join({k, p[k - 1], p[k + 1], h[k - 1], h[k], h[k], h[k + 1], h[k], true}, s, lowerBound, folds, pieces);
        if (!m_line.isClosed)
            pieces.append(p[n - 1] + s * h[n - 1] * normal(m_directions.back()));
    }

    template <class Pieces>
    void join(const Vertex &v, double s, double &lowerBound, QList<bool> &folds, Pieces &pieces) const {
        const QPointF at = m_line.points[v.index];
        const bool isCorner = m_line.isCorner[v.index];
        const bool rounded = !m_rounded.isEmpty() && m_rounded[v.index];
        const Turn turn = turnAt(v.index);
        const QPointF nIn = normal(turn.in);
        const QPointF nOut = normal(turn.out);
        const double T = std::abs(turn.angle);
        const QPointF endIn = at + s * v.halfWidthIn * nIn;
        const QPointF startOut = at + s * v.halfWidthOut * nOut;

        if (T <= straightOn) {
            pieces.append(endIn);
            if (length(startOut - endIn) > 1e-6)
                pieces.append(startOut);
            lowerBound = 0;
            return;
        }
        if (s * turn.cross > 0) {
            // Along a thinned stretch the sides fold whether or not two edges meet: only the turn through the centre
            // point keeps them right.
            if (v.tryIntersection && !rounded) {
                const QPointF startIn = v.before + s * v.halfWidthBefore * nIn;
                const QPointF endOut = v.after + s * v.halfWidthAfter * nOut;
                const QPointF q = endIn - startIn;
                const QPointF r = endOut - startOut;
                const double denominator = cross(q, r);
                if (std::abs(denominator) > 1e-12) {
                    const QPointF w = startOut - startIn;
                    const double u = cross(w, r) / denominator;
                    const double t = cross(w, q) / denominator;
                    if (lowerBound <= u && u <= 1 && 0 <= t && t <= 1) {
                        pieces.append(startIn + q * u);
                        // The next crossing on the outgoing edge must lie beyond this one.
                        lowerBound = t;
                        return;
                    }
                }
            }
            pieces.append(endIn);
            pieces.append(at);
            pieces.append(startOut);
            lowerBound = 0;
            if (!isCorner || rounded)
                folds[v.index] = true;
            return;
        }

        const QPointF bisector = s * (nIn + nOut);
        const double bisectorLength = length(bisector);
        const bool hasBisector = bisectorLength > 1e-9;
        const QPointF miter = hasBisector ? at + v.joint * (bisector / bisectorLength) / std::cos(T / 2) : QPointF();
        if (!isCorner && !rounded && hasBisector && T <= smoothBend) {
            pieces.append(miter);
            return;
        }
        pieces.append(endIn);
        if (isCorner && m_join == Join::miter) {
            if (1 / std::sin((pi - T) / 2) <= miterLimit && v.joint > noWidth && hasBisector)
                pieces.append(miter);
        } else if (!isCorner || m_join == Join::round) {
            if (v.joint > noWidth)
                pieces.append(Arc{at, v.joint, angle(s * nIn), turn.angle});
        }
        pieces.append(startOut);
        lowerBound = 0;
    }

    const Polyline &m_line;
    QList<double> m_halfWidths;
    QList<bool> m_rounded;
    Ends m_ends;
    Join m_join;
    QList<QPointF> m_directions;
    QList<double> m_turnAngles;
    QPointF m_closingDirection;
};

bool varies(const std::optional<WidthProfile> &profile) {
    if (!profile)
        return false;
    for (const WidthProfile::Stop &stop : profile->stops) {
        if (stop.width != profile->stops.front().width)
            return true;
    }
    return false;
}

// A centre line flattened, with a half width at each of its points: a width profile runs once over all subpaths.
struct WidenedLine {
    QList<Polyline> lines;
    QList<QList<double>> halfWidths;
    qsizetype pointCount = 0;
};

// None for a centre line without length and for a width that is not a positive number.
std::optional<WidenedLine> widened(const Path &path, double width, const std::optional<WidthProfile> &profile,
                                   double tolerance) {
    WidenedLine widened{Polyline::flattening(path, tolerance), {}, 0};
    double total = 0;
    for (const Polyline &line : widened.lines)
        total += line.length();
    if (!(total > 1e-9) || !std::isfinite(total) || !std::isfinite(width) || !(width > 0))
        return std::nullopt;

    const std::optional<WidthProfile::Interpolator> interpolator =
        profile ? std::optional(WidthProfile::Interpolator(profile->stops)) : std::nullopt;
    const bool subdivides = varies(profile);
    double done = 0;
    widened.halfWidths.reserve(widened.lines.size());
    for (Polyline &line : widened.lines) {
        if (subdivides)
            line.subdivide(total / subdivisionsPerProfile);
        widened.pointCount += line.points.size();
        QList<double> halfWidths(line.points.size());
        for (qsizetype k = 0; k < line.points.size(); ++k) {
            const double relative = interpolator ? interpolator->width((done + line.lengths[k]) / total) : 1;
            halfWidths[k] = width * relative * 0.5;
        }
        widened.halfWidths.append(std::move(halfWidths));
        done += line.length();
    }
    return widened;
}

// A line as it is outlined: its points, a half width at each, and the points joined by an arc however little they
// turn (none where the list is empty).
struct StrokedLine {
    Polyline line;
    QList<double> halfWidths;
    QList<bool> rounded;
};

// A line with the points of its folding stretches thinned out. Where a stroke is wider than the bend, a side folds
// at every point and runs through the centre line there, each time crossing the side's other runs of the stretch; the
// union that takes the folds out costs with those crossings, and flattening puts a point at every 2.5 degrees of a
// bend. A point of a stretch is left out where it lies within the tolerance of the chord between the points kept
// around it, and its half width within the tolerance of the chord's; corners, the ends and points that do not fold
// are kept, and where the width varies the points next to corners and ends. The points at the ends of a chord that
// leaves points out are rounded: the chord may turn by more than a miter point stands for.
StrokedLine thinned(const Polyline &line, const QList<double> &halfWidths, const QList<bool> &folding,
                    double tolerance) {
    // Bounds the work of testing a chord, and the points any chord leaves out.
    constexpr qsizetype longestChord = 64;
    const QList<QPointF> &p = line.points;
    const qsizetype n = p.size();
    StrokedLine result;
    result.line.isClosed = line.isClosed;
    const auto keep = [&](qsizetype k, bool rounded) {
        result.line.points.append(p[k]);
        result.line.isCorner.append(line.isCorner[k]);
        result.halfWidths.append(halfWidths[k]);
        result.rounded.append(rounded);
    };
    // Where the width varies, the segments into and out of a corner or an end stay as they are: a chord through them
    // turns the corner's join or the cap with it, and where the width changes fast they were seen to leave a bite of
    // the disc around that point empty.
    const bool widthVaries = std::ranges::adjacent_find(halfWidths, std::not_equal_to{}) != halfWidths.end();
    const auto besideCornerOrEnd = [&](qsizetype k) {
        return k - 1 == 0 || k + 1 == n - 1 || line.isCorner[k - 1] || line.isCorner[k + 1];
    };
    const auto leavable = [&](qsizetype k) {
        return folding[k] && !line.isCorner[k] && k + 1 < n && !(widthVaries && besideCornerOrEnd(k));
    };
    // Whether every point strictly between `from` and `to` lies near the chord between them, in place and in width.
    const auto spans = [&](qsizetype from, qsizetype to) {
        const QPointF chord = p[to] - p[from];
        const double squared = dot(chord, chord);
        if (!(squared > 0))
            return false;
        const double chordLength = std::sqrt(squared);
        for (qsizetype k = from + 1; k < to; ++k) {
            const double along = dot(p[k] - p[from], chord) / squared;
            const double width = halfWidths[from] + along * (halfWidths[to] - halfWidths[from]);
            if (along < 0 || along > 1 || std::abs(cross(chord, p[k] - p[from])) > tolerance * chordLength ||
                std::abs(halfWidths[k] - width) > tolerance) {
                return false;
            }
        }
        return true;
    };
    keep(0, false);
    for (qsizetype k = 0; k + 1 < n;) {
        qsizetype next = k + 1;
        while (leavable(next) && next + 1 - k <= longestChord && spans(k, next + 1))
            ++next;
        if (next > k + 1)
            result.rounded.back() = true;
        keep(next, next > k + 1);
        k = next;
    }
    // A closed line's first and last points are one, joined as the first.
    if (line.isClosed && result.rounded.back())
        result.rounded.front() = true;
    result.line.measure();
    return result;
}

// The outlines of a line in runs of a bounded number of points, for a union that takes them two by two: a wide stroke
// runs back through the centre line at every point of a bend tighter than it, each time crossing the others, so
// that its whole outline can cross itself millions of times where each run crosses itself a few thousand. Each run
// shares its last segment with the next, so that every join lies inside one; their inner ends are butt. A closed
// line is run from its first point to its last, and the join where it closes outlined on its own, at the narrower
// of its two widths, as the whole line joins it.
QList<Path> runs(const StrokedLine &stroked, Cap cap, Join join) {
    constexpr qsizetype runPoints = 64;
    const Polyline &line = stroked.line;
    const qsizetype n = line.points.size();
    if (n <= runPoints) {
        Path whole;
        Outliner(line, stroked.halfWidths, cap, join, stroked.rounded).addTo(whole);
        return {whole};
    }
    const auto run = [&](QList<qsizetype> indices, Outliner::Ends ends, QList<double> halfWidths = {}) {
        StrokedLine piece;
        for (const qsizetype k : indices) {
            piece.line.points.append(line.points[k]);
            piece.line.isCorner.append(line.isCorner[k]);
            if (!stroked.rounded.isEmpty())
                piece.rounded.append(stroked.rounded[k]);
        }
        if (halfWidths.isEmpty()) {
            for (const qsizetype k : indices)
                halfWidths.append(stroked.halfWidths[k]);
        }
        piece.line.measure();
        Path outline;
        Outliner(piece.line, std::move(halfWidths), ends, join, std::move(piece.rounded)).addTo(outline);
        return outline;
    };
    QList<Path> result;
    const Cap butt = Cap::butt;
    const Cap ends = line.isClosed ? butt : cap;
    for (qsizetype first = 0; first + 1 < n; first += runPoints - 2) {
        const qsizetype last = std::min(first + runPoints - 1, n - 1);
        QList<qsizetype> indices;
        for (qsizetype k = first; k <= last; ++k)
            indices.append(k);
        result.append(run(indices, {first == 0 ? ends : butt, last == n - 1 ? ends : butt}));
        if (last == n - 1)
            break;
    }
    if (line.isClosed) {
        const double closing = std::min(stroked.halfWidths.front(), stroked.halfWidths.back());
        result.append(run({n - 2, 0, 1}, {butt, butt}, {stroked.halfWidths[n - 2], closing, stroked.halfWidths[1]}));
    }
    return result;
}

// Under a stroke with round joins and round or no open ends, the outline covers every point within the half width of
// the centre line, or where the width varies, within the narrowest half width of each piece of it: so a piece of the
// line capped round at both ends covers what it reaches of the stroke, and pieces buried under the others can be left
// out (buriedLines). The line is judged in stretches of a few points; the stretches kept are outlined as lines of
// their own, capped round. A stretch's outline reaches no farther than its widest half width, but for miter points
// standing for the arcs of joins that turn little and the cubics drawing the arcs, and falls short of its narrowest
// by no more than the tolerance of the arcs' flattening. None where the stroke is not so wide that some stretch is
// buried.
std::optional<QList<StrokedLine>> unburied(const QList<StrokedLine> &lines, double tolerance) {
    constexpr qsizetype stretchPoints = 8;
    // A cubic drawing a quarter circle bulges past it by less than this part of the radius.
    constexpr double cubicBulge = 3e-4;
    struct Stretch {
        qsizetype line;
        qsizetype first;
        qsizetype count;
    };
    QList<Stretch> stretches;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const qsizetype n = lines[k].line.points.size();
        for (qsizetype first = 0; first + 1 < n; first += stretchPoints - 1)
            stretches.append({k, first, std::min(stretchPoints, n - first)});
    }
    // Worth judging where the stroke is on average eight times as wide as its stretches are long.
    double spans = 0;
    double widths = 0;
    for (const Stretch &stretch : stretches) {
        const StrokedLine &stroked = lines[stretch.line];
        const qsizetype last = stretch.first + stretch.count - 1;
        spans += distance(stroked.line.points[stretch.first], stroked.line.points[last]) / 2;
        widths += std::max(stroked.halfWidths[stretch.first], stroked.halfWidths[last]);
    }
    if (stretches.size() < 2 || widths < 8 * spans)
        return std::nullopt;
    QList<QList<QPointF>> stretchLines;
    QList<double> narrowest;
    QList<double> widest;
    for (const Stretch &stretch : stretches) {
        const StrokedLine &stroked = lines[stretch.line];
        const auto [least, most] = std::ranges::minmax(stroked.halfWidths.mid(stretch.first, stretch.count));
        stretchLines.append(stroked.line.points.mid(stretch.first, stretch.count));
        narrowest.append(std::max(least - tolerance, 0.0));
        widest.append(most);
    }
    double miterTurn = 0;
    for (const StrokedLine &stroked : lines) {
        miterTurn =
            std::max(miterTurn,
                     Outliner(stroked.line, stroked.halfWidths, Cap::round, Join::round, stroked.rounded).miterTurn());
    }
    const double reachPerWidth = std::max(1 / std::cos(miterTurn / 2), 1 + cubicBulge);
    for (double &width : widest)
        width = width * reachPerWidth + tolerance;
    const QList<bool> buried = buriedLines(stretchLines, narrowest, widest);
    if (!buried.contains(true))
        return std::nullopt;
    QList<StrokedLine> result;
    for (qsizetype s = 0; s < stretches.size();) {
        if (buried[s]) {
            ++s;
            continue;
        }
        const Stretch &start = stretches[s];
        qsizetype end = s;
        while (end + 1 < stretches.size() && !buried[end + 1] && stretches[end + 1].line == start.line)
            ++end;
        const StrokedLine &stroked = lines[start.line];
        const qsizetype first = start.first;
        const qsizetype count = stretches[end].first + stretches[end].count - first;
        StrokedLine piece;
        piece.line.points = stroked.line.points.mid(first, count);
        piece.line.isCorner = stroked.line.isCorner.mid(first, count);
        piece.line.measure();
        piece.halfWidths = stroked.halfWidths.mid(first, count);
        if (!stroked.rounded.isEmpty())
            piece.rounded = stroked.rounded.mid(first, count);
        result.append(std::move(piece));
        s = end + 1;
    }
    return result;
}

// A stroke of constant width reaching every point inside closed lines that neither cross nor touch is the area within
// the half width of them (FilledArea::nearLines), where its joins are round or turn so little that a miter or bevel
// stays within the tolerance of a round join. Its outline's inner sides would run back through the centre line at
// every point, crossing each other's runs everywhere; the grown area costs time linear in the points.
std::optional<Path> nearLines(const Path &path, const WidenedLine &centreLine, Join join, double tolerance) {
    const double halfWidth = centreLine.halfWidths.front().front();
    // A miter turning by T reaches halfWidth / cos(T / 2) from its corner: within the tolerance where
    // cos(T / 2) >= r, that is where cos T = 2 cos²(T / 2) - 1 >= 2r² - 1.
    const double r = halfWidth / (halfWidth + tolerance);
    const double leastTurnCosine = 2 * r * r - 1;
    for (const Polyline &line : centreLine.lines) {
        if (!line.isClosed)
            return std::nullopt;
        if (join == Join::round)
            continue;
        const QList<QPointF> &p = line.points;
        const qsizetype n = p.size();
        for (qsizetype k = 0; k + 1 < n; ++k) {
            if (!line.isCorner[k])
                continue;
            const QPointF in = direction(k == 0 ? p[n - 2] : p[k - 1], p[k]);
            const QPointF out = direction(p[k], p[k + 1]);
            if (dot(in, out) < leastTurnCosine)
                return std::nullopt;
        }
    }
    return FilledArea::nearLines(path, halfWidth);
}

// For each line of the centre line, whether a side folds at each of its points.
QList<QList<bool>> foldingPoints(const WidenedLine &centreLine, Cap cap, Join join) {
    QList<QList<bool>> folding;
    folding.reserve(centreLine.lines.size());
    for (qsizetype k = 0; k < centreLine.lines.size(); ++k)
        folding.append(Outliner(centreLine.lines[k], centreLine.halfWidths[k], cap, join).foldingPoints());
    return folding;
}

bool foldsAnywhere(const QList<QList<bool>> &folding) {
    return std::ranges::any_of(folding, [](const QList<bool> &line) { return line.contains(true); });
}

// The outline of a flattened centre line whose folding points are known, where it is not the area near its lines.
Path outlinedFolding(const WidenedLine &centreLine, const QList<QList<bool>> &folding,
                     const std::optional<WidthProfile> &profile, Cap cap, Join join, double tolerance) {
    // The outline as built, when it does not fold or its union is past the crossing budget. Each side takes one
    // element per point, and three where it folds over itself; joins, caps and closes add a few. Hand-drawn strokes
    // need about three per point, and growing past the reserve would copy them all.
    const auto asBuilt = [&] {
        Path built;
        built.reserve(4 * centreLine.pointCount + 16 * centreLine.lines.size());
        for (qsizetype k = 0; k < centreLine.lines.size(); ++k)
            Outliner(centreLine.lines[k], centreLine.halfWidths[k], cap, join).addTo(built);
        return built;
    };
    if (!foldsAnywhere(folding))
        return asBuilt();
    // Outlined in runs, with the folding stretches thinned out, and united.
    QList<StrokedLine> stroked;
    for (qsizetype k = 0; k < centreLine.lines.size(); ++k) {
        const Polyline &line = centreLine.lines[k];
        const QList<double> &halfWidths = centreLine.halfWidths[k];
        stroked.append(!folding[k].contains(true) ? StrokedLine{line, halfWidths, {}}
                                                  : thinned(line, halfWidths, folding[k], tolerance));
    }
    // Closed lines have no caps; where the width varies, the round caps of the runs of a closed line would join it
    // wider than it joins where it closes.
    const auto allLines = [&](bool closed) {
        return std::ranges::all_of(centreLine.lines, [&](const Polyline &line) { return line.isClosed == closed; });
    };
    const bool roundEnds =
        !varies(profile) ? cap == Cap::round || allLines(true) : cap == Cap::round && allLines(false);
    Cap ends = cap;
    if (join == Join::round && roundEnds) {
        if (std::optional<QList<StrokedLine>> kept = unburied(stroked, tolerance)) {
            stroked = *std::move(kept);
            ends = Cap::round;
        }
    }
    QList<Path> pieces;
    for (const StrokedLine &line : stroked)
        pieces.append(runs(line, ends, join));
    if (std::optional<Path> area = FilledArea::united(pieces))
        return *std::move(area);
    return asBuilt();
}

// The outline of a flattened centre line, its folding points found only where they are needed.
Path outlined(const Path &path, const WidenedLine &centreLine, const std::optional<WidthProfile> &profile, Cap cap,
              Join join, double tolerance, const QList<QList<bool>> *knownFolding = nullptr) {
    if (!varies(profile)) {
        if (std::optional<Path> area = nearLines(path, centreLine, join, tolerance))
            return *std::move(area);
    }
    return outlinedFolding(centreLine, knownFolding ? *knownFolding : foldingPoints(centreLine, cap, join), profile,
                           cap, join, tolerance);
}

// A profile whose every stop is 1 wide draws the stroke as it is without one; a drawing gives a stroke such a profile
// to have it written as its outline. Taken as none, both share what is kept, and the width is exactly the stroke's.
std::optional<WidthProfile> effectiveProfile(const std::optional<WidthProfile> &profile) {
    if (profile && std::ranges::all_of(profile->stops, [](const WidthProfile::Stop &stop) { return stop.width == 1; }))
        return std::nullopt;
    return profile;
}

} // namespace

Path strokeOutline(const Path &path, double width, const std::optional<WidthProfile> &profile, Cap cap, Join join,
                   double tolerance) {
    const std::optional<WidthProfile> effective = effectiveProfile(profile);
    const StrokeOutlineCache::Key key{width, cap, join, tolerance, effective, path};
    if (std::optional<Path> kept = StrokeOutlineCache::shared().outline(key))
        return *std::move(kept);
    const std::optional<WidenedLine> centreLine = widened(path, width, effective, tolerance);
    Path outline = centreLine ? outlined(path, *centreLine, effective, cap, join, tolerance) : Path();
    StrokeOutlineCache::shared().keepOutline(key, outline);
    return outline;
}

bool strokeFolds(const Path &path, double width, const std::optional<WidthProfile> &profile, Cap cap, Join join,
                 double tolerance) {
    const std::optional<WidthProfile> effective = effectiveProfile(profile);
    const StrokeOutlineCache::Key key{width, cap, join, tolerance, effective, path};
    if (const std::optional<bool> kept = StrokeOutlineCache::shared().folds(key))
        return *kept;
    const std::optional<WidenedLine> centreLine = widened(path, width, effective, tolerance);
    if (!centreLine) {
        StrokeOutlineCache::shared().keepFolds(key, false);
        return false;
    }
    const QList<QList<bool>> folding = foldingPoints(*centreLine, cap, join);
    const bool folds = foldsAnywhere(folding);
    // A drawing that finds its stroke folds fills the stroke's outline next: it is made now, from the same flattened
    // line and folds.
    if (folds)
        StrokeOutlineCache::shared().keepOutline(
            key, outlined(path, *centreLine, effective, cap, join, tolerance, &folding));
    StrokeOutlineCache::shared().keepFolds(key, folds);
    return folds;
}

} // namespace vorla
