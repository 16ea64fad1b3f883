#include "Shapes/ParametricShape.h"

#include "Platform/Path.h"
#include "Shapes/FilledArea.h"
#include "Shapes/Polyline.h"
#include "Shapes/WidthProfile.h"

#include <charconv>
#include <cmath>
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
// Above this many centre-line points a folded outline is kept as built: normalizing costs too much.
constexpr qsizetype largestNormalized = 2000;

double length(QPointF v) {
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}
double cross(QPointF u, QPointF v) {
    return u.x() * v.y() - u.y() * v.x();
}
double dot(QPointF u, QPointF v) {
    return u.x() * v.x() + u.y() * v.y();
}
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

// Writes runs of pieces into a path. A run that starts a new subpath starts with a move, any other with a
// line; each arc is reached with a line to its start and drawn as one cubic per quarter turn or less.
class PieceWriter {
public:
    PieceWriter(Path &path, bool startingNew) : path_(path), moves_(startingNew) {}

    void append(QPointF point) { reach(point); }

    void append(const Arc &arc) {
        const int count = std::max(1, int(std::ceil(std::abs(arc.sweep) / (pi / 2))));
        const double step = arc.sweep / count;
        const double k = 4.0 / 3 * std::tan(step / 4) * arc.radius;
        reach(arc.at(arc.start));
        for (int j = 0; j < count; ++j) {
            const double a0 = arc.start + j * step;
            const double a1 = a0 + step;
            path_.cubicTo(arc.at(a0) + k * QPointF(-std::sin(a0), std::cos(a0)),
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
    void appendReversed(const QList<Piece> &pieces) {
        for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
            if (const Arc *arc = std::get_if<Arc>(&*piece))
                append(Arc{arc->center, arc->radius, arc->start + arc->sweep, -arc->sweep});
            else
                append(std::get<QPointF>(*piece));
        }
    }

private:
    void reach(QPointF point) {
        if (moves_)
            path_.moveTo(point);
        else
            path_.lineTo(point);
        moves_ = false;
    }

    Path &path_;
    bool moves_;
};

// The outline of one polyline with a half width per point: both sides offset, joined at the vertices
// and, for an open line, capped at its ends. Sides are built in the line's direction; the right side is
// reversed so that an open line's outline is a single contour.
class Outliner {
public:
    Outliner(const Polyline &line, QList<double> halfWidths, Cap cap, Join join)
        : line_(line), halfWidths_(std::move(halfWidths)), cap_(cap), join_(join) {
        // Both sides share each edge's direction and each vertex's turn.
        const QList<QPointF> &p = line_.points;
        const qsizetype n = p.size();
        directions_.resize(n - 1);
        for (qsizetype k = 0; k + 1 < n; ++k)
            directions_[k] = direction(p[k], p[k + 1]);
        turns_.resize(n);
        for (qsizetype k = 1; k + 1 < n; ++k)
            turns_[k] = Turn(directions_[k - 1], directions_[k]);
        if (line_.isClosed)
            turns_[0] = Turn(direction(p[n - 2], p[0]), directions_[0]);
    }

    // Appends the outline to the path; true when a side folded over itself.
    bool addTo(Path &path) const {
        bool folds = false;
        QList<Piece> right;
        right.reserve(2 * line_.points.size() + 8);
        side(-1, folds, right);
        PieceWriter left(path, true);
        side(+1, folds, left);
        if (line_.isClosed) {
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
    struct Turn {
        Turn() = default;
        Turn(QPointF in, QPointF out)
            : in(in), out(out), cross(vorla::cross(in, out)), angle(std::atan2(cross, dot(in, out))) {}

        QPointF in;
        QPointF out;
        double cross = 0;
        double angle = 0; // signed
    };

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
        const double h = halfWidths_.back();
        if (!(h > noWidth) || cap_ == Cap::butt)
            return {};
        const QPointF end = line_.points.back();
        const QPointF d = directions_.back();
        const QPointF nrm = normal(d);
        if (cap_ == Cap::round)
            return {Arc{end, h, angle(nrm), -pi}};
        return {end + (d + nrm) * h, end + (d - nrm) * h};
    }

    QList<Piece> startCap() const {
        const double h = halfWidths_.front();
        if (!(h > noWidth) || cap_ == Cap::butt)
            return {};
        const QPointF start = line_.points.front();
        const QPointF d = directions_.front();
        const QPointF nrm = normal(d);
        if (cap_ == Cap::round)
            return {Arc{start, h, angle(-nrm), -pi}};
        return {start + (-d - nrm) * h, start + (-d + nrm) * h};
    }

    // Offsets one side. Inner sides of turns are cut at the crossing of their two offset edges when
    // it lies on both; otherwise they run through the centre point, which keeps the filled area right
    // but makes the side fold back on itself.
    template <class Pieces> void side(double s, bool &folds, Pieces &pieces) const {
        const QList<QPointF> &p = line_.points;
        const QList<double> &h = halfWidths_;
        const qsizetype n = p.size();
        double lowerBound = 0;
        if (line_.isClosed) {
            join({0, p[n - 2], p[1], h[n - 2], h[n - 1], h[0], h[1], std::min(h[0], h[n - 1]), false}, s, lowerBound,
                 folds, pieces);
        } else {
            pieces.append(p[0] + s * h[0] * normal(directions_.front()));
        }
        for (qsizetype k = 1; k + 1 < n; ++k)
            join({k, p[k - 1], p[k + 1], h[k - 1], h[k], h[k], h[k + 1], h[k], true}, s, lowerBound, folds, pieces);
        if (!line_.isClosed)
            pieces.append(p[n - 1] + s * h[n - 1] * normal(directions_.back()));
    }

    template <class Pieces>
    void join(const Vertex &v, double s, double &lowerBound, bool &folds, Pieces &pieces) const {
        const QPointF at = line_.points[v.index];
        const bool isCorner = line_.isCorner[v.index];
        const Turn &turn = turns_[v.index];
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
            if (v.tryIntersection) {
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
            if (!isCorner)
                folds = true;
            return;
        }

        const QPointF bisector = s * (nIn + nOut);
        const double bisectorLength = length(bisector);
        const bool hasBisector = bisectorLength > 1e-9;
        const QPointF miter = hasBisector ? at + v.joint * (bisector / bisectorLength) / std::cos(T / 2) : QPointF();
        if (!isCorner && hasBisector && T <= smoothBend) {
            pieces.append(miter);
            return;
        }
        pieces.append(endIn);
        if (isCorner && join_ == Join::miter) {
            if (1 / std::sin((pi - T) / 2) <= miterLimit && v.joint > noWidth && hasBisector)
                pieces.append(miter);
        } else if (!isCorner || join_ == Join::round) {
            if (v.joint > noWidth)
                pieces.append(Arc{at, v.joint, angle(s * nIn), turn.angle});
        }
        pieces.append(startOut);
        lowerBound = 0;
    }

    const Polyline &line_;
    QList<double> halfWidths_;
    Cap cap_;
    Join join_;
    QList<QPointF> directions_;
    QList<Turn> turns_;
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

} // namespace

Path ParametricShape::strokeOutline(const Path &path, double width, const std::optional<WidthProfile> &profile, Cap cap,
                                    Join join, double tolerance) {
    Path result;
    QList<Polyline> lines = Polyline::flattening(path, tolerance);
    double total = 0;
    for (const Polyline &line : lines)
        total += line.length();
    if (!(total > 1e-9) || !std::isfinite(total) || !std::isfinite(width) || !(width > 0))
        return result;

    const std::optional<WidthProfile::Interpolator> interpolator =
        profile ? std::optional(WidthProfile::Interpolator(profile->stops)) : std::nullopt;
    const bool subdivides = varies(profile);
    double done = 0;
    qsizetype pointCount = 0;
    bool folds = false;
    for (Polyline &line : lines) {
        if (subdivides)
            line.subdivide(total / subdivisionsPerProfile);
        QList<double> halfWidths(line.points.size());
        for (qsizetype k = 0; k < line.points.size(); ++k) {
            const double relative = interpolator ? interpolator->width((done + line.lengths[k]) / total) : 1;
            halfWidths[k] = width * relative * 0.5;
        }
        folds = Outliner(line, std::move(halfWidths), cap, join).addTo(result) || folds;
        done += line.length();
        pointCount += line.points.size();
    }
    if (folds && pointCount <= largestNormalized)
        return FilledArea::normalized(result);
    return result;
}

Path ParametricShape::strokeOutline(const std::optional<Path> &along, std::optional<double> width) const {
    return strokeOutline(along.value_or(path()), width.value_or(stroke.width), stroke.profile, stroke.cap, stroke.join,
                         Polyline::strokeTolerance);
}

QString ParametricShape::strokeOutlineData(double width) const {
    return outlineData(strokeOutline(std::nullopt, width));
}

QString ParametricShape::outlineData(const Path &outline) {
    QString data;
    for (const Path::Element &element : outline.elements()) {
        switch (element.type()) {
        case Path::ElementType::move:
            data += u'M';
            break;
        case Path::ElementType::line:
            data += u'L';
            break;
        case Path::ElementType::quadCurve:
            data += u'Q';
            break;
        case Path::ElementType::cubicCurve:
            data += u'C';
            break;
        case Path::ElementType::close:
            data += u'Z';
            break;
        }
        bool first = true;
        for (QPointF point : element.points()) {
            if (!first)
                data += u' ';
            first = false;
            appendNumber(point.x(), data);
            data += u' ';
            appendNumber(point.y(), data);
        }
    }
    return data;
}

void ParametricShape::appendNumber(double x, QString &text) {
    if (!std::isfinite(x) || std::abs(x) >= 1e12) {
        text += u'0';
        return;
    }
    auto thousandths = static_cast<long long>(std::round(x * 1000));
    if (thousandths < 0) {
        text += u'-';
        thousandths = -thousandths;
    }
    char digits[24];
    const auto whole = std::to_chars(digits, digits + sizeof digits, thousandths / 1000);
    text += QLatin1StringView(digits, whole.ptr - digits);
    int fraction = int(thousandths % 1000);
    if (fraction == 0)
        return;
    char decimals[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
    int used = 4;
    while (decimals[used - 1] == '0')
        --used;
    text += QLatin1StringView(decimals, used);
}

} // namespace vorla
