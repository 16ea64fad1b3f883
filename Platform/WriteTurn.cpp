/*
 * Lines up writes to one place through a pipe and small files in memory. make() gives a turn,
 * which holds the pipe's write end, and an End, which follow() passes to the next turn; giveTo()
 * and handedOver() carry both into a helper at fixed descriptor numbers. The following write calls
 * rulesAfterEarlier() first, which blocks until the pipe ends and then reads the reply, or failing
 * that the request. end() comes last. Copies of a descriptor share its file's offset, so readers
 * rewind or read at a given position.
 */
#include "Platform/WriteTurn.h"

#include "Platform/FilePieces.h"
#include "Platform/HelperSpawn.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {
namespace {

// Where the writing helper finds its own turn and the one it follows, after its standard error.
// Numbered without a gap: the helper closes every descriptor above the last one given.
constexpr int heldAt = 3;
constexpr int replyAt = 4;
constexpr int waitingAt = 5;
constexpr int replacedAt = 6;
// From here on, given only where the write follows another: they come after the turn's own four,
// so that a turn following none stops at 6.
constexpr int earlierEndedAt = 7;
constexpr int earlierReplyAt = 8;
constexpr int earlierRequestAt = 9;
constexpr int earlierReplacedAt = 10;

// Close-on-exec, so that no other child of the editor holds a turn open.
Descriptor memoryFile() {
    Descriptor file(::memfd_create("vorla-write turn", MFD_CLOEXEC));
    if (!file.valid())
        throw std::system_error(errno, std::generic_category());
    return file;
}

// A descriptor handed to the helper, close-on-exec there too: a program its libraries start (the Trash's) must not
// hold a turn open after the helper has ended.
Descriptor handed(int number) {
    ::fcntl(number, F_SETFD, FD_CLOEXEC);
    return Descriptor(number);
}

void waitForTheEnd(int ended) {
    char byte = 0;
    // Nothing is written into the pipe: it ends when the last write end closes.
    for (;;) {
        const ssize_t read = ::read(ended, &byte, 1);
        // A signal only interrupts the read, which is tried again; any other error stops the wait
        // as the pipe's end does, rather than loop for ever.
        if (read == 0 || (read < 0 && errno != EINTR))
            return;
    }
}

} // namespace

// Goes by the size alone, which leaves the shared offset untouched; a reply cut short counts as
// answered here.
bool WriteTurn::End::isUnanswered() const {
    struct stat status;
    return ::fstat(reply.get(), &status) == 0 && status.st_size == 0;
}

std::pair<WriteTurn, WriteTurn::End> WriteTurn::make() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category());
    Descriptor ended(ends[0]);
    WriteTurn turn;
    turn.m_held = Descriptor(ends[1]);
    turn.m_reply = memoryFile();
    turn.m_request = memoryFile();
    turn.m_waiting = memoryFile();
    turn.m_replaced = memoryFile();
    // The turn and its end each close their own descriptors, so the end gets copies naming the
    // same files. The waiting note is not among them: the next write does not read it.
    Descriptor reply(::fcntl(turn.m_reply.get(), F_DUPFD_CLOEXEC, 0));
    Descriptor request(::fcntl(turn.m_request.get(), F_DUPFD_CLOEXEC, 0));
    Descriptor replaced(::fcntl(turn.m_replaced.get(), F_DUPFD_CLOEXEC, 0));
    if (!reply.valid() || !request.valid() || !replaced.valid())
        throw std::system_error(errno, std::generic_category());
    return {std::move(turn), End{std::move(ended), std::move(reply), std::move(request), std::move(replaced)}};
}

WriteTurn WriteTurn::handedOver(TreeWritingProtocol::Request::Turn kind) {
    WriteTurn turn;
    if (kind == TreeWritingProtocol::Request::Turn::none)
        return turn;
    turn.m_held = handed(heldAt);
    turn.m_reply = handed(replyAt);
    turn.m_waiting = handed(waitingAt);
    turn.m_replaced = handed(replacedAt);
    if (kind == TreeWritingProtocol::Request::Turn::afterAnother)
        turn.m_earlier =
            End{handed(earlierEndedAt), handed(earlierReplyAt), handed(earlierRequestAt), handed(earlierReplacedAt)};
    return turn;
}

// To be asked before rulesAfterEarlier(), which drops the earlier end: a turn that followed
// another then counts as its own.
TreeWritingProtocol::Request::Turn WriteTurn::kind() const {
    if (!m_held.valid())
        return TreeWritingProtocol::Request::Turn::none;
    return m_earlier ? TreeWritingProtocol::Request::Turn::afterAnother : TreeWritingProtocol::Request::Turn::own;
}

// The turn keeps its own descriptors open, so the pipe ends only once the giver's turn is gone
// too. The turn's own request file is not handed over.
bool WriteTurn::giveTo(HelperSpawn &spawn) const {
    if (!m_held.valid())
        return true;
    return spawn.give(m_held.get(), heldAt) && spawn.give(m_reply.get(), replyAt) &&
           spawn.give(m_waiting.get(), waitingAt) && spawn.give(m_replaced.get(), replacedAt) &&
           (!m_earlier ||
            (spawn.give(m_earlier->ended.get(), earlierEndedAt) && spawn.give(m_earlier->reply.get(), earlierReplyAt) &&
             spawn.give(m_earlier->request.get(), earlierRequestAt) &&
             spawn.give(m_earlier->replaced.get(), earlierReplacedAt)));
}

Descriptor WriteTurn::waitingNote() const {
    return Descriptor(m_waiting.valid() ? ::fcntl(m_waiting.get(), F_DUPFD_CLOEXEC, 0) : -1);
}

bool WriteTurn::waitsForAnotherWriter(int waitingNote) {
    char waiting = 0;
    return waitingNote >= 0 && ::pread(waitingNote, &waiting, 1, 0) == 1 && waiting == 1;
}

bool WriteTurn::noteWaitingForAnotherWriter(bool waiting) const {
    const char note = waiting ? 1 : 0;
    return m_waiting.valid() && ::pwrite(m_waiting.get(), &note, 1, 0) == 1;
}

std::optional<SaveChecks::Rules> WriteTurn::rulesAfterEarlier(std::optional<SaveChecks::Rules> rules) {
    if (!m_earlier)
        return rules;
    waitForTheEnd(m_earlier->ended.get());
    QFile file;
    // From its start: the write put it there through a descriptor sharing the file's offset.
    if (file.open(m_earlier->reply.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && file.seek(0))
        m_earlierReply = TreeWritingProtocol::receiveReply(file);
    // Has to come before the reset below, which closes the files it reads. A write without rules
    // does not look at them.
    if (rules && !m_earlierReply)
        readUnanswered();
    m_earlier.reset();
    if (!rules || !m_earlierReply)
        return rules;
    // As the editor notes a save that ends (IconFileDocument::setDiskState, setKeptDiskState).
    if (m_earlierReply->written) {
        rules->known = m_earlierReply->written;
        // Cleared before the next check, so that a reply with both a written tree and a kept
        // version leaves both in the rules. With a kept version alone, the known tree stays as
        // given.
        rules->kept.reset();
    }
    if (m_earlierReply->newVersionKept)
        rules->kept = m_earlierReply->newVersionKept;
    return rules;
}

bool WriteTurn::noteReplacing(const TreeAttributes &replaced) const {
    if (!m_replaced.valid())
        return false;
    const QByteArray bytes = replaced.toBytes();
    // A second note replaces the first: after one of 50 bytes, one of 20 leaves 20. Without the
    // rewind it would start at offset 50, behind a gap of zeros.
    return ::ftruncate(m_replaced.get(), 0) == 0 && ::lseek(m_replaced.get(), 0, SEEK_SET) == 0 &&
           FilePieces::writeAll(m_replaced.get(), bytes) == 0;
}

void WriteTurn::readUnanswered() {
    QFile replaced;
    if (replaced.open(m_earlier->replaced.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && replaced.seek(0))
        m_unansweredReplaced = TreeAttributes::fromBytes(replaced.readAll());
    QFile file;
    if (!file.open(m_earlier->request.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(0))
        return;
    m_unansweredRequest = file.readAll();
    if (std::optional<TreeWritingProtocol::Request> request = TreeWritingProtocol::receiveRequest(m_unansweredRequest))
        m_unanswered = std::move(request->tree);
    else
        m_unansweredRequest.clear();
}

void WriteTurn::end(const TreeWritingProtocol::Reply &reply) {
    // Of writes A, B and C, where A wrote its tree and B changed nothing, B passes on A's reply,
    // so that C still checks against A's tree.
    const bool leftAsItWas = !reply.written && !reply.newVersionKept;
    if (m_reply.valid()) {
        // Goes out of scope before the pipe's write end closes below, so that what it buffers is
        // in the file when the next write wakes.
        QFile file;
        if (file.open(m_reply.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            TreeWritingProtocol::send(file, leftAsItWas && m_earlierReply ? *m_earlierReply : reply);
    }
    *this = WriteTurn();
}

} // namespace vorla
