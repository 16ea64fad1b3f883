/*
 * Gives gtest PrintTo overloads beside the types themselves, so that failed comparisons show a
 * wallpaper or colour as its raw text.
 */
#pragma once

#include "App/Previews/CanvasColor.h"
#include "App/Previews/Wallpaper.h"

#include <ostream>

namespace vorla {

inline void PrintTo(const Wallpaper &wallpaper, std::ostream *out) {
    *out << '"' << wallpaper.rawValue().toStdString() << '"';
}

inline void PrintTo(const CanvasColor &color, std::ostream *out) {
    *out << '(' << color.rawValue().toStdString() << ')';
}

} // namespace vorla
