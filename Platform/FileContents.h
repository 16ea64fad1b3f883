#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorla {

// The whole contents of a regular file from outside, read into memory within a limit. Only what the file holds is
// allocated: the size its status gives refuses a file over the limit before any byte is read and sizes the buffer,
// and the read stops one byte past the limit, so a file that grows meanwhile is caught too. The file is opened
// without blocking (a pipe or device put where a file was would wait for ever) and checked on the very file that
// was opened. Blocking: worker threads, or files known to be small.
class FileContents {
public:
    enum class Status {
        read,
        // Nothing at that name.
        absent,
        // A folder, pipe, device or socket; or a symbolic link when links are refused.
        notRegularFile,
        // More bytes than the limit, by the file's status or while reading it.
        tooLarge,
        // The system refused to open, inspect or read it; systemError() tells why.
        failed,
    };
    enum class Links { follow, refuse };

    // The file `name` inside the open folder `folder` (or, with AT_FDCWD, at that path); with Links::refuse a
    // symbolic link as its last part is not followed.
    static FileContents read(int folder, const QByteArray &name, qint64 limit, Links links);
    // The file at the path, following symbolic links.
    static FileContents read(const QString &path, qint64 limit);

    Status status() const { return m_status; }
    // The bytes when the file was read, else none.
    const std::optional<QByteArray> &bytes() const { return m_bytes; }
    // How many bytes were read; for a file over the limit, its size by its status, or what was read when it grew past
    // the limit meanwhile; 0 otherwise. Tells the user how large a refused file is.
    qint64 size() const { return m_size; }
    // The errno of a failure; 0 otherwise.
    int systemError() const { return m_systemError; }
    // The system's own description of a failure.
    QString systemText() const;

private:
    FileContents(Status status, int systemError = 0) : m_status(status), m_systemError(systemError) {}
    static FileContents tooLarge(qint64 size);
    explicit FileContents(QByteArray bytes) : m_status(Status::read), m_bytes(std::move(bytes)) {}

    Status m_status;
    std::optional<QByteArray> m_bytes;
    int m_systemError = 0;
    qint64 m_size = 0;
};

} // namespace vorla
