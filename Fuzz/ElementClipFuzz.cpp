// Clipboard element data through the clip reader: a clip or a DecodingError, and a clip reads back from what it
// writes.
#include "FuzzInput.h"

#include "Editor/ElementClip.h"
#include "IconFormat/DecodingError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    try {
        const ElementClip clip = ElementClip::fromJsonData(fuzz::bytesOf(data, size));
        if (ElementClip::fromJsonData(clip.jsonData()) != clip)
            std::abort();
    } catch (const DecodingError &) {
    }
    return 0;
}
