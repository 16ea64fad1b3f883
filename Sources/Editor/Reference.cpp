#include "Editor/Reference.h"

namespace vorla {

bool operator==(const Reference &a, const Reference &b) {
    return a.name == b.name && a.image == b.image && a.frame.x() == b.frame.x() && a.frame.y() == b.frame.y() &&
           a.frame.width() == b.frame.width() && a.frame.height() == b.frame.height() && a.opacity == b.opacity &&
           a.isHidden == b.isHidden && a.isLocked == b.isLocked;
}

} // namespace vorla
