#pragma once

#include "Platform/PlatformColor.h"

#include <QImage>

namespace vorla {

// What the wallpaper images of an export are drawn on: a colour over the whole frame and, when `image` is not
// null, a picture filling a centred square of `side` times the icon's size (at least the frame's longer side).
struct ExportBackdrop {
    QImage image;
    PlatformColor color;
    double side;

    // Opaque black, no picture, side 1: what exports without wallpaper files pass.
    static const ExportBackdrop &black();

    friend bool operator==(const ExportBackdrop &, const ExportBackdrop &) = default;
};

} // namespace vorla
