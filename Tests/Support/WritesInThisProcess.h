#pragma once

#include "Platform/TreeWriter.h"

namespace vorla::test {

// Makes the writes that a helper process would make (TreeWriter) in this process while it lives, where a test's
// stand-ins for a disk (Volume's probe, StagingCopies' steps, the Trash) reach them.
class WritesInThisProcess {
public:
    WritesInThisProcess() : m_previous(TreeWriter::replaceWhere(TreeWriter::Where::here)) {}
    ~WritesInThisProcess() { TreeWriter::replaceWhere(m_previous); }
    WritesInThisProcess(const WritesInThisProcess &) = delete;
    WritesInThisProcess &operator=(const WritesInThisProcess &) = delete;

private:
    TreeWriter::Where m_previous;
};

} // namespace vorla::test
