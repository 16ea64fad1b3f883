// "icon.json" text through the document reader: a document or an IconFormatError, and a document read back from
// what it writes is the same document.
#include "FuzzInput.h"

#include "IconFormat/IconDocument.h"
#include "IconFormat/IconFormatError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    try {
        const IconDocument document = IconDocument::fromJsonData(fuzz::bytesOf(data, size));
        if (IconDocument::fromJsonData(document.jsonData()) != document)
            std::abort();
    } catch (const IconFormatError &) {
    }
    return 0;
}
