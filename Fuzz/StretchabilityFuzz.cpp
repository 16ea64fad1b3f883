// SVG bytes through the stretch test and the stretching rewrite.
#include "FuzzInput.h"

#include "SVG/Stretchability.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    if (svgCanStretch(bytes))
        svgStretched(bytes, QSizeF(100, 50));
    return 0;
}
