/*
 * Does the geometry and arithmetic behind width editing: it places the bars, finds what a point
 * touches and derives the profiles for adding, moving and widening a stop. Positions are fractions
 * of the track and widths are factors, which halfWidth turns into canvas distances. The profile
 * functions return changed copies, so a gesture can keep working from the same base.
 */
#include "App/Canvas/WidthEditing.h"

#include "Shapes/PlaneVector.h"

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

using PlaneVector::distance;

} // namespace

WidthProfile WidthEditing::uniform() {
    return WidthProfile({WidthProfile::Stop{0, 1}, WidthProfile::Stop{1, 1}});
}

PointEditing::Overlay WidthEditing::overlay(const QTransform &toView) const {
    PointEditing::Overlay overlay;
    overlay.lines = centerLine.transformed(toView).toQPainterPath();
    const QList<WidthProfile::Stop> stops = shownProfile().stops;
    for (int i = 0; i < stops.size(); ++i) {
        const StrokeTrack::Place place = track.point(stops[i].position);
        // With halfWidth 10, a stop of width 1.5 reaches 15 canvas points to each side. hit
        // repeats this formula, and the two must agree or the handles would be grabbed beside
        // where they are drawn.
        const QPointF reach = place.normal * (halfWidth * stops[i].width);
        const QPointF one = toView.map(place.point + reach);
        const QPointF other = toView.map(place.point - reach);
        overlay.lines.moveTo(one);
        overlay.lines.lineTo(other);
        // Ends are mapped to the view first and the dots added afterwards, so the bars follow the
        // zoom while the dots keep their size.
        overlay.handles.addEllipse(one, 2.5, 2.5);
        overlay.handles.addEllipse(other, 2.5, 2.5);
        (selected == i ? overlay.selectedPoints : overlay.points).addEllipse(toView.map(place.point), 3.5, 3.5);
    }
    if (addition)
        overlay.points.addEllipse(toView.map(track.point(*addition).point), 3.5, 3.5);
    return overlay;
}

std::optional<WidthEditing::Hit> WidthEditing::hit(QPointF point, double tolerance) const {
    const QList<WidthProfile::Stop> stops = shownProfile().stops;
    // At width 0 both ends lie on the stop's own point; testing ends first lets such a stop be
    // pulled wide again.
    for (int i = 0; i < stops.size(); ++i) {
        const StrokeTrack::Place place = track.point(stops[i].position);
        const QPointF reach = place.normal * (halfWidth * stops[i].width);
        if (distance(place.point + reach, point) <= tolerance || distance(place.point - reach, point) <= tolerance)
            return BarEndHit{i};
    }
    for (int i = 0; i < stops.size(); ++i)
        if (distance(track.point(stops[i].position).point, point) <= tolerance)
            return StopHit{i};
    if (const auto nearest = track.nearest(point)) {
        const double width = profile ? profile->width(nearest->position) : 1;
        if (nearest->distance <= tolerance + width * halfWidth)
            return TrackHit{nearest->position};
    }
    return std::nullopt;
}

std::pair<WidthProfile, int> WidthEditing::adding(double fraction, const std::optional<WidthProfile> &profile) {
    WidthProfile result = profile.value_or(uniform());
    const double width = profile ? profile->width(fraction) : 1;
    // Relies on stops sorted by position. On the uniform profile, 0.4 goes in at index 1; a stop
    // at an equal position stays before the new one.
    const auto after = std::ranges::find_if(result.stops, [&](const WidthProfile::Stop &stop) {
        return stop.position > fraction;
    });
    const int index = int(after - result.stops.begin());
    result.stops.insert(index, WidthProfile::Stop{fraction, width});
    return {result, index};
}

WidthProfile WidthEditing::moving(int index, const WidthProfile &profile, double fraction) {
    WidthProfile result = profile;
    if (index < 0 || index >= result.stops.size())
        return result;
    const double lower = index > 0 ? result.stops[index - 1].position : 0;
    const double upper = index + 1 < result.stops.size() ? result.stops[index + 1].position : 1;
    // With stops at 0, 0.4 and 1, moving the first to 0.7 leaves it at 0.4. The order holds, so
    // the index stays valid throughout the drag.
    result.stops[index].position = std::min(upper, std::max(lower, fraction));
    return result;
}

// Needs halfWidth and strokeWidth above 0. With strokeWidth 10, halfWidth 5, base width 1 and grab
// 5, a distance of 8 asks for 10 * (1 + 3 / 5) = 16, a relative 1.6 if maximumWidth allows it.
// Subtracting the grab keeps the width from jumping at the press.
std::pair<double, double> WidthEditing::draggedWidth(double baseWidth, double distance, double grab) const {
    // The applied width, clamped, is what the label shows.
    const double asked = std::max(0.0, std::round(strokeWidth * (baseWidth + (distance - grab) / halfWidth)));
    const double relative = std::min(WidthProfile::maximumWidth, asked / strokeWidth);
    return {relative * strokeWidth, relative};
}

} // namespace vorla
