#include "Editor/EditorError.h"

namespace vorla {

const char *EditorError::what() const noexcept {
    switch (which) {
    case Case::unknownElement:
        return "unknownElement";
    case Case::invalidStructure:
        return "invalidStructure";
    case Case::readOnlySidecar:
        return "readOnlySidecar";
    case Case::unwritableSidecar:
        return "unwritableSidecar";
    }
    return "EditorError";
}

} // namespace vorla
