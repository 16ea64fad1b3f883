// A folder tree through the bundle reader and writer: a bundle or an IconFormatError, never a crash.
#include "FuzzInput.h"

#include "IconFormat/IconBundle.h"
#include "IconFormat/IconFormatError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    try {
        IconBundle::fromFileWrapper(fuzz::treeOf(fuzz::bytesOf(data, size))).fileWrapper();
    } catch (const IconFormatError &) {
    }
    return 0;
}
