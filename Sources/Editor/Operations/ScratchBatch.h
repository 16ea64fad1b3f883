#pragma once

#include "Editor/EditorDocument.h"

#include <vector>

namespace vorla {

// A batch that builders over many elements make step by step: each step is tried on a scratch copy of the
// document, so the next one is built on the document as the steps before it left it, and a refused step is
// left out.
class ScratchBatch {
public:
    explicit ScratchBatch(const EditorDocument &document) : m_scratch(document) {}

    // The document as the kept steps leave it.
    const EditorDocument &document() const { return m_scratch; }
    // Applies the step to the scratch document and keeps it; false, keeping nothing, for none or a refused step.
    bool add(const std::optional<EditorCommand> &step);
    bool isEmpty() const { return m_steps.empty(); }
    // The kept steps in order as one batch.
    EditorCommand batch() &&;
    // As batch(), but none when no step was kept.
    std::optional<EditorCommand> batchOrNone() &&;

private:
    EditorDocument m_scratch;
    std::vector<EditorCommand> m_steps;
};

} // namespace vorla
