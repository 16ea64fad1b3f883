#pragma once

#include "Editor/ArtworkSizes.h"
#include "IconFormat/IconBundle.h"

namespace vorla {

// The natural sizes of a window's artwork, kept from one layout to the next: only assets whose bytes changed
// are measured again. One per document window, used on the GUI thread.
class ArtworkSizeCache {
public:
    const ArtworkSizes &sizes(const IconBundle &bundle);

private:
    ArtworkSizeRun m_run;
};

} // namespace vorla
