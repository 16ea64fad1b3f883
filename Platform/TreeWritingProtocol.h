#pragma once

#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/SaveChecks.h"

#include <QString>

#include <optional>
#include <sys/types.h>

class QIODevice;

namespace vorla {

// The messages between the application and its writing helper (vorla-write, TreeWriter): the request, which the helper
// reads as its standard input, carries a tree, where to write it and what to check there first; the reply, on its
// standard output, what the checks found and what was written, or why not. Each ends with a mark, so that one cut short
// is told from a whole one, and a request cut short is never written. Both ends are builds of this same code.
class TreeWritingProtocol {
public:
    struct Request {
        FileWrapper tree;
        QString path;
        QByteArray marker;
        FileWrapper::Previous previous = FileWrapper::Previous::remove;
        // The file rights the sending thread acts with, which the helper takes where it may (setfsuid).
        uid_t fileUser = 0;
        gid_t fileGroup = 0;
        // What to check where the tree goes before anything is written there (SaveChecks); none: nothing is.
        std::optional<SaveChecks::Rules> checks;
        // The write's turn among the writes to its place (WriteTurn), handed to the helper beside the request: none,
        // one of its own, or one that follows an earlier write's, whose end it waits for.
        enum class Turn : quint8 { none, own, afterAnother };
        Turn turn = Turn::none;
    };

    // Written, failed, or neither: nothing was written, since the checks found what the user is asked about.
    struct Reply {
        // What FileWrapper::write gave; none when it failed or was not tried.
        std::optional<FileTreeFingerprint> written;
        // Why it failed, in words for the user, and the new tree it left beside the destination
        // (FileWrapperError::newVersionKept).
        QString failure;
        std::optional<FileTreeFingerprint> newVersionKept;
        // What the request's checks found; none where it had none, or they failed.
        std::optional<SaveChecks::Findings> findings;
    };

    static bool send(QIODevice &device, const Request &request);
    // The request in `bytes`; none when it was cut short or is not one. Its files' contents are not copied: they refer
    // to `bytes`, whose data must outlive them (a request of hundreds of megabytes is read as it lies in memory).
    static std::optional<Request> receiveRequest(const QByteArray &bytes);
    static bool send(QIODevice &device, const Reply &reply);
    static std::optional<Reply> receiveReply(QIODevice &device);
};

} // namespace vorla
