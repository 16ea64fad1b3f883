#include "Platform/FileWrapper.h"
#include "Platform/TreeLimits.h"

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// What is about to be written is held to the read's limits, so that it can be read back: the limits come from
// file sizes alone, and both are inclusive.
TEST(TreeLimits, FileSizesPassTheLimitOfOneFileOrOfAllTogether) {
    constexpr qint64 file = TreeLimits::largestFile;
    constexpr qint64 tree = TreeLimits::largestTree;
    ASSERT_EQ(file, qint64(256) << 20);
    ASSERT_EQ(tree, qint64(512) << 20);
    using Excess = TreeLimits::Excess;
    const struct {
        const char *situation;
        QList<qint64> sizes;
        Excess excess;
    } cases[] = {
        {"no files", {}, Excess::none},
        {"one file at the limit", {file}, Excess::none},
        {"one file a byte over", {file + 1}, Excess::file},
        {"files together at the limit", {file, file}, Excess::none},
        {"small files together at the limit", {tree / 4, tree / 4, tree / 4, tree / 4}, Excess::none},
        {"files together a byte over", {file, file, 1}, Excess::tree},
        {"a small file first, then two at the file limit", {1, file, file}, Excess::tree},
        {"a file over the file limit after others", {1, file + 1}, Excess::file},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        EXPECT_EQ(TreeLimits::excess(row.sizes), row.excess);
    }
    EXPECT_EQ(TreeLimits::sizeText(file), "256 MB");
    EXPECT_EQ(TreeLimits::sizeText(tree), "512 MB");
}

// A tree in memory is measured as its files are: one shared buffer stored twice counts twice.
TEST(TreeLimits, ATreeIsMeasuredByEveryFileItHolds) {
    // Never touched: only its size counts.
    const QByteArray big(qsizetype(TreeLimits::largestTree / 2), Qt::Uninitialized);
    const FileWrapper atLimit =
        FileWrapper::directory({{"a", FileWrapper::regularFile(big)},
                                {"sub", FileWrapper::directory({{"b", FileWrapper::regularFile(big)}})}});
    EXPECT_EQ(TreeLimits::excess(atLimit), TreeLimits::Excess::none);
    const FileWrapper over = FileWrapper::directory(
        {{"a", FileWrapper::regularFile(big)},
         {"sub",
          FileWrapper::directory({{"b", FileWrapper::regularFile(big)}, {"c", FileWrapper::regularFile("1")}})}});
    EXPECT_EQ(TreeLimits::excess(over), TreeLimits::Excess::tree);
}

} // namespace
} // namespace vorla::test
