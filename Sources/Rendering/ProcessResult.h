#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

namespace vorla {

// What one child process left behind: its status and both of its outputs, however it ended.
struct ProcessResult {
    // The exit code, or the signal number when a signal ended the child; -1 when no status arrived.
    qint32 status = -1;
    QByteArray output;
    QByteArray errorOutput;

    // Both outputs decoded as UTF-8 (invalid bytes replaced), empty ones left out, joined by one line feed,
    // standard output first.
    QString combinedText() const;

    bool operator==(const ProcessResult &) const = default;
};

size_t qHash(const ProcessResult &result, size_t seed = 0);

} // namespace vorla
