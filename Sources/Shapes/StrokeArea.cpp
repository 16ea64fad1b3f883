/*
 * Decides what area a stroke covers and produces it by the cheapest way that fits. form() makes
 * the choice, filled() turns it into a path or into none where a plain stroker will do, and
 * painted() closes that gap with Qt's stroker. The fold test, the outline and the stroker share
 * one tolerance.
 */
#include "Shapes/StrokeArea.h"

#include "Shapes/Polyline.h"
#include "Shapes/StrokeOutline.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The narrowest the profile makes the stroke, relative to its width: between stops the width never passes them.
double narrowest(const std::optional<WidthProfile> &profile) {
    // Taking the minimum of an empty range is undefined, so a profile without stops counts as full
    // width.
    if (!profile || profile->stops.isEmpty())
        return 1;
    return std::ranges::min(profile->stops, {}, &WidthProfile::Stop::width).width;
}

} // namespace

StrokeArea::Form StrokeArea::form(const Path &centreLine, double width, const ParametricShape::Stroke &stroke,
                                  ParametricShape::StrokePosition position, bool closed) {
    // No point inside a closed outline lies farther from it than from the nearest side of its bounds.
    const std::optional<QRectF> bounds = centreLine.boundingRect();
    // In bounds of 40 by 20, a drawn width of 24 reaches 12 inwards, at least the 10 to the
    // middle. A profile narrowing to 0.5 reaches only 6 there and fails the test.
    if (closed && position == ParametricShape::StrokePosition::inside && bounds &&
        width / 2 * narrowest(stroke.profile) >= std::min(bounds->width(), bounds->height()) / 2) {
        return Form::shapeArea;
    }
    // A stroker takes a single width, so any profile goes on to the outline.
    if (!stroke.profile &&
        !strokeFolds(centreLine, width, std::nullopt, stroke.cap, stroke.join, Polyline::strokeTolerance)) {
        return Form::stroked;
    }
    return Form::outline;
}

std::optional<Path> StrokeArea::filled(const Path &centreLine, double width, const ParametricShape::Stroke &stroke,
                                       ParametricShape::StrokePosition position, bool closed) {
    // An empty path means nothing to fill, whereas none would tell the caller to stroke the line
    // itself.
    if (!(width > 0) || !std::isfinite(width))
        return Path();
    switch (form(centreLine, width, stroke, position, closed)) {
    case Form::stroked:
        return std::nullopt;
    case Form::shapeArea:
        return centreLine;
    case Form::outline:
        break;
    }
    // Without a profile, the fold test in form() used this same key, so the outline it made can be
    // taken from the cache.
    return strokeOutline(centreLine, width, stroke.profile, stroke.cap, stroke.join, Polyline::strokeTolerance);
}

QPainterPath StrokeArea::painted(const Path &centreLine, double width, const ParametricShape::Stroke &stroke,
                                 ParametricShape::StrokePosition position, bool closed) {
    QPainterPath area;
    if (const std::optional<Path> outline = filled(centreLine, width, stroke, position, closed)) {
        area = outline->toQPainterPath();
    } else {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(stroke.cap.penCapStyle());
        stroker.setJoinStyle(stroke.join.penJoinStyle());
        stroker.setMiterLimit(4);
        stroker.setCurveThreshold(Polyline::strokeTolerance);
        area = stroker.createStroke(centreLine.toQPainterPath());
    }
    // QPainterPath fills odd-even by default, which would leave holes where the outline overlaps
    // itself.
    area.setFillRule(Qt::WindingFill);
    return area;
}

} // namespace vorla
