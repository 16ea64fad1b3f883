#include "Platform/FileContents.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FilePieces.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

FileContents FileContents::read(int folder, const QByteArray &name, qint64 limit, Links links) {
    DiskAccess::asking("FileContents::read");
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const Descriptor file(::openat(folder, name.constData(), flags));
    if (!file.valid()) {
        if (errno == ENOENT)
            return {Status::absent};
        // O_NOFOLLOW met a symbolic link.
        if (errno == ELOOP && links == Links::refuse)
            return {Status::notRegularFile};
        return {Status::failed, errno};
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return {Status::failed, errno};
    if (!S_ISREG(status.st_mode))
        return {Status::notRegularFile};
    if (status.st_size > limit)
        return tooLarge(status.st_size);

    // One buffer of the size the file has, so each byte is copied once; a file that grows meanwhile is read on, the
    // buffer growing by half, until one byte past the limit tells that it has gone beyond it.
    const qint64 past = limit + 1;
    QByteArray bytes(qsizetype(std::clamp<qint64>(status.st_size, 0, limit)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled > limit)
            return tooLarge(filled);
        if (filled == bytes.size())
            bytes.resize(
                qsizetype(std::min<qint64>(bytes.size() + std::max<qsizetype>(bytes.size() / 2, 64 * 1024), past)));
        const ssize_t count = FilePieces::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {Status::failed, errno};
        if (count == 0) {
            bytes.truncate(filled);
            FileContents read(std::move(bytes));
            read.m_size = filled;
            return read;
        }
        filled += count;
    }
}

FileContents FileContents::tooLarge(qint64 size) {
    FileContents refused(Status::tooLarge);
    refused.m_size = size;
    return refused;
}

FileContents FileContents::read(const QString &path, qint64 limit) {
    // By its bytes: QFile::encodeName would not give back a name that is not UTF-8.
    const std::optional<QByteArray> native = FileName::encode(path);
    if (!native || native->isEmpty())
        return {Status::absent};
    return read(AT_FDCWD, *native, limit, Links::follow);
}

QString FileContents::systemText() const {
    return QString::fromStdString(std::generic_category().message(m_systemError));
}

} // namespace vorla
