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
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

bool Symbols::contains(const QString &name) { return !name.isEmpty() && QFile::exists(resourcePath(name)); }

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
