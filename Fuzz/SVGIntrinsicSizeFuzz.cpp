// SVG bytes through the intrinsic size and root attribute readers.
#include "FuzzInput.h"

#include "SVG/SVGIntrinsicSize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    svgIntrinsicSize(bytes);
    if (const auto attributes = svgRootAttributes(bytes)) {
        userUnits(attributes->value(QStringLiteral("width")));
        svgViewBoxNumbers(attributes->value(QStringLiteral("viewBox")));
    }
    return 0;
}
