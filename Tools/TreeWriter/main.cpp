// The writing helper: reads one request on its standard input (a file tree and where to write it), writes the tree
// there as FileWrapper::write does, and replies on its standard output. It runs as a process of its own so that a disk
// which stops answering mid-write holds it, not the editor: the editor may end meanwhile, and the write still lands
// whole whenever the disk answers. A request cut short writes nothing.

#include "Platform/FileName.h"
#include "Platform/FileWrapper.h"
#include "Platform/TreeWritingProtocol.h"

#include <QFile>

#include <csignal>
#include <exception>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace vorla;

int main() {
    // Nobody may be left to read the reply: the write goes on all the same.
    std::signal(SIGPIPE, SIG_IGN);
    QFile input;
    QFile output;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    const std::optional<TreeWritingProtocol::Request> request = TreeWritingProtocol::receiveRequest(input);
    if (!request)
        return 1;
    // The rights the editor's thread acted with, where they differ from this process's and it may take them.
    if (request->fileUser != ::geteuid())
        ::setfsuid(request->fileUser);
    if (request->fileGroup != ::getegid())
        ::setfsgid(request->fileGroup);
    TreeWritingProtocol::Reply reply;
    try {
        reply.written = request->tree.write(request->path, request->marker, request->previous);
    } catch (const FileWrapperError &error) {
        reply.failure = error.text();
        reply.newVersionKept = error.newVersionKept();
    } catch (const std::exception &error) {
        reply.failure = QStringLiteral("Couldn't write \"%1\": %2")
                            .arg(FileName::displayed(request->path), QString::fromLocal8Bit(error.what()));
    }
    return TreeWritingProtocol::send(output, reply) ? 0 : 1;
}
