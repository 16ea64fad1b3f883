/*
 * Writes a shape as SVG text along two routes. The sharp route, paintedDrawing, puts the fill
 * element first and the stroke over it, with clips, masks and gradients collected in one defs
 * block. The blurred route first reduces the paints to filled areas in blurredAreas, then writes
 * them either with a Gaussian filter or, in blurSource, as a document of its own without one. Both
 * routes get their colours and gradients from paint. Element ids such as "fill", "stroke" and
 * "blur" are fixed, so a document has room for one such drawing.
 */
#include "Shapes/ParametricShape.h"

#include "IconFormat/Fill.h"
#include "IconFormat/IconColor.h"
#include "Platform/Path.h"
#include "Platform/PlatformColor.h"
#include "SVG/SVGNumber.h"
#include "Shapes/FilledArea.h"
#include "Shapes/PathData.h"
#include "Shapes/Polyline.h"
#include "Shapes/StrokeOutline.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

struct Components {
    std::array<double, 3> rgb;
    double alpha;
};

// The colour in a plain space, each component within 0...1; opaque white when it cannot be converted.
Components components(const IconColor &color, PlatformColor::Space space) {
    const Components white{{1, 1, 1}, 1};
    const std::optional<PlatformColor> platform = color.platformColor();
    if (!platform)
        return white;
    const QList<double> values = platform->converted(space).components();
    if (values.size() != 4)
        return white;
    std::array<double, 4> drawable;
    // The finite test comes first because NaN has no order and cannot be clamped. The 0...1 range
    // matters to hexByte, which uses the scaled value to index its digit table: 1.2 becomes 1, and
    // NaN also becomes 1.
    for (int i = 0; i < 4; ++i)
        drawable[i] = std::isfinite(values[i]) ? std::clamp(values[i], 0.0, 1.0) : 1.0;
    return {{drawable[0], drawable[1], drawable[2]}, drawable[3]};
}

// Two upper-case hex digits of the nearest byte value, halves away from zero.
QString hexByte(double value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // The value must lie within 0...1, or the digit index leaves the table. For 0.5 the product
    // 127.5 rounds to 128, which gives "80".
    const int byte = int(std::round(value * 255));
    const char pair[] = {digits[byte / 16], digits[byte % 16]};
    return QLatin1StringView(pair, 2).toString();
}

// The colour as an sRGB hex attribute, then the exact colour as a Display P3 style declaration, which
// renderers that read CSS colour functions prefer.
QString colorAttributes(const IconColor &color, const QString &property, const QString &opacity) {
    const Components p3 = components(color, PlatformColor::Space::displayP3);
    const Components srgb = components(color, PlatformColor::Space::sRGB);
    // The two notations can coexist because a CSS declaration overrides a presentation attribute,
    // and a renderer that cannot parse the declaration drops it and keeps the attribute.
    QString text = property + QStringLiteral("=\"#") + hexByte(srgb.rgb[0]) + hexByte(srgb.rgb[1]) +
                   hexByte(srgb.rgb[2]) + QStringLiteral("\" style=\"") + property +
                   QStringLiteral(": color(display-p3 ") + svgNumber(p3.rgb[0], 4) + u' ' + svgNumber(p3.rgb[1], 4) +
                   u' ' + svgNumber(p3.rgb[2], 4) + QStringLiteral(")\"");
    // Opacity defaults to 1 in SVG, so it is written only for translucent colours. It stands apart
    // from the colour and so applies to either notation.
    if (p3.alpha < 1)
        text += u' ' + opacity + QStringLiteral("=\"") + svgNumber(p3.alpha, 4) + u'"';
    return text;
}

QString gradientStop(const IconColor &color, const QString &offset) {
    return QStringLiteral("<stop offset=\"") + offset + QStringLiteral("\" ") +
           colorAttributes(color, QStringLiteral("stop-color"), QStringLiteral("stop-opacity")) + QStringLiteral("/>");
}

QString rectangleAttributes(const QRectF &box) {
    return QStringLiteral("x=\"") + svgNumber(box.x(), 3) + QStringLiteral("\" y=\"") + svgNumber(box.y(), 3) +
           QStringLiteral("\" width=\"") + svgNumber(box.width(), 3) + QStringLiteral("\" height=\"") +
           svgNumber(box.height(), 3) + u'"';
}

// A fill without colours counts as not opaque, which keeps blurredAreas from laying the stroke
// paint underneath the whole shape. A colour without a platform colour counts as opaque, matching
// the opaque white that components returns for it.
bool isOpaque(const Fill &fill) {
    if (fill.colors().isEmpty())
        return false;
    return std::ranges::none_of(fill.colors(), [](const IconColor &color) {
        const std::optional<PlatformColor> platform = color.platformColor();
        return platform && platform->alpha() < 1;
    });
}

// An area whose spread would cost the clipper more than its budget is drawn without it.
Path spreading(const Path &area, double spread) {
    return FilledArea::grown(area, spread).value_or(area);
}

// Both areas as one path: their union where they wind the same way, the quiet stand-in for a union past the
// clipper's budget.
Path bothAreas(const Path &a, const Path &b) {
    Path both = a;
    both.addPath(b);
    return both;
}

// A true result guarantees that both effects and layerBlur hold a value, so callers dereference
// them without another test. Zero, negative and NaN blurs count as none.
bool hasBlur(const std::optional<ParametricShape::Effects> &effects) {
    return effects && effects->layerBlur && *effects->layerBlur > 0;
}

struct AreasDrawing {
    QString gradients;
    QString body;
};

// Writes the areas in list order, so later ones cover earlier ones. Each area is already an
// outline and is therefore painted with the fill property, even when its paint belongs to the
// stroke. The filter is set on each path, so the areas are blurred separately and then composited.
AreasDrawing blurredAreasDrawing(const ParametricShape &shape, const QRectF &box,
                                 const std::optional<QString> &filter) {
    const double spread = shape.blurSpread();
    AreasDrawing drawing;
    for (const ParametricShape::BlurredArea &area : shape.blurredAreas(shape.effectivePaints())) {
        const ParametricShape::Paint paint = ParametricShape::paint(area.paint, QStringLiteral("fill"), area.id, box);
        if (paint.gradient)
            drawing.gradients += *paint.gradient;
        const Path drawn = spread > 0 ? spreading(area.area, spread) : area.area;
        drawing.body +=
            QStringLiteral("<path d=\"") + pathData(drawn) + QStringLiteral("\" ") + paint.attributes;
        if (filter)
            drawing.body += QStringLiteral(" filter=\"url(#") + *filter + QStringLiteral(")\"");
        drawing.body += QStringLiteral("/>");
    }
    return drawing;
}

} // namespace

// Explicit paints win, even if they hold neither fill nor stroke. Otherwise the kind decides
// through isStroked: a line gets a centred white stroke, a rectangle a white fill.
ParametricShape::Paints ParametricShape::effectivePaints() const {
    if (paints)
        return *paints;
    const Fill white = Fill::solid(IconColor::white());
    if (isStroked())
        return {std::nullopt, white, StrokePosition::center};
    return {white, std::nullopt, StrokePosition::center};
}

ParametricShape::Paint ParametricShape::paint(const Fill &fill, const QString &property, const QString &id,
                                              const QRectF &box) {
    const QString opacity = property + QStringLiteral("-opacity");
    switch (fill.kind()) {
    case Fill::Kind::noFill:
        return {property + QStringLiteral("=\"none\""), std::nullopt};
    // An automatic gradient is drawn flat in its first colour. Both kinds need at least one colour
    // here, since front() on an empty list is undefined.
    case Fill::Kind::solid:
    case Fill::Kind::automaticGradient:
        return {colorAttributes(fill.colors().front(), property, opacity), std::nullopt};
    case Fill::Kind::linearGradient:
        break;
    }
    const QList<IconColor> &colors = fill.colors();
    // Only a gradient of exactly two colours is written as one. Other counts fall back to the
    // first colour, or to white when there is none.
    if (colors.size() != 2)
        return {colorAttributes(colors.isEmpty() ? IconColor::white() : colors.front(), property, opacity),
                std::nullopt};
    const GradientOrientation orientation = fill.orientation().value_or(GradientOrientation::standard());
    // Gradient points are fractions of the box, turned into user space here: with a box at x 10
    // and width 200, 0.25 becomes 60. User space is needed because bounding-box units break down
    // on elements without area, such as a horizontal line.
    const auto x = [&](const GradientPoint &point) { return svgNumber(box.x() + point.x * box.width(), 3); };
    const auto y = [&](const GradientPoint &point) { return svgNumber(box.y() + point.y * box.height(), 3); };
    const QString gradient = QStringLiteral("<linearGradient id=\"") + id +
                             QStringLiteral("\" gradientUnits=\"userSpaceOnUse\" x1=\"") + x(orientation.start) +
                             QStringLiteral("\" y1=\"") + y(orientation.start) + QStringLiteral("\" x2=\"") +
                             x(orientation.stop) + QStringLiteral("\" y2=\"") + y(orientation.stop) +
                             QStringLiteral("\">") + gradientStop(colors[0], QStringLiteral("0")) +
                             gradientStop(colors[1], QStringLiteral("1")) + QStringLiteral("</linearGradient>");
    return {property + QStringLiteral("=\"url(#") + id + QStringLiteral(")\""), gradient};
}

QString ParametricShape::paintedDrawing(const Paints &paints, const QRectF &box, OutsideStroke outside) const {
    // Written once and only where an element draws the path itself: an outlined stroke alone does not.
    std::optional<QString> writtenPath;
    // Returns a reference into writtenPath, which is filled once and not changed afterwards, so
    // later calls reuse the same text.
    const auto shapeData = [&]() -> const QString & {
        if (!writtenPath)
            writtenPath = pathData(path());
        return *writtenPath;
    };
    QString definitions;
    QString elements;
    if (paints.fill) {
        const Paint fill = paint(*paints.fill, QStringLiteral("fill"), QStringLiteral("fill"), box);
        definitions += fill.gradient.value_or(QString());
        elements +=
            QStringLiteral("<path d=\"") + shapeData() + QStringLiteral("\" ") + fill.attributes + QStringLiteral("/>");
    }
    if (paints.stroke) {
        // A profiled stroke is drawn as its filled outline.
        const bool outlined = stroke.profile.has_value();
        const Paint strokePaint = paint(*paints.stroke, outlined ? QStringLiteral("fill") : QStringLiteral("stroke"),
                                        QStringLiteral("stroke"), box);
        definitions += strokePaint.gradient.value_or(QString());
        // Inside and outside strokes are drawn twice as wide; the half on the wrong side is clipped or masked.
        const double width = paints.strokePosition == StrokePosition::center ? stroke.width : 2 * stroke.width;
        QString element = QStringLiteral("<path d=\"");
        // Without a path argument the member strokeOutline follows path() itself. It gets the
        // possibly doubled width, so the clip, mask or cut below applies to an outlined stroke as
        // it does to a plain one.
        const Path outline = outlined ? strokeOutline(std::nullopt, width) : Path();
        // The outline with the shape cut out needs no mask; one past the crossing budget is masked as written.
        const std::optional<Path> cutOut =
            outlined && paints.strokePosition == StrokePosition::outside && outside == OutsideStroke::cutOut
                ? FilledArea::subtracted(outline, path())
                : std::nullopt;
        if (outlined) {
            element += outlineData(cutOut.value_or(outline)) + QStringLiteral("\" ") + strokePaint.attributes;
        } else {
            // The explicit fill="none" is needed because SVG fills a path black by default, which
            // would cover the fill element drawn before it.
            element += shapeData() + QStringLiteral("\" fill=\"none\" ") + strokePaint.attributes +
                       QStringLiteral(" stroke-width=\"") + svgNumber(width, 3) +
                       QStringLiteral("\" stroke-linecap=\"") + stroke.cap.rawValue() +
                       QStringLiteral("\" stroke-linejoin=\"") + stroke.join.rawValue() + u'"';
        }
        switch (paints.strokePosition) {
        case StrokePosition::center:
            break;
        case StrokePosition::inside:
            // Clipping to the shape keeps the inner half: a stroke of width 3 is drawn 6 wide, 3
            // on each side of the edge, and the outer 3 disappear.
            definitions +=
                QStringLiteral("<clipPath id=\"inside\"><path d=\"") + shapeData() + QStringLiteral("\"/></clipPath>");
            element += QStringLiteral(" clip-path=\"url(#inside)\"");
            break;
        case StrokePosition::outside: {
            // A successful cut has already removed the inner half, so no mask is needed.
            if (cutOut)
                break;
            // The white rectangle lets the stroke show and the black shape on it hides the inner
            // half. Nothing outside the box is drawn, so the box has to include the stroke's
            // overhang, not just the shape.
            const QString rectangle = rectangleAttributes(box);
            definitions += QStringLiteral("<mask id=\"outside\" maskUnits=\"userSpaceOnUse\" ") + rectangle +
                           QStringLiteral("><rect ") + rectangle + QStringLiteral(" fill=\"#FFFFFF\"/><path d=\"") +
                           shapeData() + QStringLiteral("\" fill=\"#000000\"/></mask>");
            element += QStringLiteral(" mask=\"url(#outside)\"");
            break;
        }
        }
        elements += element + QStringLiteral("/>");
    }
    if (definitions.isEmpty())
        return elements;
    return QStringLiteral("<defs>") + definitions + QStringLiteral("</defs>") + elements;
}

double ParametricShape::overhang() const {
    if (!hasBlur(effects))
        return strokeOverhang();
    // The SVG blur uses a standard deviation of half the layer blur, so 1.5 times the blur is
    // three deviations, beyond which a Gaussian is practically invisible. With blur 10, spread 2
    // and a stroke overhang of 4 the result is 4 + ceil(15 + 2) = 21.
    return strokeOverhang() + std::ceil(1.5 * *effects->layerBlur + effects->spread.value_or(0));
}

// Splits the paints into filled areas, listed from bottom to top, chosen so that blurring each one
// separately leaves no gap between fill and stroke. Where the clipper returns no result, a simpler
// uncut or combined area takes its place, so an area is still drawn.
QList<ParametricShape::BlurredArea> ParametricShape::blurredAreas(const Paints &paints) const {
    const Path shapePath = path();
    // An open shape has no interior to fill, nor an inside or outside for its stroke; its position
    // is forced to center below for the same reason.
    const std::optional<Fill> fill = isClosed() ? paints.fill : std::nullopt;
    if (!paints.stroke) {
        if (fill)
            return {{shapePath, *fill, QStringLiteral("fill")}};
        return {};
    }
    const Fill &strokePaint = *paints.stroke;
    const StrokePosition position = isClosed() ? paints.strokePosition : StrokePosition(StrokePosition::center);
    const double width = position == StrokePosition::center ? stroke.width : 2 * stroke.width;
    // Our own outliner also for uniform strokes: it bevels sharp miters where they must be bevelled.
    const Path strokeArea =
        vorla::strokeOutline(shapePath, width, stroke.profile, stroke.cap, stroke.join, Polyline::strokeTolerance);
    // Kept as a lambda so that the clipping runs only in the branches that need the trimmed
    // stroke.
    const auto strokeOnItsSide = [&] {
        switch (position) {
        case StrokePosition::inside:
            return FilledArea::intersected(strokeArea, shapePath).value_or(strokeArea);
        case StrokePosition::center:
            return strokeArea;
        case StrokePosition::outside:
            return FilledArea::subtracted(strokeArea, shapePath).value_or(strokeArea);
        }
        Q_UNREACHABLE();
    };
    if (!fill)
        return {{strokeOnItsSide(), strokePaint, QStringLiteral("stroke")}};
    // An inside stroke adds nothing beyond the shape, so the union is needed only for the other
    // positions.
    const Path covered = position == StrokePosition::inside
                             ? shapePath
                             : FilledArea::united(shapePath, strokeArea).value_or(bothAreas(shapePath, strokeArea));
    // Equal paints merge into one area, so there is no inner edge for the blur to soften.
    if (*fill == strokePaint)
        return {{covered, *fill, QStringLiteral("fill")}};
    // Side by side, two blurred areas are each about half transparent at their common edge and
    // together reach only 0.5 + 0.5 · 0.5 = 0.75, letting the background through. Laying the
    // stroke paint under the whole covered area closes that seam.
    if (isOpaque(*fill) && isOpaque(strokePaint)) {
        // The doubled outline of an outside stroke also reaches into the shape, where the stroke
        // must not show, so the fill keeps the full shape. For the other positions the stroke's
        // band is cut out of the fill.
        const Path fillArea =
            position == StrokePosition::outside ? shapePath
                                                : FilledArea::subtracted(shapePath, strokeArea).value_or(shapePath);
        return {{covered, strokePaint, QStringLiteral("stroke")}, {fillArea, *fill, QStringLiteral("fill")}};
    }
    // With a translucent paint a stroke colour beneath the fill would show through, so the stroke
    // is trimmed to its side and laid on top instead.
    return {{shapePath, *fill, QStringLiteral("fill")}, {strokeOnItsSide(), strokePaint, QStringLiteral("stroke")}};
}

// The body is repeated to stack blurred copies and make the result denser, while the filter and
// gradients are defined once because ids must be unique. The box is also the filter region, so
// blur beyond it is cut off.
QString ParametricShape::blurredDrawing(double blur, const QRectF &box) const {
    const AreasDrawing drawing = blurredAreasDrawing(*this, box, QStringLiteral("blur"));
    return QStringLiteral("<defs><filter id=\"blur\" filterUnits=\"userSpaceOnUse\" ") + rectangleAttributes(box) +
           QStringLiteral("><feGaussianBlur stdDeviation=\"") + svgNumber(blur * 0.5, 3) +
           QStringLiteral("\"/></filter>") + drawing.gradients + QStringLiteral("</defs>") +
           drawing.body.repeated(blurCopies());
}

std::optional<QByteArray> ParametricShape::blurSource() const {
    if (!hasBlur(effects))
        return std::nullopt;
    // The margin already includes the reach of the blur, although this document contains no
    // filter. A 100 by 50 shape with margin 21 gets a box from (-21, -21) measuring 142 by 92.
    const double margin = overhang();
    const QRectF box(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin);
    const AreasDrawing drawing = blurredAreasDrawing(*this, box, std::nullopt);
    return (svgRootTag(box) + QStringLiteral("<defs>") + drawing.gradients + QStringLiteral("</defs>") + drawing.body +
            QStringLiteral("</svg>"))
        .toUtf8();
}

// Returns only the opening tag; the caller appends the closing one. Size and viewBox use the same
// width and height, so one user unit is one pixel, and the viewBox origin brings the negative
// margin into view.
QString ParametricShape::svgRootTag(const QRectF &box) {
    const QString width = svgNumber(box.width(), 3);
    const QString height = svgNumber(box.height(), 3);
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + width +
           QStringLiteral("\" height=\"") + height + QStringLiteral("\" viewBox=\"") + svgNumber(box.x(), 3) + u' ' +
           svgNumber(box.y(), 3) + u' ' + width + u' ' + height + QStringLiteral("\">");
}

} // namespace vorla
