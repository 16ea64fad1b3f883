#include "Platform/TreeWriter.h"

#include "Platform/BundleHandle.h"
#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/HelperProgram.h"
#include "Platform/HelperSpawn.h"
#include "Platform/TreeWritingProtocol.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vorla {
namespace {

std::atomic<TreeWriter::Where> &where() {
    static std::atomic<TreeWriter::Where> current = TreeWriter::Where::helper;
    return current;
}

FileWrapperError writeError(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't write \"%1\": %2").arg(FileName::displayed(path), reason));
}

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Puts the request in the open file `requestFile`, at its offset; false where it could not.
bool put(int requestFile, const TreeWritingProtocol::Request &request) {
    QFile file;
    return file.open(requestFile, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
           TreeWritingProtocol::send(file, request) && file.flush();
}

// The reply to the request, made in its turn, from the helper, or from this process where writes are made here.
TreeWritingProtocol::Reply replyTo(TreeWritingProtocol::Request request, WriteTurn turn) {
    request.turn = turn.kind();
    const QString &path = request.path;
    const QString program = HelperProgram::path(QStringLiteral("vorla-write"));
    const auto systemText = [] { return QString::fromStdString(std::generic_category().message(errno)); };
    const auto noMemory = [&] {
        return writeError(
            path,
            QStringLiteral("there is not enough memory to hand it to the program that writes it (%1)").arg(program));
    };
    if (where() == TreeWriter::Where::here) {
        // Put in its turn's file all the same: a write that follows this one reads it there, should this one end
        // without a reply.
        if (turn.requestFile() >= 0 && !put(turn.requestFile(), request))
            throw noMemory();
        TreeWritingProtocol::Reply reply = TreeWriter::handle(request, turn);
        turn.end(reply);
        return reply;
    }
    DiskAccess::asking("TreeWriter::write");
    // The whole request is in memory before the helper starts, handed over as a file: passing it through a pipe
    // took longer than the write itself, and once started, the helper has all it needs whatever becomes of us. Where
    // the write has a turn, the file is its turn's, which the next write reads should this one end without a reply.
    Descriptor requestFile(turn.requestFile() >= 0 ? ::fcntl(turn.requestFile(), F_DUPFD_CLOEXEC, 0)
                                                   : ::memfd_create("vorla-write request", MFD_CLOEXEC));
    if (!requestFile.valid())
        throw writeError(path, systemText());
    request.fileUser = uid_t(::setfsuid(uid_t(-1)));
    request.fileGroup = gid_t(::setfsgid(gid_t(-1)));
    if (!put(requestFile.get(), request))
        throw noMemory();
    int ends[2];
    // Close-on-exec, so that no other child started meanwhile holds the reply's pipe open.
    if (::lseek(requestFile.get(), 0, SEEK_SET) != 0 || ::pipe2(ends, O_CLOEXEC) != 0)
        throw writeError(path, systemText());
    const Descriptor replyPipe(ends[0]);
    Descriptor theirs(ends[1]);
    QByteArray executable = QFile::encodeName(program);
    char *argv[] = {executable.data(), nullptr};
    pid_t pid = 0;
    {
        // In a process group of its own: a Ctrl+C in the editor's terminal must not cut a save short. Nothing else of
        // ours but its turn: a file it held open would be closed only as it ends, and a pipe that another process reads
        // to its end would stay open for as long as the helper waits for its disk.
        HelperSpawn settings(requestFile.get(), theirs.get());
        if (!turn.giveTo(settings))
            throw writeError(path, systemText());
        settings.closeOthers();
        if (const int failed = ::posix_spawn(&pid, argv[0], settings.actions(), settings.attributes(), argv, environ)) {
            errno = failed;
            throw writeError(
                path,
                QStringLiteral("the program that writes it (%1) could not be started: %2").arg(program, systemText()));
        }
    }
    // The helper alone holds its turn now: the next write to the place waits for it, not for us.
    turn = WriteTurn();
    theirs = Descriptor();
    // The helper's copy keeps the request until it has read it.
    requestFile = Descriptor();

    QFile replyFile;
    replyFile.open(replyPipe.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    std::optional<TreeWritingProtocol::Reply> reply = TreeWritingProtocol::receiveReply(replyFile);
    reap(pid);
    // A reply without what the request's checks found says nothing of what was written.
    if (!reply || (request.checks && !reply->findings && reply->failure.isEmpty()))
        throw writeError(
            path,
            QStringLiteral("the program that writes it (%1) ended before it said whether it wrote.").arg(program));
    return std::move(*reply);
}

// The rules after a write followed that ended without a reply (killed as it landed its tree): the tree it was asked to
// write is the editor's own, no change another program made, where the bundle holds it, once what that write left
// beside the bundle is put back, with what a save keeps of the tree it replaced (`replaced`): another program's change
// of a file's permissions or attributes, or a file it made a link, is asked about as any change is.
SaveChecks::Rules afterUnanswered(BundleHandle &bundle, SaveChecks::Rules rules, const FileWrapper &unanswered,
                                  const std::optional<TreeAttributes> &replaced) {
    if (!rules.known || bundle.whereabouts() != SaveChecks::Whereabouts::here)
        return rules;
    const FileTreeFingerprint now = bundle.fingerprint();
    if (now == *rules.known || (rules.kept && now == *rules.kept))
        return rules;
    try {
        if (replaced && bundle.read() == unanswered && replaced->isKeptIn(bundle.attributes(), unanswered)) {
            rules.known = now;
            rules.kept.reset();
        }
    } catch (const FileWrapperError &) {
        // Unreadable, it is not known to be ours: the checks find another program's change.
    }
    return rules;
}

} // namespace

FileTreeFingerprint TreeWriter::write(const FileWrapper &tree, const QString &path, const QByteArray &marker,
                                      FileWrapper::Previous previous) {
    TreeWritingProtocol::Reply reply = replyTo(
        {tree, path, marker, previous, 0, 0, std::nullopt, TreeWritingProtocol::Request::Turn::none}, WriteTurn());
    if (!reply.written)
        throw FileWrapperError(reply.failure, std::move(reply.newVersionKept));
    return std::move(*reply.written);
}

TreeWriter::Checked TreeWriter::writeChecked(const FileWrapper &tree, const QString &path, const QByteArray &marker,
                                             FileWrapper::Previous previous, const SaveChecks::Rules &checks,
                                             WriteTurn turn) {
    TreeWritingProtocol::Reply reply = replyTo(
        {tree, path, marker, previous, 0, 0, checks, TreeWritingProtocol::Request::Turn::none}, std::move(turn));
    if (!reply.failure.isEmpty())
        throw FileWrapperError(reply.failure, std::move(reply.newVersionKept));
    return {std::move(*reply.findings), std::move(reply.written)};
}

TreeWritingProtocol::Reply TreeWriter::handle(const TreeWritingProtocol::Request &request, WriteTurn &turn) {
    TreeWritingProtocol::Reply reply;
    try {
        // Not before the write asked before it to the place has ended: its tree is then the one known there.
        const std::optional<SaveChecks::Rules> checks = turn.rulesAfterEarlier(request.checks);
        if (!checks) {
            reply.written = request.tree.write(request.path, request.marker, request.previous);
            return reply;
        }
        // Checked and written through the folder opened once: another disk mounted over its path meanwhile is never
        // written.
        BundleHandle bundle = BundleHandle::open(request.path, checks->was);
        // From the checks until the tree has landed: another editor's save of the bundle waits, then finds this one's.
        // The editor tells its user what the save waits for.
        bundle.holdAgainstOtherWriters([&turn] { turn.noteWaitingForAnotherWriter(true); });
        turn.noteWaitingForAnotherWriter(false);
        const SaveChecks::Rules rules =
            turn.unanswered() ? afterUnanswered(bundle, *checks, *turn.unanswered(), turn.unansweredReplaced())
                              : *checks;
        reply.findings = SaveChecks::of(bundle, rules);
        if (SaveChecks::needsTheUser(*reply.findings, rules.place))
            return reply;
        // Put down where the write has a turn, which the next write reads should this one end without a reply.
        if (turn.kind() != TreeWritingProtocol::Request::Turn::none)
            turn.noteReplacing(bundle.attributes());
        reply.written = bundle.write(request.tree, request.marker, request.previous, reply.findings->spelledOnDisk);
    } catch (const FileWrapperError &error) {
        reply.failure = error.text();
        reply.newVersionKept = error.newVersionKept();
    }
    return reply;
}

TreeWriter::Where TreeWriter::replaceWhere(Where where) {
    return vorla::where().exchange(where);
}

} // namespace vorla
