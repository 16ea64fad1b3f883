// A shape's SVG asset through the reader of its embedded recipe and the legacy metadata renaming.
#include "FuzzInput.h"

#include "Shapes/ParametricShape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    ParametricShape::fromSvg(bytes);
    ParametricShape::renamingLegacyMetadata(bytes);
    return 0;
}
