/*
 * Keeps a step only once the scratch document has accepted it; making the batch moves the steps
 * out, so it comes last.
 */
#include "Editor/Operations/ScratchBatch.h"

namespace vorla {

bool ScratchBatch::add(const std::optional<EditorCommand> &step) {
    if (!step || !m_scratch.tryApply(*step))
        return false;
    m_steps.push_back(*step);
    return true;
}

EditorCommand ScratchBatch::batch() && {
    return EditorCommand::batch(std::move(m_steps));
}

std::optional<EditorCommand> ScratchBatch::batchOrNone() && {
    return EditorCommand::batchOrNone(std::move(m_steps));
}

} // namespace vorla
