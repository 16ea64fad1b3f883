// Shape recipe JSON through the recipe reader; a recipe reads back from what it writes.
#include "FuzzInput.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "Shapes/ParametricShape.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    try {
        const ParametricShape shape = ParametricShape::fromJSON(JSONParser::parse(fuzz::bytesOf(data, size)));
        if (ParametricShape::fromJSON(shape.toJSON()) != shape)
            std::abort();
    } catch (const DecodingError &) {
    }
    return 0;
}
