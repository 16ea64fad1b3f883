#pragma once

#include "Platform/Error.h"
#include "Platform/FileTreeFingerprint.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <optional>

namespace vorla {

// Why reading or writing a file tree failed, in words for the user; names the file involved and
// carries the system's own description of the failure.
class FileWrapperError : public Error {
public:
    explicit FileWrapperError(QString text, std::optional<FileTreeFingerprint> newVersionKept = std::nullopt)
        : Error(std::move(text)), m_newVersionKept(std::move(newVersionKept)) {}
    // "Couldn't read" or "Couldn't write" the entry at the path, and why.
    static FileWrapperError ofRead(const QString &path, const QString &reason);
    static FileWrapperError ofWrite(const QString &path, const QString &reason);

    // Of a write that failed between the two renames standing in for an exchange, and could not put the previous tree
    // back: the fingerprint of the new tree, left complete beside the destination, which the next open or save puts in
    // its place.
    const std::optional<FileTreeFingerprint> &newVersionKept() const { return m_newVersionKept; }

private:
    std::optional<FileTreeFingerprint> m_newVersionKept;
};

// An in-memory tree of folders and regular files, held whole so that it stays valid whatever
// happens on disk later. A value: copies share their contents (QByteArray, and the nodes
// themselves), and compare by kind, names and bytes.
//
// Reading from disk keeps only folders and regular files: symbolic links are never followed and,
// like FIFOs, sockets and devices, never opened and left out. A regular file or folder that cannot
// be read fails the whole read, since a tree silently missing it would delete it on the next save.
//
// Writing replaces the destination whole: the tree is written to a new sibling of it, which is then
// swapped in, and the previous contents removed (or trashed). A failure before the swap leaves the destination as it
// was. Where the file system has no atomic exchange, two renames stand in for it, and the marked copies
// they leave if the save ends between them are put back by the next open (StagingCopies). A failure to
// sync the folder after the swap fails the write with the new tree in place. What the tree replaces
// keeps its mode, group, ACL and extended attributes, entry by entry; a new entry is created as any
// program creates one (its mode within the umask or the folder's default ACL).
class FileWrapper {
public:
    using Children = std::map<QString, FileWrapper>;

    // An empty folder.
    FileWrapper();

    static FileWrapper regularFile(const QByteArray &contents);
    static FileWrapper directory(Children children);

    bool isDirectory() const;
    bool isRegularFile() const { return !isDirectory(); }

    // A regular file's bytes; empty for a folder.
    const QByteArray &regularFileContents() const;
    // A folder's children by name; empty for a regular file.
    const Children &fileWrappers() const;

    // Reads the folder or regular file at the path (a symbolic link given as the path itself is
    // followed; none inside it is).
    static FileWrapper fromPath(const QString &path);
    // The same for the entry `name` of the open folder `folder`, known to the user as `path`.
    static FileWrapper fromFolder(int folder, const QByteArray &name, const QString &path);

    // What becomes of the tree that a write replaces.
    enum class Previous {
        // Removed once the new tree is in its place.
        remove,
        // Moved to the trash (Trash) once the new tree is complete beside it, and the new tree then moved to its
        // name: a trash that fails fails the write, and nothing is written.
        moveToTrash,
    };

    // Replaces what is at the path with this tree. Fails, writing nothing, when a name in the tree is
    // not a plain file name (isValidName). With a marker, replaces only nothing, an empty folder or a
    // folder holding a regular file of the marker's name (FileTree::occupant): anything else fails the
    // write, checked again once swapped, and put back where it was. Gives the fingerprint of the tree
    // as written, taken from the entries themselves as they were completed: a change that another
    // program makes from the moment the tree is in place on differs from it.
    FileTreeFingerprint write(const QString &path, const QByteArray &marker = {},
                              Previous previous = Previous::remove) const;
    // The same at the entry `name` of the open folder `folder`, known to the user as `path`: nothing resolves the path
    // again, so the write lands in the folder opened whatever is mounted over its path meanwhile.
    FileTreeFingerprint write(int folder, const QByteArray &name, const QString &path, const QByteArray &marker,
                              Previous previous) const;

    // Not empty, not "." or "..", and without "/" or NUL: a name that stays inside its folder.
    static bool isValidName(QStringView name);

    friend bool operator==(const FileWrapper &a, const FileWrapper &b);

private:
    struct Node;
    explicit FileWrapper(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

    std::shared_ptr<const Node> m_node;
};

} // namespace vorla
