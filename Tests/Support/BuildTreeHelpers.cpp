#include "Platform/HelperProgram.h"

// The tests, benchmarks and fuzz targets run from the build tree, where the helpers (drawing, writing) sit beside the
// editor and not beside them: they use the helpers the build made. Linked in as an object, so that it is set before
// main runs.
namespace {

[[maybe_unused]] const bool helpersSet = [] {
    vorla::HelperProgram::setBuildFolder(QStringLiteral(VORLA_HELPERS_BUILD_FOLDER));
    return true;
}();

} // namespace
