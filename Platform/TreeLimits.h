#pragma once

#include <QList>
#include <QString>

namespace vorla {

class FileWrapper;

// What a file tree may hold to be read into memory whole. Real icons come to a few megabytes; a tree with a larger
// file, or with more in all, is refused before those bytes are read, since a huge or sparse file put in a bundle
// would otherwise exhaust memory when it is opened. What is about to be written is held to them too, or it could not
// be read back.
//
// A value: the budget of one read, taking its files one by one.
class TreeLimits {
public:
    static constexpr qint64 largestFile = qint64(256) << 20;
    static constexpr qint64 largestTree = qint64(512) << 20;
    // The deepest folder below a tree's top (depth 0) that is read, written, fingerprinted or removed: deeper ones are
    // refused rather than risk running out of descriptors or stack.
    static constexpr int deepestFolder = 256;

    // The limit a tree passes, if any.
    enum class Excess { none, file, tree };

    // Which limit regular files of these sizes pass together, taken in this order as a read takes them.
    static Excess excess(const QList<qint64> &fileSizes);
    // Which limit the tree passes: reading it back once written fails unless none.
    static Excess excess(const FileWrapper &tree);
    // A byte count as the limits are told to the user: "256 MB".
    static QString sizeText(qint64 bytes);

    // The most the next file may have.
    qint64 nextFile() const;
    // Which limit a file of more than nextFile() bytes passes.
    Excess beyond() const;
    // Counts a file of at most nextFile() bytes.
    void take(qint64 size) { m_treeLeft -= size; }

private:
    qint64 m_treeLeft = largestTree;
};

} // namespace vorla
