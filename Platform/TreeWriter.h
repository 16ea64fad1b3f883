#pragma once

#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"

#include <QByteArray>
#include <QString>

namespace vorla {

// Writes a tree as FileWrapper::write does, in a helper process of its own (vorla-write, found as HelperProgram finds
// one): a disk whose program stops answering while it handles one of the write's requests holds the thread that
// asked in the kernel until it answers, and the process with it; here it holds the helper, and the editor may end
// meanwhile. The helper is no child that quitting ends (ChildProcessRegistry): it finishes the write whenever the disk
// answers, leaving either tree whole, and then ends; once started, it has the whole request and writes whether or not
// the caller still waits. The helper acts with the file rights of the calling thread.
//
// Blocking: call from a thread that may wait for a disk (DiskWork). Fails as FileWrapper::write does
// (FileWrapperError), also when the helper cannot be started or ends without a reply.
class TreeWriter {
public:
    static FileTreeFingerprint write(const FileWrapper &tree, const QString &path, const QByteArray &marker = {},
                                     FileWrapper::Previous previous = FileWrapper::Previous::remove);

    // Where writes are made: in the helper, or here, where a test's stand-ins for a disk inside this process reach
    // them. Process-wide; gives the one it replaced. For tests.
    enum class Where { helper, here };
    static Where replaceWhere(Where where);
};

} // namespace vorla
