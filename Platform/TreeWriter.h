#pragma once

#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/SaveChecks.h"
#include "Platform/TreeWritingProtocol.h"
#include "Platform/WriteTurn.h"

#include <QByteArray>
#include <QString>

namespace vorla {

// Writes a tree as FileWrapper::write does, in a helper process of its own (vorla-write, found as HelperProgram finds
// one): a disk whose program stops answering while it handles one of the write's requests holds the thread that
// asked in the kernel until it answers, and the process with it; here it holds the helper, and the editor may end
// meanwhile. The helper is no child that quitting ends (ChildProcessRegistry): it finishes the write whenever the disk
// answers, leaving either tree whole, and then ends; once started, it has the whole request and writes whether or not
// the caller still waits. A save's checks of the place it writes go with it (writeChecked): the helper is started at
// once, and a disk that does not answer from the start holds the checks there too; so does its turn (WriteTurn), by
// which a write waits for the write to the same place asked before it, and checks with what that one left, even once
// the editor has ended. From its checks until its tree has landed, a checked write holds the bundle against every other
// writer of it, of this editor or another (BundleHandle::holdAgainstOtherWriters). The helper acts with the file rights
// of the calling thread.
//
// Blocking: call from a thread that may wait for a disk (DiskWork). Fails as FileWrapper::write does
// (FileWrapperError), also when the helper cannot be started or ends without a reply.
class TreeWriter {
public:
    static FileTreeFingerprint write(const FileWrapper &tree, const QString &path, const QByteArray &marker = {},
                                     FileWrapper::Previous previous = FileWrapper::Previous::remove);
    // What a checked write came to: what its checks found, and what it wrote; nothing where they found what the user is
    // asked about first (SaveChecks::needsTheUser).
    struct Checked {
        SaveChecks::Findings findings;
        std::optional<FileTreeFingerprint> written;
    };
    // Checks the place at `path` as `checks` say (SaveChecks::of), then writes there as write() does, under the
    // spelling its disk has for the name, unless the user is to be asked first; in its turn, once the write it follows
    // has ended, with what that one left.
    static Checked writeChecked(const FileWrapper &tree, const QString &path, const QByteArray &marker,
                                FileWrapper::Previous previous, const SaveChecks::Rules &checks,
                                WriteTurn turn = WriteTurn());
    // What a request comes to in the process that writes it, in its turn: checked as it says once the write it follows
    // has ended, then written. The caller ends the turn with the reply. Fails only as a check does (out of memory); a
    // write that fails is told in the reply.
    static TreeWritingProtocol::Reply handle(const TreeWritingProtocol::Request &request, WriteTurn &turn);

    // Where writes are made: in the helper, or here, where a test's stand-ins for a disk inside this process reach
    // them. Process-wide; gives the one it replaced. For tests.
    enum class Where { helper, here };
    static Where replaceWhere(Where where);
};

} // namespace vorla
