#pragma once

namespace vorla {

// The square every icon is drawn on, in points: positions in "icon.json" translate from its centre, and the
// editor's canvas coordinates run from its top left corner.
struct IconCanvas {
    static constexpr double side = 1024;
    static constexpr double centre = side / 2;
    // The radius of the icon shape's continuous corners: the rounded square the artwork is cut to.
    static constexpr double cornerRadius = side * 133.0 / 512.0;
};

} // namespace vorla
