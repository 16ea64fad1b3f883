#pragma once

#include "IconFormat/IconColor.h"

#include <QString>

namespace vorla::test {

inline IconColor srgbColor(double red, double green, double blue, double alpha = 1) {
    return IconColor::fromSpace(ColorSpace(ColorSpace::Kind::sRGB), {red, green, blue, alpha});
}

// A colour from its "icon.json" text, which it keeps and writes back.
inline IconColor parsedColor(const char *text) { return IconColor::fromParsing(QString::fromLatin1(text)); }

inline const IconColor red = srgbColor(1, 0, 0);
inline const IconColor green = srgbColor(0, 1, 0);
inline const IconColor blue = srgbColor(0, 0, 1);

} // namespace vorla::test
