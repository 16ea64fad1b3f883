/*
 * Draws icons from SVG resources used as masks: the glyph's own colours are dropped and its
 * coverage is filled with the palette's text colour. icon() checks the name with contains(), reads
 * the file once and has tinted() render it for each mode and size. Nothing here is cached or
 * follows the palette afterwards, so a caller must ask again when the palette changes.
 */
#include "App/Shell/Symbols.h"

#include "Platform/Raster.h"

#include <QFile>
#include <QPainter>

namespace vorla {

namespace {

QString resourcePath(const QString &name) { return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg"); }

// The glyph drawn at a side in pixels, every covered pixel in `color`.
QPixmap tinted(const QByteArray &svg, int side, const QColor &color) {
    QImage image = Raster::image(svg, QSize(side, side));
    if (image.isNull())
        return {};
    // SourceIn scales the fill by the alpha already in the image, so antialiased edges stay soft.
    // Without an alpha channel the whole square would be filled.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QColor Symbols::warningColor() { return QColor(0xF5, 0xC2, 0x11); }

// A slash is refused so that a name cannot reach into another resource folder.
bool Symbols::contains(const QString &name) {
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(resourcePath(name));
}

QString Symbols::nameOf(const ParametricShape &shape) {
    using Kind = ParametricShape::Kind;
    const Kind::Value &kind = shape.kind.value();
    if (std::holds_alternative<Kind::Rectangle>(kind))
        return QStringLiteral("rectangle");
    if (std::holds_alternative<Kind::Line>(kind))
        return QStringLiteral("line.diagonal");
    // Two values or fewer read as a plain line; from three on the chart glyph is used.
    if (const auto *chart = std::get_if<Kind::Chart>(&kind))
        return chart->values.size() < 3 ? QStringLiteral("line.diagonal") : QStringLiteral("chart.xyaxis.line");
    if (std::holds_alternative<Kind::Arc>(kind))
        return QStringLiteral("circle.dashed");
    if (const auto *path = std::get_if<Kind::Path>(&kind))
        return path->closed ? QStringLiteral("pentagon")
                            : QStringLiteral("point.bottomleft.forward.to.point.topright.scurvepath");
    if (std::holds_alternative<Kind::Ellipse>(kind))
        return QStringLiteral("circle");
    if (std::holds_alternative<Kind::Capsule>(kind))
        return QStringLiteral("capsule");
    // Each kind not tested above ends here, a newly added one too.
    return QStringLiteral("circle.circle");
}

QIcon Symbols::icon(const QString &name, const QPalette &palette) {
    if (!contains(name))
        return {};
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray svg = file.readAll();
    QIcon icon;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
        const QIcon::Mode mode = group == QPalette::Disabled ? QIcon::Disabled : QIcon::Normal;
        const QColor color = palette.color(group, QPalette::WindowText);
        for (int side : {16, 32, 64})
            icon.addPixmap(tinted(svg, side, color), mode);
    }
    return icon;
}

} // namespace vorla
