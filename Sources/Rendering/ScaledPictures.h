#pragma once

#include "IconFormat/AssetName.h"
#include "IconFormat/IconBundle.h"
#include "Platform/Raster.h"
#include "Rendering/ExportPlan.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <map>

namespace vorla {

// The raster pictures of a bundle cut to what a set of renders shows of them and made no larger than the renders draw
// that, so that every render decodes a small copy instead of the whole picture. The layout sizes a picture by its
// pixels, so the renderer tool is told, apart from the bundle, the size each copy's original is laid out at and where
// in it the copy lies: each layer keeps its place and size whatever the copy's pixels. Nothing in a bundle can say
// so, since a user's files must not move their own layers.
class ScaledPictures {
public:
    // A picture of which the renders show a part, or draw it smaller than it is.
    struct Need {
        // The size the layout gives the original: its pixels, turned by its orientation.
        QSizeF layoutSize;
        // What any render shows of the original, with a margin for the drawing's filtering, in those pixels.
        QRect crop;
        // The copy's size: the crop at the most any render draws of it, never more than the crop's own pixels.
        QSize pixels;

        friend bool operator==(const Need &, const Need &) = default;
    };

    // A bundle whose pictures copies replace, and what each copy is of its original.
    struct Copied {
        IconBundle bundle;
        std::map<AssetName, Need> needs;
    };

    // The environment variable naming the file that tells the renderer tool where its copies lie.
    static constexpr char layoutsVariable[] = "VORLA_ICTOOL_PICTURE_LAYOUTS";
    // That file is a few numbers and a name per picture: anything near this is not one.
    static constexpr qint64 maximumLayoutsSize = 16LL * 1024 * 1024;

    // Every PNG, JPEG, TIFF or HEIC picture of the bundle of which all of the renders together need fewer pixels than
    // it has: they show a part of it (the renderer draws nothing of a layer outside the icon's canvas, having no
    // shadow or blur to reach in from there), or draw it smaller (its frame, per appearance, in the render's pixels,
    // rounded up). Pictures no render shows, and SVG and PDF artwork, are not listed. Reads only the pictures' headers.
    static std::map<AssetName, Need> needs(const IconBundle &bundle, const QList<ExportRender> &renders);

    // The need's crop of the picture, shrunk by area averaging to the need's pixels and written as a PNG. `decoded` is
    // the whole picture at its layout size, oriented, in sRGB, or halved along each side (PictureDecoder::picture)
    // while the crop keeps at least the need's pixels. Empty when there is none, or when the PNG would be larger
    // than `byteLimit`, a file the renderer tool would not read: the renders then take the original.
    static QByteArray copy(const QImage &decoded, const Need &need, qsizetype byteLimit = Raster::maximumByteCount);

    // The layouts of the copies in a file made in `folder`, and the environment entry that tells the renderer tool its
    // path; nothing when there are no copies. Throws RenderingError::fileSystem.
    static QStringList toolEnvironment(const std::map<AssetName, Need> &copied, const QString &folder);
    // The layouts the file holds: only those whose crop lies within a layout size the drawing surface can have, and
    // whose copy's pixels are no more than the crop's. Nothing for a file that is not one.
    static std::map<AssetName, Need> layouts(const QByteArray &file);
};

} // namespace vorla
