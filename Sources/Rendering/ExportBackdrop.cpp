/*
 * Provides one shared black backdrop, built on the first call and then reused.
 */
#include "Rendering/ExportBackdrop.h"

namespace vorla {

const ExportBackdrop &ExportBackdrop::black() {
    static const ExportBackdrop instance{QImage(), *PlatformColor::make(PlatformColor::Space::extendedGray, {0, 1}), 1};
    return instance;
}

} // namespace vorla
