#include "Tools/IconTool/FlatIconRenderer.h"

#include "Platform/DrawingTimeLimit.h"
#include "Tools/IconTool/IconToolCommand.h"
#include "Tools/IconTool/IconToolError.h"
#include "Tools/IconTool/IsolatedRun.h"
#include "Tools/IconTool/RenditionLook.h"
#include "Tools/IconTool/ToolBundle.h"

#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "Editor/FillPainter.h"
#include "IconFormat/IconCanvas.h"
#include "IconFormat/IconDefaults.h"
#include "Platform/Path.h"
#include "Platform/Raster.h"
#include "SVG/PlainColor.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/ShapeArtwork.h"

#include <QColorSpace>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <span>

namespace vorla {
namespace {

// The rounded-square icon shape's corner radius, as a fraction of its side: the editor's icon shape, whose
// continuous corners its canvas clips the artwork to, so that the picture keeps the outline the flat artwork has.
constexpr double cornerRadiusFraction = IconCanvas::cornerRadius / IconCanvas::side;

// The layout places and fades layers; how groups and layers composite (blend modes, a group's opacity over the
// group as a whole) is the compositor's to resolve.
template <typename T>
std::optional<T> resolved(const std::optional<Specializable<T>> &property, const Appearance &appearance) {
    return property ? property->value(appearance) : std::nullopt;
}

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
        return QPainter::CompositionMode_SourceOver;
    }
}

// Qt has no plus-darker: on premultiplied values the result is max(0, 1 - ((1 - D) + (1 - S))) where both
// are opaque, and each side alone where only one is.
void plusDarker(QImage &target, const QImage &source, QPoint at, double opacity) {
    const QRect area = target.rect() & QRect(at, source.size());
    const int weight = int(std::lround(opacity * 256));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *destination = reinterpret_cast<QRgb *>(target.scanLine(y));
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb s = from[x - at.x()], d = destination[x];
            const int sa = (qAlpha(s) * weight) >> 8, da = qAlpha(d);
            const int alpha = std::min(255, sa + da);
            const auto channel = [&](int sc, int dc) {
                return std::max(0, alpha - (sa - ((sc * weight) >> 8)) - (da - dc));
            };
            destination[x] =
                qRgba(channel(qRed(s), qRed(d)), channel(qGreen(s), qGreen(d)), channel(qBlue(s), qBlue(d)), alpha);
        }
    }
}

void composite(QImage &target, const QImage &source, QPoint at, double opacity, const BlendMode &mode) {
    // Also turns a not-a-number opacity, which no comparison passes, into nothing drawn.
    opacity = opacity > 0 ? std::min(opacity, 1.0) : 0.0;
    if (mode.kind() == BlendMode::Kind::plusDarker) {
        plusDarker(target, source, at, opacity);
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(compositionMode(mode));
    painter.setOpacity(opacity);
    painter.drawImage(at, source);
}

QImage transparentImage(QSize size) {
    if (!Raster::fits(size))
        throw IconToolError(
            IconToolError::Case::render,
            QStringLiteral("cannot make an image of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw IconToolError(
            IconToolError::Case::render,
            QStringLiteral("ran out of memory for an image of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// One shown layer of the layout, placed in image pixels.
struct LayerDrawing {
    QByteArray artwork;
    QRect region; // the part of the image the layer covers
    QRectF frame; // the artwork's frame, positive in size, relative to where the drawing starts (drawingOrigin)
    QRectF drawn; // the part of the frame the artwork's pixels cover (all of it but for a cut copy), likewise
    bool mirroredHorizontally;
    bool mirroredVertically;
    std::optional<Fill> fill;
    double opacity; // the group's times the layer's
    BlendMode blendMode;
};

// A picture takes longer the more pixels it has, and gets a limit that grows with them; one that cannot be read has
// none to decode and gets the least.
std::chrono::milliseconds timeLimit(const LayerDrawing &layer, const FlatIconRenderer::TimeLimits &limits) {
    if (!Raster::isPicture(Raster::format(layer.artwork)))
        return limits.artwork;
    const QSizeF size = Raster::naturalSize(layer.artwork).value_or(QSizeF());
    return DrawingTimeLimit::forPicture(qint64(size.width()) * qint64(size.height()), limits.picturePerMegapixel);
}

QImage layerImage(const LayerDrawing &layer, const FlatIconRenderer::TimeLimits &limits) {
    QImage image;
    {
        const std::chrono::milliseconds limit = timeLimit(layer, limits);
        IsolatedRun::tellTimeLimit(limit);
        const DrawingTimeLimit running(limit);
        image = Raster::image(layer.artwork, layer.region.size(), layer.drawn);
    }
    if (image.isNull())
        return image;
    if (layer.fill) {
        // The artwork keeps its coverage and takes the fill's colours.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        FillPainter::paint(painter, *layer.fill, layer.frame);
    }
    if (layer.mirroredHorizontally || layer.mirroredVertically)
        image = image.mirrored(layer.mirroredHorizontally, layer.mirroredVertically);
    return image;
}

// Where the drawing of a frame (in image pixels) must start so that, once mirrored along the axes where the frame
// runs backwards, it covers `region`: the region itself, or its mirror image within the frame.
QPointF drawingOrigin(const QRectF &frame, const QRect &region) {
    const QRectF extent = frame.normalized();
    return QPointF(frame.width() < 0 ? extent.left() + extent.right() - (region.x() + region.width()) : region.x(),
                   frame.height() < 0 ? extent.top() + extent.bottom() - (region.y() + region.height()) : region.y());
}

class Renderer {
public:
    Renderer(const EditorDocument &document, const CanvasLayout &layout,
             const std::map<AssetName, ScaledPictures::Need> &copies, QSize size,
             const FlatIconRenderer::TimeLimits &timeLimits)
        : m_document(document), m_layout(layout), m_copies(copies), m_timeLimits(timeLimits) {
        const double side = std::min(size.width(), size.height());
        m_iconRect = QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        m_pixelsPerPoint = side / IconCanvas::side;
        const auto &colorSpace = document.bundle().document.untaggedSVGColorSpace;
        m_plainColorsAreDisplayP3 = colorSpace && colorSpace->kind() == ColorSpace::Kind::displayP3;
    }

    const QRectF &iconRect() const { return m_iconRect; }

    // The layout lists the front group first and, within a group, its front layer first: both are drawn in
    // reverse.
    void drawGroups(QImage &image) const {
        const QList<CanvasLayout::Item> &items = m_layout.items();
        for (qsizetype end = items.size(); end > 0;) {
            qsizetype begin = end - 1;
            while (begin > 0 && items[begin - 1].group == items[end - 1].group)
                --begin;
            drawGroup(image, ItemRun(items.begin() + begin, items.begin() + end));
            end = begin;
        }
    }

private:
    using ItemRun = std::span<const CanvasLayout::Item>;

    // The group's items, front first.
    void drawGroup(QImage &image, ItemRun items) const {
        const std::optional<IconGroup> group = m_document.group(items.front().group);
        if (!group)
            return;
        const Appearance &appearance = m_layout.appearance();
        const double opacity = resolved(group->opacity, appearance).value_or(IconDefaults::opacity);
        // Not-a-number fails this too.
        if (!(opacity > 0))
            return;
        const BlendMode blendMode = resolved(group->blendMode, appearance).value_or(IconDefaults::blendMode);
        QList<LayerDrawing> layers;
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            if (auto drawing = placed(*item, image.rect()))
                layers.append(std::move(*drawing));
        if (layers.isEmpty())
            return;
        // A lone layer over the group's empty backdrop is the layer itself: no group image is needed.
        if (layers.size() == 1) {
            const QImage drawn = layerImage(layers.first(), m_timeLimits);
            if (!drawn.isNull())
                composite(image, drawn, layers.first().region.topLeft(), layers.first().opacity, blendMode);
            return;
        }
        // Plain layers in a plain group land the same whether or not the group is drawn apart first: spare the
        // group image, which for a large export is as big as the icon.
        const auto isNormal = [](const BlendMode &mode) { return mode.kind() == BlendMode::Kind::normal; };
        if (opacity == 1 && isNormal(blendMode) &&
            std::all_of(layers.begin(), layers.end(), [&](const LayerDrawing &l) { return isNormal(l.blendMode); })) {
            for (const LayerDrawing &layer : layers) {
                const QImage drawn = layerImage(layer, m_timeLimits);
                if (!drawn.isNull())
                    composite(image, drawn, layer.region.topLeft(), layer.opacity, layer.blendMode);
            }
            return;
        }
        // Drawn apart, the group's opacity applies once to the whole group, so each layer keeps its own share.
        QRect area;
        for (const LayerDrawing &layer : layers)
            area |= layer.region;
        QImage groupImage = transparentImage(area.size());
        for (const LayerDrawing &layer : layers) {
            const QImage drawn = layerImage(layer, m_timeLimits);
            if (!drawn.isNull())
                composite(groupImage, drawn, layer.region.topLeft() - area.topLeft(), layer.opacity / opacity,
                          layer.blendMode);
        }
        composite(image, groupImage, area.topLeft(), opacity, blendMode);
    }

    std::optional<LayerDrawing> placed(const CanvasLayout::Item &item, const QRect &bounds) const {
        // A zero-sized frame is artwork without a size, or a frame the layout found beyond the canvas's reach.
        if (item.isHidden || !item.asset || item.frame.width() == 0 || item.frame.height() == 0)
            return std::nullopt;
        const auto &assets = m_document.bundle().assets;
        const auto bytes = assets.find(*item.asset);
        const std::optional<IconLayer> layer = m_document.layer(item.id);
        if (bytes == assets.end() || !layer)
            return std::nullopt;
        const QRectF pixels(m_iconRect.topLeft() + item.frame.topLeft() * m_pixelsPerPoint,
                            item.frame.size() * m_pixelsPerPoint);
        // A copy covers the part of the frame it was cut from; the frame's signs still say how it is mirrored.
        QRectF drawn = pixels;
        QPointF beforeCut;
        if (const auto copy = m_copies.find(*item.asset); copy != m_copies.end()) {
            const double x = pixels.width() / copy->second.layoutSize.width();
            const double y = pixels.height() / copy->second.layoutSize.height();
            const QRect &cut = copy->second.crop;
            drawn = QRectF(pixels.x() + cut.x() * x, pixels.y() + cut.y() * y, cut.width() * x, cut.height() * y);
            beforeCut = QPointF(cut.x() * std::abs(x), cut.y() * std::abs(y));
        }
        const QRect region = drawn.normalized().toAlignedRect() & bounds;
        if (region.isEmpty())
            return std::nullopt;
        // Drawn before it is mirrored, the artwork runs forwards from the start of the frame.
        const QRectF drawnFromOrigin = drawn.normalized().translated(-drawingOrigin(drawn, region));
        return LayerDrawing{artwork(bytes->second),
                            region,
                            QRectF(drawnFromOrigin.topLeft() - beforeCut, pixels.normalized().size()),
                            drawnFromOrigin,
                            pixels.width() < 0,
                            pixels.height() < 0,
                            item.fill,
                            item.opacity,
                            resolved(layer->blendMode, m_layout.appearance()).value_or(IconDefaults::blendMode)};
    }

    QByteArray artwork(const QByteArray &bytes) const {
        const QByteArray drawn = ShapeArtwork::drawn(bytes);
        return m_plainColorsAreDisplayP3 ? svgReadingPlainColorsAsDisplayP3(drawn) : drawn;
    }

    const EditorDocument &m_document;
    const CanvasLayout &m_layout;
    const std::map<AssetName, ScaledPictures::Need> &m_copies;
    FlatIconRenderer::TimeLimits m_timeLimits;
    QRectF m_iconRect;
    double m_pixelsPerPoint = 1;
    bool m_plainColorsAreDisplayP3 = false;
};

// Everything outside the rounded square becomes transparent, with smooth edges.
void cutToIconShape(QImage &image, const QRectF &iconRect) {
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(image.rect()));
    Path shape;
    ParametricShape::addContinuousRoundedRect(iconRect, iconRect.width() * cornerRadiusFraction, shape);
    outside.addPath(shape.toQPainterPath());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
}

} // namespace

QImage FlatIconRenderer::render(const IconBundle &bundle, const std::map<AssetName, ScaledPictures::Need> &copies,
                                const IconToolCommand &command, const TimeLimits &limits) {
    const RenditionLook look(command.rendition, command.tint());
    const EditorDocument document(bundle);
    const CanvasLayout layout(document, ToolBundle::artworkSizes(document.bundle(), copies), look.appearance());
    QImage image = transparentImage(command.pixelSize());
    const Renderer renderer(document, layout, copies, image.size(), limits);
    if (look.tone() == RenditionLook::Tone::ownColours) {
        look.paintBackground(image, renderer.iconRect(), layout.background());
        renderer.drawGroups(image);
    } else {
        renderer.drawGroups(image);
        look.toneArtwork(image);
        look.paintBackground(image, renderer.iconRect(), layout.background());
    }
    cutToIconShape(image, renderer.iconRect());
    return image;
}

} // namespace vorla
