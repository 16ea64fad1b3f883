#pragma once

#include "Platform/Descriptor.h"
#include "Platform/FileWrapper.h"
#include "Platform/SaveChecks.h"
#include "Platform/TreeAttributes.h"
#include "Platform/TreeWritingProtocol.h"

#include <optional>
#include <utility>

namespace vorla {

class HelperSpawn;

// A write's turn among the writes to one place, which the next write there waits for without the editor, which may
// have ended meanwhile (Close Anyway). The process making the write (the writing helper, or the thread making it where
// writes are made here, TreeWriter) holds the only write end of a pipe, which closes as it ends however it ends, and
// puts its reply in a file in memory before it ends. The next write is handed the pipe's read end and that file: it
// waits for the end and checks with what the earlier write left (rulesAfterEarlier), so that the writes to a place
// land in the order they were asked, each checked against the one before. The request of each write is put in a file
// of its turn as well, which the next write reads where the earlier one ended without a reply (killed as it landed its
// tree): what it may have landed is then known, the editor's own tree, not another program's change.
class WriteTurn {
public:
    // What the next write to the place waits on: the pipe's read end, and the file the reply is put in.
    struct End {
        Descriptor ended;
        Descriptor reply;
        Descriptor request;
        // What the write was about to replace, as a save keeps it (noteReplacing).
        Descriptor replaced;

        // Once the write has ended: whether it ended without a reply (killed), having perhaps landed its tree.
        bool isUnanswered() const;
    };

    // No turn: a write that nothing waits for, and that waits for nothing.
    WriteTurn() = default;
    // A new turn, following no write yet, and its end, for the next write to the place. Throws std::system_error where
    // the system gives no pipe or file.
    static std::pair<WriteTurn, End> make();
    // In the writing helper: the turn giveTo() handed it, as its request says (TreeWritingProtocol::Request::turn).
    static WriteTurn handedOver(TreeWritingProtocol::Request::Turn turn);

    // The file the write's request is put in (TreeWritingProtocol::send); -1 for no turn.
    int requestFile() const { return m_request.get(); }
    // A file in memory that tells whether the write waits for another program of the user writing the same bundle
    // (waitsForAnotherWriter), for the editor to read while the write goes on: a copy of the turn's own, which the
    // caller owns; none for no turn.
    Descriptor waitingNote() const;
    // Whether the write whose waiting note this is waits for another program writing the same bundle now.
    static bool waitsForAnotherWriter(int waitingNote);
    // In the process making the write: it waits for another writer of the bundle now, or no longer. Whether it could
    // say so; where it could not, the editor says its disk does not answer.
    bool noteWaitingForAnotherWriter(bool waiting) const;
    // In the process making the write, before it writes: what the tree it replaces holds that a save keeps, for the
    // write that follows should this one end without a reply. Whether it could be put down.
    bool noteReplacing(const TreeAttributes &replaced) const;
    // Makes the write wait for the one whose turn's end this is.
    void follow(End earlier) { m_earlier = std::move(earlier); }
    // What the request tells the helper of the turn.
    TreeWritingProtocol::Request::Turn kind() const;
    // Hands the turn to a helper about to start, at descriptors of its own: whether it could.
    bool giveTo(HelperSpawn &spawn) const;

    // Waits until the write followed has ended, and gives the rules to check with after it (none for none): the tree it
    // wrote is the one known, and a version it left beside the bundle is the one kept; they are as given where it left
    // the place as it was, or ended without a whole reply. At once where it follows no write.
    std::optional<SaveChecks::Rules> rulesAfterEarlier(std::optional<SaveChecks::Rules> rules);
    // Once rulesAfterEarlier has waited, where the write followed ended without a reply: the tree it was asked to
    // write, which it may have landed, whole at the place or beside it.
    const std::optional<FileWrapper> &unanswered() const { return m_unanswered; }
    // And what the tree it was about to replace held that a save keeps (noteReplacing); none where it put down none.
    const std::optional<TreeAttributes> &unansweredReplaced() const { return m_unansweredReplaced; }
    // Ends the turn: puts what the write left where the next write reads it, and lets go of the pipe. A write that left
    // the place as it was passes on what the write it followed left.
    void end(const TreeWritingProtocol::Reply &reply);

private:
    void readUnanswered();

    Descriptor m_held;
    Descriptor m_reply;
    Descriptor m_request;
    Descriptor m_waiting;
    Descriptor m_replaced;
    std::optional<End> m_earlier;
    std::optional<TreeWritingProtocol::Reply> m_earlierReply;
    // The earlier request's bytes, to which its tree refers.
    QByteArray m_unansweredRequest;
    std::optional<FileWrapper> m_unanswered;
    std::optional<TreeAttributes> m_unansweredReplaced;
};

} // namespace vorla
