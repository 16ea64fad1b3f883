#pragma once

#include "Rendering/ExportBackdrop.h"
#include "Rendering/ExportSize.h"
#include "Rendering/Rendition.h"

#include <QByteArray>

namespace vorla {

// Places a rendered icon on a wallpaper image, in Display P3.
class WallpaperComposite {
public:
    // A PNG of the frame's size: the backdrop's colour, then its picture filling its centred square (cut to the
    // square), then the icon scaled into the centred square of half the frame's height. Throws
    // RenderingError::fileSystem with "Couldn't place the <rendition> icon on the wallpaper." when the bitmap
    // or the icon cannot be made, "Couldn't encode the image on the wallpaper." when the PNG cannot be written.
    static QByteArray png(const QByteArray &icon, Rendition rendition, const ExportFrame &frame,
                          const ExportBackdrop &backdrop);
};

} // namespace vorla
