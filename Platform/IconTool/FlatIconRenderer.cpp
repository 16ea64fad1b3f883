/*
 * Draws an icon document into an image in three stages: the background, the groups with their
 * layers, and the cut to the icon shape. Each property is first resolved for one appearance; a
 * layer then becomes a LayerDrawing, placed in image pixels, which layerImage() turns into pixels
 * and composite() blends into its target. Renditions in their own colours get the background
 * first, the others get it after the artwork has been toned. Sizes in the document are canvas
 * points and turn into pixels in Renderer::placed().
 */
#include "FlatIconRenderer.h"

#include "FillPainter.h"
#include "IconToolCommand.h"
#include "IconToolError.h"
#include "RenditionLook.h"
#include "ToolBundle.h"

#include "IconFormat/IconDocument.h"
#include "IconFormat/IconFormatError.h"
#include "Platform/Raster.h"
#include "SVG/PlainColor.h"
#include "SVG/SVGIntrinsicSize.h"

#include <QColorSpace>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

constexpr double canvasSide = 1024;
// The rounded-square icon shape's corner radius, as a fraction of its side.
constexpr double cornerRadiusFraction = 0.2237;
// Frames beyond this many points are not drawn, as on the canvas.
constexpr double largestFrameCoordinate = 100000;

// None when the property is absent from the document, so that the place of use chooses the
// default: opacity 1, normal blending, not hidden.
template <typename T>
std::optional<T> resolved(const std::optional<Specializable<T>> &property, const Appearance &appearance) {
    return property ? property->value(appearance) : std::nullopt;
}

// --- Where things go: the canvas layout, in canvas points ---

bool isDrawableFrame(const QRectF &frame) {
    // A scale of zero, or a negative one on just one of group and layer, makes the width and
    // height zero or less, and the frame is refused here.
    const double values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
    return std::all_of(std::begin(values), std::end(values),
                       [](double v) { return std::isfinite(v) && std::abs(v) <= largestFrameCoordinate; }) &&
           frame.width() > 0 && frame.height() > 0;
}

// A group's translation is measured from the canvas centre; a layer's from its group's centre, scaled by the
// group's scale; the artwork draws at its natural size times both scales, centred on that point.
QRectF layerFrame(const std::optional<Position> &group, const std::optional<Position> &layer, QSizeF natural) {
    // Example: a group moved by (100, 0) at scale 0.5 has its centre at (612, 512). Its layer,
    // moved by (40, 0) at scale 2, is centred at 612 + 0.5 * 40 = 632. Artwork of 200 x 200 is
    // drawn at 0.5 * 2 = 1 times its size, so the frame is (532, 412, 200, 200).
    const double groupScale = group ? group->scale : 1;
    const QPointF centre(canvasSide / 2 + (group ? group->translation.x : 0),
                         canvasSide / 2 + (group ? group->translation.y : 0));
    const double layerScale = layer ? layer->scale : 1;
    const QPointF offset = layer ? QPointF(layer->translation.x, layer->translation.y) : QPointF();
    const double scale = groupScale * layerScale;
    const QPointF middle = centre + groupScale * offset;
    return QRectF(middle.x() - natural.width() * scale / 2, middle.y() - natural.height() * scale / 2,
                  natural.width() * scale, natural.height() * scale);
}

// The size the canvas lays artwork out at: an SVG's own size from its root element, a picture's pixel size.
std::optional<QSizeF> naturalSize(const QByteArray &artwork) {
    if (Raster::format(artwork) == Raster::Format::svg)
        return svgIntrinsicSize(artwork);
    return Raster::naturalSize(artwork);
}

Fill appleDarkBackground() {
    return Fill::linearGradient({IconColor::fromSpace(ColorSpace::Kind::sRGB, {0.167, 0.167, 0.163, 1}),
                                 IconColor::fromSpace(ColorSpace::Kind::sRGB, {0.067, 0.067, 0.059, 1})},
                                GradientOrientation::standard());
}

// Dark keeps its own gradient unless the document gives dark a fill of its own with nothing kept raw in it.
bool showsAppleDarkBackground(const std::optional<Specializable<Fill>> &fill) {
    // This test has to come first: the specializations are dereferenced below, and a plain fill is
    // one value with no entry for dark.
    if (!fill || fill->isPlain())
        return true;
    return std::none_of(fill->specializations()->begin(), fill->specializations()->end(), [](const auto &entry) {
        return entry.appearance && entry.appearance->rawValue() == QLatin1String("dark") && entry.unknown.empty();
    });
}

// For tinted the result may be none, which is handed on as it is to RenditionLook. Dark and the
// remaining appearances end in a fill in every case, white when the document resolves to nothing.
std::optional<Fill> background(const std::optional<Specializable<Fill>> &fill, const Appearance &appearance) {
    if (appearance.kind() == Appearance::Kind::tinted)
        return resolved(fill, appearance);
    if (appearance.kind() == Appearance::Kind::dark && showsAppleDarkBackground(fill))
        return appleDarkBackground();
    return resolved(fill, appearance).value_or(Fill::solid(IconColor::white()));
}

// --- Drawing ---

QPainter::CompositionMode compositionMode(const BlendMode &mode) {
    switch (mode.kind()) {
    case BlendMode::Kind::multiply:
        return QPainter::CompositionMode_Multiply;
    case BlendMode::Kind::screen:
        return QPainter::CompositionMode_Screen;
    case BlendMode::Kind::overlay:
        return QPainter::CompositionMode_Overlay;
    case BlendMode::Kind::darken:
        return QPainter::CompositionMode_Darken;
    case BlendMode::Kind::lighten:
        return QPainter::CompositionMode_Lighten;
    case BlendMode::Kind::softLight:
        return QPainter::CompositionMode_SoftLight;
    case BlendMode::Kind::hardLight:
        return QPainter::CompositionMode_HardLight;
    case BlendMode::Kind::plusLighter:
        return QPainter::CompositionMode_Plus;
    default:
        // Normal ends here, as does any kind without a case above. composite() takes plusDarker
        // out before asking, since Qt has no mode for it.
        return QPainter::CompositionMode_SourceOver;
    }
}

// Qt has no plus-darker: on premultiplied values the result is max(0, 1 - ((1 - D) + (1 - S))) where both
// are opaque, and each side alone where only one is.
void plusDarker(QImage &target, const QImage &source, QPoint at, double opacity) {
    // The overlap of both images in target coordinates. It keeps `x - at.x()` and `y - at.y()`
    // inside the source even where `at` is negative or the source runs past the target; without
    // overlap the loops do not run. Both images are read as rows of 32-bit premultiplied pixels.
    const QRect area = target.rect() & QRect(at, source.size());
    // Opacity in 256ths rather than 255ths, so that full opacity, 256, leaves a value exactly as
    // it was after the shift by 8.
    const int weight = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *destination = reinterpret_cast<QRgb *>(target.scanLine(y));
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb s = from[x - at.x()], d = destination[x];
            const int sa = (qAlpha(s) * weight) >> 8, da = qAlpha(d);
            const int alpha = std::min(255, sa + da);
            const auto channel = [&](int sc, int dc) {
                // Alpha less what each side lacks of its own full coverage. Opaque 200 over opaque
                // 100 gives 255 - 55 - 155 = 45; over an empty pixel, where da and dc are 0, the
                // source value remains. As premultiplied colours do not exceed their alpha, the
                // result does not exceed `alpha` either and stays a valid premultiplied pixel.
                return std::max(0, alpha - (sa - ((sc * weight) >> 8)) - (da - dc));
            };
            destination[x] =
                qRgba(channel(qRed(s), qRed(d)), channel(qGreen(s), qGreen(d)), channel(qBlue(s), qBlue(d)), alpha);
        }
    }
}

void composite(QImage &target, const QImage &source, QPoint at, double opacity, const BlendMode &mode) {
    if (mode.kind() == BlendMode::Kind::plusDarker) {
        plusDarker(target, source, at, opacity);
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(compositionMode(mode));
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.drawImage(at, source);
}

// A size that Raster refuses and an allocation that fails both leave the image null and end in the
// same error, so callers get an image they can paint on.
QImage transparentImage(QSize size) {
    QImage image;
    if (Raster::fits(size))
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw IconToolError(
            IconToolError::Kind::render,
            QStringLiteral("cannot make an image of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    // A new QImage has uninitialised pixels, and the drawing that follows blends with what is
    // already there.
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// One visible layer, resolved for the appearance and placed in image pixels.
struct LayerDrawing {
    QByteArray artwork;
    QRect region; // the part of the image the layer covers
    // Starts at a negative position where the image's edge cuts the artwork off: a frame from x =
    // -10 has its region start at 0 and keeps -10 here, so that the visible part is still the
    // right one.
    QRectF frame; // the artwork's frame, relative to `region`
    std::optional<Fill> fill;
    double opacity;
    BlendMode blendMode;
};

// May be null when Raster makes no image of the artwork; drawGroup() then leaves the layer out and
// goes on with the others.
QImage layerImage(const LayerDrawing &layer) {
    QImage image = Raster::image(layer.artwork, layer.region.size(), layer.frame);
    if (!image.isNull() && layer.fill) {
        // The artwork keeps its coverage and takes the fill's colours.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The fill is laid out over the artwork's whole frame, not the visible region, so the
        // region's cut does not move it.
        FillPainter::paint(painter, *layer.fill, layer.frame);
    }
    return image;
}

// Draws the groups of one document for one appearance. It keeps references to the bundle and the
// document, so both must outlive it.
class Renderer {
public:
    Renderer(const ToolBundle &bundle, const IconDocument &document, const Appearance &appearance, QSize size)
        : bundle_(bundle), document_(document), appearance_(appearance) {
        // The largest square that fits, centred. For 800 x 600 pixels the side is 600, the square
        // starts at (100, 0), and a canvas point is 600 / 1024, about 0.586 pixels.
        const double side = std::min(size.width(), size.height());
        iconRect_ = QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        pixelsPerPoint_ = side / canvasSide;
        plainColorsAreDisplayP3_ =
            document.untaggedSVGColorSpace && document.untaggedSVGColorSpace->kind() == ColorSpace::Kind::displayP3;
    }

    const QRectF &iconRect() const { return iconRect_; }

    // Groups are listed front first, and so are the layers of a group: both are drawn in reverse.
    void drawGroups(QImage &image) const {
        for (auto group = document_.groups.crbegin(); group != document_.groups.crend(); ++group)
            drawGroup(image, *group);
    }

private:
    // Draws a group in one of three ways: a lone layer directly, plain layers in a plain group one
    // by one, and anything else through an image of the group's own, so that the layers blend with
    // each other before the group blends with what is behind it.
    void drawGroup(QImage &image, const IconGroup &group) const {
        if (resolved(group.hidden, appearance_).value_or(false))
            return;
        const auto position = resolved(group.position, appearance_);
        // Collected back to front, the order they are drawn in. Hidden, missing or unplaceable
        // layers are dropped here, so the count below is of layers that have a place in the image.
        QList<LayerDrawing> layers;
        for (auto layer = group.layers.crbegin(); layer != group.layers.crend(); ++layer)
            if (auto drawing = placed(*layer, position, image.rect()))
                layers.append(std::move(*drawing));
        if (layers.isEmpty())
            return;
        const double opacity = resolved(group.opacity, appearance_).value_or(1);
        const BlendMode blendMode = resolved(group.blendMode, appearance_).value_or(BlendMode::Kind::normal);
        // A lone layer over the group's empty backdrop is the layer itself: no group image is needed.
        if (layers.size() == 1) {
            // The layer's own blend mode is left out, as there is nothing in the group for it to
            // blend with; the group's mode applies. The two opacities multiply: a layer at 0.5 in
            // a group at 0.5 is drawn at 0.25.
            const QImage drawn = layerImage(layers.first());
            if (!drawn.isNull())
                composite(image, drawn, layers.first().region.topLeft(), opacity * layers.first().opacity, blendMode);
            return;
        }
        // Plain layers in a plain group land the same whether or not the group is drawn apart first: spare the
        // group image, which for a large export is as big as the icon.
        const auto isNormal = [](const BlendMode &mode) { return mode.kind() == BlendMode::Kind::normal; };
        // Group opacity has to be exactly 1: fading overlapping layers one at a time would let the
        // lower one show through the upper, which fading the finished group does not.
        if (opacity == 1 && isNormal(blendMode) &&
            std::all_of(layers.begin(), layers.end(), [&](const LayerDrawing &l) { return isNormal(l.blendMode); })) {
            for (const LayerDrawing &layer : layers) {
                const QImage drawn = layerImage(layer);
                if (!drawn.isNull())
                    composite(image, drawn, layer.region.topLeft(), layer.opacity, layer.blendMode);
            }
            return;
        }
        // The group image covers just the union of the layers' regions, not the whole icon.
        // placed() returns no empty region, so the union is not empty; positions are shifted by
        // its corner while drawing into it.
        QRect area;
        for (const LayerDrawing &layer : layers)
            area |= layer.region;
        QImage groupImage = transparentImage(area.size());
        for (const LayerDrawing &layer : layers) {
            const QImage drawn = layerImage(layer);
            if (!drawn.isNull())
                composite(groupImage, drawn, layer.region.topLeft() - area.topLeft(), layer.opacity, layer.blendMode);
        }
        composite(image, groupImage, area.topLeft(), opacity, blendMode);
    }

    // None for a layer that draws nothing: hidden, without an image name, with artwork that is
    // missing or has no known size, or with a frame that is undrawable or outside the image. None
    // of these is an error, and the rest of the icon is still drawn.
    std::optional<LayerDrawing> placed(const IconLayer &layer, const std::optional<Position> &groupPosition,
                                       const QRect &bounds) const {
        if (resolved(layer.hidden, appearance_).value_or(false))
            return std::nullopt;
        const auto name = resolved(layer.imageName, appearance_);
        if (!name)
            return std::nullopt;
        const auto bytes = bundle_.asset(name->rawValue);
        if (!bytes)
            return std::nullopt;
        const auto natural = naturalSize(*bytes);
        if (!natural)
            return std::nullopt;
        const QRectF frame = layerFrame(groupPosition, resolved(layer.position, appearance_), *natural);
        if (!isDrawableFrame(frame))
            return std::nullopt;
        // From canvas points to pixels: in an image of 512 x 512 a point is half a pixel, so the
        // frame (532, 412, 200, 200) becomes (266, 206, 100, 100).
        const QRectF pixels(iconRect_.topLeft() + frame.topLeft() * pixelsPerPoint_, frame.size() * pixelsPerPoint_);
        // Rounded outwards, so that pixels the artwork covers in part are kept. The bounds are the
        // whole image, not the icon's square; what spills past the square is removed by
        // cutToIconShape().
        const QRect region = pixels.toAlignedRect() & bounds;
        if (region.isEmpty())
            return std::nullopt;
        return LayerDrawing{artwork(*bytes),
                            region,
                            pixels.translated(-region.topLeft()),
                            resolved(layer.fill, appearance_),
                            resolved(layer.opacity, appearance_).value_or(1),
                            resolved(layer.blendMode, appearance_).value_or(BlendMode::Kind::normal)};
    }

    QByteArray artwork(const QByteArray &bytes) const {
        return plainColorsAreDisplayP3_ ? svgReadingPlainColorsAsDisplayP3(bytes) : bytes;
    }

    const ToolBundle &bundle_;
    const IconDocument &document_;
    Appearance appearance_;
    QRectF iconRect_;
    double pixelsPerPoint_ = 1;
    bool plainColorsAreDisplayP3_ = false;
};

// A format error is turned into an IconToolError of the bundle kind, so that render() reports a
// bad document the same way as an unreadable bundle.
IconDocument readDocument(const ToolBundle &bundle) {
    try {
        return IconDocument::fromJsonData(bundle.documentJson());
    } catch (const IconFormatError &error) {
        throw IconToolError(IconToolError::Kind::bundle,
                            QStringLiteral("icon.json cannot be read: ") + QString::fromUtf8(error.what()));
    }
}

// Everything outside the rounded square becomes transparent, with smooth edges.
void cutToIconShape(QImage &image, const QRectF &iconRect) {
    // Under the odd-even rule the rounded square, lying inside the image's rectangle, counts twice
    // and is left out, so the path is what surrounds it. DestinationOut then takes away as much as
    // the path covers; the black matters for its full alpha alone. A side of 1024 gives a radius
    // of about 229.
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(image.rect()));
    const double radius = iconRect.width() * cornerRadiusFraction;
    outside.addRoundedRect(iconRect, radius, radius);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
}

} // namespace

QImage FlatIconRenderer::render(const ToolBundle &bundle, const IconToolCommand &command) {
    const RenditionLook look(command.rendition, command.tint());
    const IconDocument document = readDocument(bundle);
    QImage image = transparentImage(command.pixelSize());
    // The renderer refers to `document`, which is why that is a local that lasts until the end of
    // the function.
    const Renderer renderer(bundle, document, look.appearance(), image.size());
    const std::optional<Fill> backdrop = background(document.fill, look.appearance());
    if (look.tone() == RenditionLook::Tone::ownColours) {
        look.paintBackground(image, renderer.iconRect(), backdrop);
        renderer.drawGroups(image);
    } else {
        // The artwork is toned while it is alone on a transparent image; with the background
        // painted earlier, toning would change that as well.
        renderer.drawGroups(image);
        look.toneArtwork(image);
        look.paintBackground(image, renderer.iconRect(), backdrop);
    }
    cutToIconShape(image, renderer.iconRect());
    return image;
}

} // namespace vorla
