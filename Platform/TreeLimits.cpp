/*
 * Measures a tree's regular files, or a plain list of sizes, against a budget that shrinks file by
 * file, and names the limit that is passed first.
 */
#include "Platform/TreeLimits.h"

#include "Platform/FileWrapper.h"

#include <QLocale>

#include <algorithm>

namespace vorla {

namespace {

void collectFileSizes(const FileWrapper &tree, QList<qint64> &sizes) {
    if (tree.isRegularFile()) {
        sizes.append(tree.regularFileContents().size());
        return;
    }
    for (const auto &[name, child] : tree.fileWrappers())
        collectFileSizes(child, sizes);
}

} // namespace

TreeLimits::Excess TreeLimits::excess(const QList<qint64> &fileSizes) {
    TreeLimits budget;
    for (const qint64 size : fileSizes) {
        // Three files of 200 MB leave 312, then 112 MB of the 512; the third is over 112, so the
        // tree's limit is passed.
        if (size > budget.nextFile())
            return budget.beyond();
        budget.take(size);
    }
    return Excess::none;
}

TreeLimits::Excess TreeLimits::excess(const FileWrapper &tree) {
    QList<qint64> sizes;
    collectFileSizes(tree, sizes);
    return excess(sizes);
}

QString TreeLimits::sizeText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

qint64 TreeLimits::nextFile() const {
    return std::min(largestFile, m_treeLeft);
}

TreeLimits::Excess TreeLimits::beyond() const {
    // While at least 256 MB are left, the file limit is the one that binds, even when both are
    // equal.
    return nextFile() == largestFile ? Excess::file : Excess::tree;
}

} // namespace vorla
