#include "Platform/FileContents.h"
#include "Platform/FilePieces.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace vorla::test {
namespace {

// The calling thread's read and write calls, as the kernel counts them.
struct SystemCalls {
    qint64 reads = -1;
    qint64 writes = -1;

    // Those `work` makes: the counting reads a file too, and its own calls are left out.
    template <typename Work>
    static SystemCalls of(Work &&work) {
        const SystemCalls first = now();
        const SystemCalls second = now();
        work();
        const SystemCalls third = now();
        return {third.reads - second.reads - (second.reads - first.reads),
                third.writes - second.writes - (second.writes - first.writes)};
    }

    static SystemCalls now() {
        QFile io(QStringLiteral("/proc/thread-self/io"));
        SystemCalls calls;
        if (!io.open(QIODevice::ReadOnly))
            return calls;
        for (const QByteArray &line : io.readAll().split('\n')) {
            if (line.startsWith("syscr: "))
                calls.reads = line.mid(7).toLongLong();
            else if (line.startsWith("syscw: "))
                calls.writes = line.mid(7).toLongLong();
        }
        return calls;
    }
};

// Three and a half pieces of bytes that differ from piece to piece, so that a piece put in the wrong place shows.
QByteArray largeBytes() {
    QByteArray bytes(qsizetype(FilePieces::pieceBytes * 7 / 2), Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size(); ++at)
        bytes[at] = char((at * 131 + at / 4093) & 0xff);
    return bytes;
}

constexpr qint64 piecesOfLargeBytes = 4;

class FilePiecesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        if (SystemCalls::now().reads < 0)
            GTEST_SKIP() << "the kernel does not count a thread's reads and writes here";
    }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

TEST_F(FilePiecesTest, ALargeFileIsReadWholeAPieceACall) {
    const QByteArray bytes = largeBytes();
    {
        QFile file(path(QStringLiteral("picture.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    std::optional<FileContents> read;
    const SystemCalls calls =
        SystemCalls::of([&] { read = FileContents::read(path(QStringLiteral("picture.png")), bytes.size() * 2); });

    ASSERT_EQ(read->status(), FileContents::Status::read);
    EXPECT_TRUE(*read->bytes() == bytes);
    // The pieces, and the call that meets the end.
    EXPECT_EQ(calls.reads, piecesOfLargeBytes + 1);
}

// Saves, staging markers and the tool's output all write through it. (A save's own count is not taken: posting
// events to the window writes to Qt's wake-up descriptor on the same thread.)
TEST_F(FilePiecesTest, ALargeFileIsWrittenWholeAPieceACall) {
    const QByteArray bytes = largeBytes();
    const int output = ::open(QFile::encodeName(path(QStringLiteral("render.png"))).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(output, 0);
    int error = -1;
    EXPECT_EQ(SystemCalls::of([&] { error = FilePieces::writeAll(output, bytes); }).writes, piecesOfLargeBytes);
    EXPECT_EQ(error, 0);
    ::close(output);
    QFile rendered(path(QStringLiteral("render.png")));
    ASSERT_TRUE(rendered.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rendered.readAll() == bytes);
}

TEST_F(FilePiecesTest, AWriteThatFailsGivesItsError) {
    const int readOnly = ::open(QFile::encodeName(m_folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    EXPECT_EQ(FilePieces::writeAll(readOnly, QByteArray("x")), EBADF);
    ::close(readOnly);
    EXPECT_EQ(FilePieces::writeAll(-1, QByteArray()), 0);
}

} // namespace
} // namespace vorla::test
