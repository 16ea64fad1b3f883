// The writing helper: reads one request on its standard input (a file tree, where to write it and what to check there
// first), makes the checks, writes the tree there as FileWrapper::write does unless they found what the user is to be
// asked about, and replies on its standard output (TreeWriter); all in its turn (WriteTurn), once the write to the
// same place asked before it has ended. It runs as a process of its own so that a disk which stops answering, before
// the checks or mid-write, holds it, not the editor: the editor may end meanwhile, and the save still lands whole
// whenever the disk answers. A request cut short writes nothing.

#include "Platform/FileName.h"
#include "Platform/TreeWriter.h"
#include "Platform/TreeWritingProtocol.h"
#include "Platform/WriteTurn.h"

#include <QFile>

#include <csignal>
#include <exception>

#include <sys/fsuid.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

// The request on the standard input: as it lies in memory where that is a file (the editor's), mapped and read in at
// once, since copying hundreds of megabytes into fresh memory page by page took longer than writing them; else read.
QByteArray requestBytes() {
    struct stat status;
    if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void *mapped = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, STDIN_FILENO, 0);
        if (mapped != MAP_FAILED)
            return QByteArray::fromRawData(static_cast<const char *>(mapped), qsizetype(status.st_size));
    }
    QFile input;
    return input.open(STDIN_FILENO, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

} // namespace

int main() {
    // Nobody may be left to read the reply: the write goes on all the same.
    std::signal(SIGPIPE, SIG_IGN);
    QFile output;
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    // Kept for as long as the process lives: the request's files refer to it.
    const QByteArray bytes = requestBytes();
    const std::optional<TreeWritingProtocol::Request> request = TreeWritingProtocol::receiveRequest(bytes);
    if (!request)
        return 1;
    // The rights the editor's thread acted with, where they differ from this process's and it may take them.
    if (request->fileUser != ::geteuid())
        ::setfsuid(request->fileUser);
    if (request->fileGroup != ::getegid())
        ::setfsgid(request->fileGroup);
    WriteTurn turn = WriteTurn::handedOver(request->turn);
    TreeWritingProtocol::Reply reply;
    try {
        reply = TreeWriter::handle(*request, turn);
    } catch (const std::exception &error) {
        reply.failure = QStringLiteral("Couldn't write \"%1\": %2")
                            .arg(FileName::displayed(request->path), QString::fromLocal8Bit(error.what()));
    }
    // For the next write to the place, which may be asked by an editor that has ended.
    turn.end(reply);
    return TreeWritingProtocol::send(output, reply) ? 0 : 1;
}
