#pragma once

#include <QImage>

namespace vorla {

struct IconToolCommand;
class ToolBundle;

// Renders one rendition of an icon bundle flat, as the canvas lays it out: the icon is the 1024-point canvas
// scaled into the middle of the image; the background and the groups and layers are drawn back to front with
// their visibility, opacity, blend mode, position and scale for the rendition's appearance, artwork through
// Raster, and everything is cut to the rounded-square icon shape. Layer blend modes act within their group,
// and the group is then composited over what lies behind it.
class FlatIconRenderer {
public:
    // The pixel size the command asks for, in premultiplied ARGB32 sRGB. Throws IconToolError: bundle for an
    // "icon.json" it cannot read, render when the image cannot be made.
    static QImage render(const ToolBundle &bundle, const IconToolCommand &command);
};

} // namespace vorla
