// The walks that judge a picture's decoding cost before anything decodes it: JPEG markers, PNG chunks, and HEIF
// boxes with the coded streams they point into, whatever the file's brand. They read nothing past the bytes.
#include "FuzzInput.h"

#include "Platform/HeifStructure.h"
#include "Platform/PictureCost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    PictureCost::isBoundedByPixels(bytes);
    HeifStructure::fromBytes(bytes);
    return 0;
}
