/*
 * Opens a bundle's folder, reads its "icon.json" at once and keeps the "Assets" folder open for
 * artwork, which is read on demand. Lookups go through folder descriptors, so replacing a folder
 * at its path later does not change where files come from. readRegularFile() does the reading for
 * both; a failure is an exception for the document and an empty result for artwork.
 */
#include "ToolBundle.h"

#include "IconToolError.h"
#include "Platform/Raster.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <variant>

namespace vorla {

// An open folder descriptor, so that every file is looked up inside the very folder that was checked.
struct ToolBundle::Folder {
    // Takes ownership of `fd`, which must be an open descriptor.
    explicit Folder(int fd) : fd(fd) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    int fd;
};

namespace {

// "icon.json" files are a few kilobytes; anything near this is not one.
constexpr qint64 maximumDocumentSize = 64LL * 1024 * 1024;

int openFolderIn(int parent, const char *name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The file's bytes when it is a regular file of at most `limit` bytes, else an error text.
std::variant<QByteArray, QString> readRegularFile(int folder, const QByteArray &name, qint64 limit) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check of the file's
    // type is reached. That check uses the open descriptor, so it is about the very file that is
    // read.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat status {};
    QByteArray bytes;
    QString error;
    if (::fstat(fd, &status) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
        error = QStringLiteral("not a regular file");
    else if (status.st_size > limit)
        error = QStringLiteral("larger than %1 bytes").arg(limit);
    else {
        bytes.resize(qsizetype(status.st_size));
        qsizetype done = 0;
        // A read may return fewer bytes than asked for, so it goes on from `done`. An end of file
        // before the expected size, as when the file shrinks meanwhile, leaves `done` short and
        // becomes an error; bytes added after fstat are not read.
        while (done < bytes.size()) {
            const ssize_t count = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += count;
        }
        if (done != bytes.size())
            error = QStringLiteral("could not be read whole");
    }
    ::close(fd);
    if (!error.isEmpty())
        return error;
    return bytes;
}

} // namespace

ToolBundle ToolBundle::open(const QString &path) {
    // Does not return: the lines after a call to it rely on the descriptor or the document being
    // there.
    const auto fail = [&](const QString &reason) {
        throw IconToolError(IconToolError::Kind::bundle,
                            QStringLiteral("cannot read the bundle %1: %2").arg(path, reason));
    };
    const int bundle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (bundle < 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    const Folder bundleFolder(bundle);

    ToolBundle result;
    auto document = readRegularFile(bundle, "icon.json", maximumDocumentSize);
    if (const QString *error = std::get_if<QString>(&document))
        fail(QStringLiteral("icon.json: ") + *error);
    result.documentJson_ = std::get<QByteArray>(std::move(document));

    // A bundle without artwork is still a bundle: its layers just draw nothing.
    const int assets = openFolderIn(bundle, "Assets");
    // Shared, so that copies of the bundle use one descriptor, closed with the last of them.
    if (assets >= 0)
        result.assets_ = std::make_shared<const Folder>(assets);
    return result;
}

std::optional<QByteArray> ToolBundle::asset(const QString &name) const {
    if (!assets_ || !isPlainFileName(name))
        return std::nullopt;
    // Failures are remembered too: artwork that could not be read once is not tried again, and
    // layers sharing a name share one read.
    const auto known = read_.constFind(name);
    if (known != read_.constEnd())
        return *known;
    auto bytes = readRegularFile(assets_->fd, QFile::encodeName(name), Raster::maximumByteCount);
    std::optional<QByteArray> result;
    if (QByteArray *read = std::get_if<QByteArray>(&bytes))
        result = std::move(*read);
    read_.insert(name, result);
    return result;
}

bool ToolBundle::isPlainFileName(const QString &name) {
    // The leading "." also rules out "." and "..". Length is measured in UTF-8 bytes, not
    // characters: 200 letters of two bytes each are too long.
    if (name.isEmpty() || name.toUtf8().size() > 255 || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // A "/" would lead into a subfolder, where O_NOFOLLOW no longer helps: it guards the last
        // part of a path, not the folders before it.
        if (u == 0 || u == '/' || u == ':' || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace vorla
