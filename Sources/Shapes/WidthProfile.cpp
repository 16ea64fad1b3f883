/*
 * Turns a list of stops into a smooth relative width along a stroke, and matches, cleans,
 * reverses, hashes and stores such lists. The interpolator does its costly part, the tangents,
 * when it is built, and each lookup then finds the interval and evaluates one cubic. Stops read
 * from JSON stay as written until sanitized() clamps and sorts them, which the bisection in the
 * lookup profits from. Presets are fixed stop lists, recognised again by exact comparison.
 */
#include "Shapes/WidthProfile.h"

#include "IconFormat/JSONCoding.h"
#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// Positions closer than this count as one place: the curve steps there instead of dividing by ~0.
constexpr double samePosition = 1e-9;

double clampedNonNegative(double value, double maximum) {
    // At or below zero becomes +0, so that -0 never reaches equality or the written number text.
    return value <= 0 ? 0.0 : std::min(value, maximum);
}

} // namespace

// The searches by raw value and by profile both walk this list, so a preset left out of it would
// compile but never be found.
QList<WidthProfile::Preset> WidthProfile::Preset::allCases() {
    return {uniform, wedge, taper, quarterTaper, eye, mirroredTaper};
}

std::optional<WidthProfile::Preset> WidthProfile::Preset::fromRawValue(QStringView text) {
    for (Preset preset : allCases()) {
        if (preset.rawValue() == text)
            return preset;
    }
    return std::nullopt;
}

std::optional<WidthProfile::Preset> WidthProfile::Preset::from(const std::optional<WidthProfile> &profile) {
    if (!profile)
        return uniform;
    // The presets' positions (0, 0.25, 0.5, 1) are exact in binary, so 1 - position is exact too
    // and plain equality can recognise a reversed preset. A wedge drawn from thin to thick, (0, 0)
    // to (1, 1), is still found as wedge.
    const WidthProfile flipped = profile->reversed();
    for (Preset preset : allCases()) {
        const std::optional<WidthProfile> own = preset.profile();
        // Uniform has no profile and is skipped here; it is matched above, by the absence of one.
        if (own && (*own == *profile || *own == flipped))
            return preset;
    }
    return std::nullopt;
}

QString WidthProfile::Preset::rawValue() const {
    switch (m_value) {
    case uniform:
        return QStringLiteral("uniform");
    case wedge:
        return QStringLiteral("wedge");
    case taper:
        return QStringLiteral("taper");
    case quarterTaper:
        return QStringLiteral("quarterTaper");
    case eye:
        return QStringLiteral("eye");
    case mirroredTaper:
        return QStringLiteral("mirroredTaper");
    }
    Q_UNREACHABLE();
    return {};
}

QString WidthProfile::Preset::title() const {
    switch (m_value) {
    case uniform:
        return QStringLiteral("Uniform");
    case wedge:
        return QStringLiteral("Wedge");
    case taper:
        return QStringLiteral("Taper");
    case quarterTaper:
        return QStringLiteral("Quarter Taper");
    case eye:
        return QStringLiteral("Eye");
    case mirroredTaper:
        return QStringLiteral("Mirrored Taper");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<WidthProfile> WidthProfile::Preset::profile() const {
    switch (m_value) {
    case uniform:
        return std::nullopt;
    case wedge:
        return WidthProfile({{0, 1}, {1, 0}});
    case taper:
        return WidthProfile({{0, 1}, {1, 0.25}});
    case quarterTaper:
        return WidthProfile({{0, 0.25}, {0.25, 1}, {1, 0.25}});
    case eye:
        return WidthProfile({{0, 0}, {0.5, 1}, {1, 0}});
    case mirroredTaper:
        return WidthProfile({{0, 0.25}, {0.5, 1}, {1, 0.25}});
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

WidthProfile::Interpolator::Interpolator(const QList<Stop> &stops) {
    const qsizetype count = stops.size();
    m_positions.reserve(count);
    m_widths.reserve(count);
    for (const Stop &stop : stops) {
        m_positions.append(stop.position);
        m_widths.append(stop.width);
    }
    m_ascending = std::is_sorted(m_positions.cbegin(), m_positions.cend());
    if (count == 0)
        return;
    if (count == 1) {
        m_tangents = {0.0};
        return;
    }
    // One slope per interval. Stops at the same place, or running backwards, get slope 0, which
    // also makes the tangents of the inner stops beside them 0.
    QList<double> slopes(count - 1);
    for (qsizetype k = 1; k < count; ++k) {
        const double run = m_positions[k] - m_positions[k - 1];
        slopes[k - 1] = run > samePosition ? (m_widths[k] - m_widths[k - 1]) / run : 0.0;
    }
    m_tangents.resize(count);
    m_tangents[0] = slopes.front();
    m_tangents[count - 1] = slopes.back();
    for (qsizetype k = 1; k + 1 < count; ++k) {
        const double before = slopes[k - 1];
        // Slopes of the same sign are joined by their harmonic mean, which leans to the flatter
        // one: 1 and 3 give 1.5, not 2. The quarter taper has slopes 3 and -1 around its peak, so
        // the tangent there is 0.
        const double after = slopes[k];
        // A zero tangent at extremes and flat sides keeps each interval between its two stop widths.
        m_tangents[k] = before * after <= 0 ? 0.0 : 2.0 / (1.0 / before + 1.0 / after);
    }
}

// Gives the index of the stop that starts the interval holding the position, from 0 to count - 2.
// It needs at least two stops, which width() makes sure of before calling. A position exactly on
// an inner stop belongs to the interval after it.
qsizetype WidthProfile::Interpolator::intervalBefore(double position) const {
    const qsizetype last = m_positions.size() - 2;
    if (m_ascending) {
        // For ascending positions the first stop beyond the position is found by bisection.
        const auto beyond = std::upper_bound(m_positions.cbegin() + 1, m_positions.cend() - 1, position);
        return std::min<qsizetype>(beyond - m_positions.cbegin() - 1, last);
    }
    // Without ascending order bisection has no meaning, so the first stop beyond the position in
    // list order decides.
    for (qsizetype i = 0; i < last; ++i) {
        if (position < m_positions[i + 1])
            return i;
    }
    return last;
}

double WidthProfile::Interpolator::width(double position) const {
    const qsizetype count = m_positions.size();
    if (count == 0)
        return 1;
    // One stop has no interval to search, even for a position that is no number.
    if (count == 1)
        return m_widths.front();
    if (position <= m_positions.front())
        return m_widths.front();
    if (position >= m_positions.back())
        return m_widths.back();
    const qsizetype i = intervalBefore(position);
    const double h = m_positions[i + 1] - m_positions[i];
    // This also catches a negative length from stops out of order. At a step the later stop's
    // width holds.
    if (h <= samePosition)
        return m_widths[i + 1];
    const double u = (position - m_positions[i]) / h;
    const double u2 = u * u;
    const double u3 = u2 * u;
    // The cubic Hermite form: u = 0 gives the left width and u = 1 the right one, with the
    // tangents scaled by the interval's length. For the eye at 0.25, h is 0.5, u is 0.5 and the
    // tangents are 2 and 0, so the value is 0.0625 * 2 + 0.5 * 1 = 0.625.
    const double value = (2 * u3 - 3 * u2 + 1) * m_widths[i] + h * (u3 - 2 * u2 + u) * m_tangents[i] +
                         (3 * u2 - 2 * u3) * m_widths[i + 1] + h * (u3 - u2) * m_tangents[i + 1];
    return value <= 0 ? 0.0 : value;
}

std::optional<WidthProfile> WidthProfile::sanitized() const {
    QList<Stop> kept;
    for (const Stop &stop : stops) {
        // The limit counts kept stops in the order given, before sorting, so stops that are not
        // finite use up none of it and the ones cut are the last listed, not the rightmost.
        if (kept.size() == maximumStops)
            break;
        if (std::isfinite(stop.position) && std::isfinite(stop.width))
            kept.append({clampedNonNegative(stop.position, 1), clampedNonNegative(stop.width, maximumWidth)});
    }
    if (kept.isEmpty())
        return std::nullopt;
    // Stability matters for stops at one position: their order says which way the width steps
    // there, such as from 1 to 0.2 or back.
    std::stable_sort(kept.begin(), kept.end(), [](const Stop &a, const Stop &b) { return a.position < b.position; });
    return WidthProfile(kept);
}

double WidthProfile::widest() const {
    if (stops.isEmpty())
        return 1;
    // Starts from the first stop rather than from 1, so a profile that stays below full width
    // reports less than 1.
    double widest = stops.front().width;
    for (const Stop &stop : stops)
        widest = std::max(widest, stop.width);
    return widest;
}

WidthProfile WidthProfile::reversed() const {
    QList<Stop> flipped;
    flipped.reserve(stops.size());
    // Walking backwards keeps ascending stops ascending once each position is mirrored.
    for (auto stop = stops.crbegin(); stop != stops.crend(); ++stop)
        flipped.append({1 - stop->position, stop->width});
    return WidthProfile(flipped);
}

WidthProfile::Stop WidthProfile::Stop::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    const double position = reader.decodeRequired<double>(QStringLiteral("position"));
    return {position, reader.decodeRequired<double>(QStringLiteral("width"))};
}

JSONValue WidthProfile::Stop::toJSON() const {
    ObjectWriter writer;
    writer.encode(position, QStringLiteral("position"));
    writer.encode(width, QStringLiteral("width"));
    return writer.result();
}

WidthProfile WidthProfile::fromJSON(const JSONValue &json) {
    return WidthProfile(JSONCoding<QList<Stop>>::decode(json));
}

JSONValue WidthProfile::toJSON() const {
    return JSONCoding<QList<Stop>>::encode(stops);
}

double WidthProfile::width(double position) const {
    return Interpolator(stops).width(position);
}

size_t qHash(const WidthProfile::Stop &stop, size_t seed) noexcept {
    return qHashMulti(seed, stop.position, stop.width);
}

// Depends on the order of the stops, as equality does.
size_t qHash(const WidthProfile &profile, size_t seed) noexcept {
    return qHashRange(profile.stops.cbegin(), profile.stops.cend(), seed);
}

} // namespace vorla
