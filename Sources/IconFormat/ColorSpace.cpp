/*
 * Tells how many numbers a colour has per space: three channels or one grey, plus alpha.
 */
#include "IconFormat/ColorSpace.h"

namespace vorla {

std::optional<int> ColorSpace::componentCount() const {
    switch (kind()) {
    case Kind::sRGB:
    case Kind::displayP3:
    case Kind::extendedSRGB:
        return 4;
    case Kind::extendedGray:
        return 2;
    case Kind::other:
        break;
    }
    return std::nullopt;
}

} // namespace vorla
