// SVG artwork through the drawing helper (a crash there costs one image) and the colour rewrite done in-process.
#include "FuzzInput.h"

#include "Platform/Raster.h"
#include "Platform/SafeRaster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    if (Raster::format(bytes) != Raster::Format::svg)
        return 0;
    Raster::svgWithDisplayP3ColorsAsSRGB(bytes);
    SafeRaster::image(bytes, QSize(48, 48));
    return 0;
}
