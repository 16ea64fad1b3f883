#pragma once

#include "IconFormat/IconBundle.h"
#include "Platform/DrawingTimeLimit.h"
#include "Rendering/ScaledPictures.h"

#include <QImage>

#include <chrono>
#include <map>

namespace vorla {

struct IconToolCommand;

// Renders one rendition of an icon bundle flat, from the editor's canvas layout for the rendition's appearance:
// the icon is the 1024-point canvas scaled into the middle of the image; the background and the layers are drawn
// back to front where the layout puts them, with its visibility, opacity and fills and with their blend modes,
// artwork through Raster, and everything is cut to the rounded-square icon shape. A frame the layout gives
// running backwards (a negative scale) draws the artwork mirrored. Layer blend modes act within their group,
// and the group is then composited over what lies behind it.
class FlatIconRenderer {
public:
    // The limits of processor time each artwork's drawing runs under (a DrawingTimeLimit): an SVG's, and a picture's
    // for each of its megapixels (DrawingTimeLimit::forPicture). Each limit is told to IsolatedRun as it starts.
    struct TimeLimits {
        std::chrono::milliseconds artwork = DrawingTimeLimit::standard;
        std::chrono::milliseconds picturePerMegapixel = DrawingTimeLimit::picturePerMegapixel;
    };

    // The pixel size the command asks for, in premultiplied ARGB32 sRGB. Throws IconToolError (render) when the
    // image cannot be made. A picture that is one of the application's copies (`copies`, ToolBundle::statedCopies)
    // is laid out at its original's size and drawn over the part of that frame it was cut from.
    static QImage render(const IconBundle &bundle, const std::map<AssetName, ScaledPictures::Need> &copies,
                         const IconToolCommand &command, const TimeLimits &limits);
};

} // namespace vorla
