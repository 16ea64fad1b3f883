/*
 * Supplies the desktop implementation behind the abstract sampler, owned by the caller.
 */
#include "App/Shell/ScreenSampler.h"

#include "App/Shell/DesktopScreenSampler.h"

namespace vorla {

std::unique_ptr<ScreenSampler> ScreenSampler::make() { return std::make_unique<DesktopScreenSampler>(); }

} // namespace vorla
