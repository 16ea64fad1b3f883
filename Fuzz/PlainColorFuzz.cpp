// SVG bytes through the plain colour rewrite, and the text as one colour.
#include "FuzzInput.h"

#include "SVG/PlainColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    svgReadingPlainColorsAsDisplayP3(bytes);
    PlainColor::fromText(QString::fromUtf8(bytes));
    return 0;
}
