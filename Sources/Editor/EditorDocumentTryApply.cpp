/*
 * Applies a command, turning an EditorError into false; other exceptions pass through.
 */
#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"

namespace vorla {

bool EditorDocument::tryApply(const EditorCommand &command) {
    try {
        apply(command);
        return true;
    } catch (const EditorError &) {
        return false;
    }
}

} // namespace vorla
