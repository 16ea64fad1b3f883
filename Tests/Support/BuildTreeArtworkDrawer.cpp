#include "Platform/SafeRaster.h"

// The tests, benchmarks and fuzz targets run from the build tree, where the drawing helper sits beside the editor and
// not beside them: they draw artwork through the helper the build made. Linked in as an object, so that it is set
// before main runs.
namespace {

[[maybe_unused]] const bool helperSet = [] {
    vorla::SafeRaster::setFallbackHelperPath(QStringLiteral(VORLA_ARTWORK_DRAWER_BUILD_PATH));
    return true;
}();

} // namespace
