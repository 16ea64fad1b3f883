#include "Platform/FileContents.h"
#include "Platform/FileName.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla::test {
namespace {

class FileContentsTest : public testing::Test {
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }
    // Takes no disk: the file system keeps the size only.
    QString sparse(const QString &name, qint64 size) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return file.fileName();
    }

    QTemporaryDir m_folder;
};

TEST_F(FileContentsTest, ARegularFileIsReadWithinItsLimitAndNothingElseIs) {
    const QByteArray text = QByteArray("some bytes\0 with a zero", 23);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder")));
    const QString target = write("target", text);
    ASSERT_TRUE(QFile::link(target, path("link")));

    using Status = FileContents::Status;
    using Links = FileContents::Links;
    const struct {
        const char *situation;
        QString path;
        qint64 limit;
        Links links;
        Status status;
        QByteArray bytes;
        // What size() tells: the bytes read, or a refused file's size.
        qint64 size = 0;
    } cases[] = {
        {"a file under its limit", write("under", text), 100, Links::follow, Status::read, text, text.size()},
        {"a file at its limit", write("at", text), text.size(), Links::follow, Status::read, text, text.size()},
        {"an empty file", write("empty", {}), 0, Links::follow, Status::read, QByteArray("")},
        {"one byte over", write("over", text), text.size() - 1, Links::follow, Status::tooLarge, {}, text.size()},
        // Refused by its status: a read would take 40 GB of memory.
        {"a sparse file of 40 GB",
         sparse("huge", qint64(40) << 30),
         qint64(1) << 30,
         Links::follow,
         Status::tooLarge,
         {},
         qint64(40) << 30},
        {"nothing there", path("gone"), 100, Links::follow, Status::absent, {}},
        // Opened without blocking, so that the read does not wait for a writer that never comes.
        {"a pipe", path("pipe"), 100, Links::follow, Status::notRegularFile, {}},
        {"a folder", path("folder"), 100, Links::follow, Status::notRegularFile, {}},
        {"a link followed", path("link"), 100, Links::follow, Status::read, text, text.size()},
        {"a link refused", path("link"), 100, Links::refuse, Status::notRegularFile, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        const FileContents read = FileContents::read(AT_FDCWD, QFile::encodeName(row.path), row.limit, row.links);
        EXPECT_EQ(read.status(), row.status);
        EXPECT_EQ(read.bytes().has_value(), row.status == Status::read);
        EXPECT_EQ(read.size(), row.size);
        if (read.bytes()) {
            EXPECT_EQ(*read.bytes(), row.bytes);
        }
    }
    EXPECT_EQ(FileContents::read(path("link"), 100).bytes(), text);
}

// A name that is not UTF-8 is found by its bytes: QFile::encodeName would turn its byte into other text.
TEST_F(FileContentsTest, AFileWhoseNameIsNotUtf8IsReadByItsPath) {
    const QByteArray native = QFile::encodeName(m_folder.path()) + "/caf\xe9.json";
    const int file = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "{}", 2), 2);
    ::close(file);

    const FileContents read = FileContents::read(FileName::decode(native), 100);
    EXPECT_EQ(read.status(), FileContents::Status::read);
    EXPECT_EQ(read.bytes(), QByteArray("{}"));
    ::unlink(native.constData());
}

TEST_F(FileContentsTest, AFileThatMayNotBeReadIsAFailureWithTheSystemsReason) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const QString closed = write("closed", "bytes");
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    const UnprivilegedFileAccess unprivileged;
    const FileContents read = FileContents::read(closed, 100);
    EXPECT_EQ(read.status(), FileContents::Status::failed);
    EXPECT_EQ(read.systemError(), EACCES);
    EXPECT_EQ(read.systemText(), "Permission denied");
    EXPECT_FALSE(read.bytes());
}

// A file whose status tells less than it holds, as one that grows while it is read does: the kernel's own status
// files give a size of 0 and then their text. The read goes on past what the status said, and stops past the limit.
TEST_F(FileContentsTest, AFileHoldingMoreThanItsStatusToldIsReadOnAndStillHeldToTheLimit) {
    const QByteArray status = QFile::encodeName(QStringLiteral("/proc/self/status"));
    struct stat told {};
    ASSERT_EQ(::stat(status.constData(), &told), 0);
    ASSERT_EQ(told.st_size, 0);

    const FileContents whole = FileContents::read(AT_FDCWD, status, 1 << 20, FileContents::Links::follow);
    ASSERT_EQ(whole.status(), FileContents::Status::read);
    EXPECT_TRUE(whole.bytes()->startsWith("Name:"));
    EXPECT_GT(whole.bytes()->size(), 64);

    const FileContents cut = FileContents::read(AT_FDCWD, status, 64, FileContents::Links::follow);
    EXPECT_EQ(cut.status(), FileContents::Status::tooLarge);
    EXPECT_FALSE(cut.bytes());
    EXPECT_GT(cut.size(), 64) << "more than the limit, though its status told 0";
}

// Reading takes the memory the file needs, never its limit: a process allowed 64 MB more than it has still reads a
// small file under a limit of 4 GB.
TEST_F(FileContentsTest, ReadingReservesWhatTheFileHoldsNotItsLimit) {
    if (addressSpaceIsSanitized())
        GTEST_SKIP() << "the sanitizer's own mappings need more address space than the limit leaves";
    const QString small = write("small", QByteArray(4096, 's'));
    constexpr qint64 headroom = qint64(64) << 20;
    constexpr qint64 limit = qint64(4) << 30;
    // The limit itself is in force: reserving the read's limit fails in the child.
    EXPECT_FALSE(succeedsWithinAddressSpace(headroom,
                                            [] { return !QByteArray(qsizetype(limit), Qt::Uninitialized).isEmpty(); }));
    EXPECT_TRUE(succeedsWithinAddressSpace(headroom, [&] {
        const FileContents read = FileContents::read(small, limit);
        return read.bytes() && read.bytes()->size() == 4096;
    }));
}

} // namespace
} // namespace vorla::test
