#pragma once

#include "App/Canvas/PointEditing.h"
#include "Editor/ElementID.h"
#include "Platform/Path.h"
#include "Shapes/StrokeTrack.h"
#include "Shapes/WidthProfile.h"

#include <QList>
#include <QPointF>
#include <QTransform>

#include <optional>
#include <utility>
#include <variant>

namespace vorla {

// The canvas's edit of one stroked shape's width profile: the stroke's centre line in canvas points (y
// down), measured by length, and the profile as edited so far (none is the uniform stroke). Each stop shows
// as a bar across the stroke, as wide as the stroke is drawn there.
struct WidthEditing {
    LayerID layer;
    Path centerLine;
    StrokeTrack track;
    // Canvas distance from the centre line to the drawn stroke's edge where the relative width is 1.
    double halfWidth = 0;
    // The stroke width in shape units.
    double strokeWidth = 0;
    std::optional<WidthProfile> profile;
    std::optional<int> selected;
    // Where on the track (a fraction) a click would add a stop.
    std::optional<double> addition;

    // Moving a stop along the stroke, or changing its width; `base` is the profile the gesture edits.
    struct Move {
        WidthProfile base;
        int index = 0;
        QPointF start;
    };
    struct Width {
        WidthProfile base;
        int index = 0;
        QPointF start;
        // The distance from the press to the stop's point on the centre line.
        double grab = 0;
    };
    using Drag = std::variant<Move, Width>;

    // An end of a stop's bar, a stop's point, or a place on the stroke (a fraction of the track).
    struct BarEndHit {
        int index = 0;
    };
    struct StopHit {
        int index = 0;
    };
    struct TrackHit {
        double fraction = 0;
    };
    using Hit = std::variant<BarEndHit, StopHit, TrackHit>;

    // The two stops a uniform stroke shows, at both ends with relative width 1.
    static WidthProfile uniform();
    // The stops shown: the profile's, or the uniform ones.
    WidthProfile shownProfile() const { return profile.value_or(uniform()); }

    // The centre line, the bars, their ends and the stops in view points.
    PointEditing::Overlay overlay(const QTransform &toView) const;
    // Every bar end before any stop, lowest index first; then the stroke within the tolerance of its drawn
    // edge.
    std::optional<Hit> hit(QPointF point, double tolerance) const;

    // The profile with a stop at the fraction, with the width already there, and the new stop's index.
    static std::pair<WidthProfile, int> adding(double fraction, const std::optional<WidthProfile> &profile);
    // The profile with one stop moved to the fraction, kept between its neighbours.
    static WidthProfile moving(int index, const WidthProfile &profile, double fraction);
    // The whole shape-unit width a bar end dragged to `distance` from the centre line asks for, and its
    // relative width, within 0 and the widest a profile allows.
    std::pair<double, double> draggedWidth(double baseWidth, double distance, double grab) const;
};

} // namespace vorla
