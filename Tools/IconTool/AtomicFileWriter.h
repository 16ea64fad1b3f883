#pragma once

#include <QByteArray>
#include <QString>

namespace vorla {

// Writes the tool's output so that it appears whole or not at all: the bytes go to a hidden sibling file that is
// renamed over the destination once complete. A termination signal that arrives meanwhile removes the
// sibling before the process dies, so a cancelled run leaves nothing behind.
class AtomicFileWriter {
public:
    // Installs the handlers for SIGTERM, SIGINT and SIGHUP; call once, before anything is written.
    static void installSignalCleanup();

    // Throws IconToolError (output) when the file cannot be written; the destination is then untouched.
    static void write(const QString &path, const QByteArray &bytes);
};

} // namespace vorla
