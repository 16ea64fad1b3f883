// SVG bytes through the root tag scanner.
#include "FuzzInput.h"

#include "SVG/RootTag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vorla::RootTag::fromBytes(vorla::fuzz::bytesOf(data, size));
    return 0;
}
