/*
 * Takes down what a file tree on disk has of kinds, modes and attributes, turns that record into
 * bytes and back, and judges whether a later record still holds it. Everything rests on one map
 * keyed by path within the tree: a walk through open folders fills it, the two byte functions must
 * agree on its order of fields, and the final comparison looks each path up both in the older
 * record and in the tree that was written.
 */
#include "Platform/TreeAttributes.h"

#include "Platform/Descriptor.h"
#include "Platform/FileAttributes.h"
#include "Platform/FileName.h"
#include "Platform/FolderWalker.h"

#include <QDataStream>
#include <QIODevice>

#include <fcntl.h>
#include <sys/stat.h>

namespace vorla {
namespace {

// The status must come from a lookup that follows no link, or a symbolic link would show as its
// target. Sockets, FIFOs and devices come out as `other`.
FileTreeFingerprint::Kind kindOf(const struct stat &status) {
    if (S_ISDIR(status.st_mode))
        return FileTreeFingerprint::Kind::folder;
    if (S_ISREG(status.st_mode))
        return FileTreeFingerprint::Kind::regularFile;
    if (S_ISLNK(status.st_mode))
        return FileTreeFingerprint::Kind::symbolicLink;
    return FileTreeFingerprint::Kind::other;
}

// The entry of the tree at the path (FileTreeFingerprint::childPath), by its names' bytes; none where it has none.
const FileWrapper *entryAt(const FileWrapper &tree, const QByteArray &path) {
    // The empty path is answered before splitting, which would make one empty name of it. "a/b"
    // steps into "a", then "b"; a path leading through a file finds nothing.
    const FileWrapper *entry = &tree;
    if (path.isEmpty())
        return entry;
    for (const QByteArray &name : path.split('/')) {
        if (!entry->isDirectory())
            return nullptr;
        const auto child = entry->fileWrappers().find(FileName::decode(name));
        if (child == entry->fileWrappers().end())
            return nullptr;
        entry = &child->second;
    }
    return entry;
}

} // namespace

TreeAttributes TreeAttributes::of(int folder, const QByteArray &name) {
    TreeAttributes tree;
    const auto add = [&tree](int parent, const QByteArray &entryName, const QByteArray &path,
                             const struct stat &status) {
        // The file type goes into the kind and the low twelve bits into the mode: 0100644 becomes
        // a regular file with 0644.
        Entry entry{kindOf(status), mode_t(status.st_mode & 07777), std::nullopt};
        // A link has none of its own that a save gives.
        if (entry.kind == FileTreeFingerprint::Kind::symbolicLink) {
            // An empty map, not none, which would say that reading them failed.
            entry.attributes.emplace();
        } else {
            // O_PATH needs no read permission on the entry and doesn't wait on a FIFO. Where even
            // this fails, the attributes stay none.
            const Descriptor opened(::openat(parent, entryName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (opened.valid())
                entry.attributes = FileAttributes::kept(opened.get());
        }
        tree.m_entries.insert_or_assign(path, std::move(entry));
    };
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return tree;
    add(folder, name, QByteArray(), status);
    if (!S_ISDIR(status.st_mode))
        return tree;
    // The lambda is handed itself, having no name to recurse by. A folder that cannot be opened
    // keeps its own entry, added before the descent, but gets none below it.
    const auto walk = [&](const auto &self, const FolderWalker &at, const QByteArray &path) -> void {
        if (!at.isOpen())
            return;
        for (const FolderWalker::Entry &child : at.list().entries) {
            const QByteArray childPath = FileTreeFingerprint::childPath(path, child.name);
            add(at.descriptor(), child.name, childPath, child.status);
            if (S_ISDIR(child.status.st_mode))
                self(self, at.child(child.name), childPath);
        }
    };
    walk(walk, FolderWalker::open(folder, name), QByteArray());
    return tree;
}

QByteArray TreeAttributes::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count goes first, so that fromBytes knows how many entries to expect.
    out << quint64(m_entries.size());
    for (const auto &[path, entry] : m_entries) {
        out << path << quint8(entry.kind) << quint32(entry.mode) << entry.attributes.has_value();
        if (!entry.attributes)
            continue;
        out << quint64(entry.attributes->size());
        for (const auto &[name, value] : *entry.attributes)
            out << name << value;
    }
    return bytes;
}

std::optional<TreeAttributes> TreeAttributes::fromBytes(const QByteArray &bytes) {
    QDataStream in(bytes);
    TreeAttributes tree;
    quint64 count = 0;
    in >> count;
    // The status ends the loop as soon as the bytes run out, however large a count they claim.
    for (quint64 index = 0; index < count && in.status() == QDataStream::Ok; ++index) {
        QByteArray path;
        quint8 kind = 0;
        quint32 mode = 0;
        bool attributed = false;
        in >> path >> kind >> mode >> attributed;
        // Refused before the cast, which would otherwise make a kind that the enum doesn't name.
        if (kind > quint8(FileTreeFingerprint::Kind::other))
            return std::nullopt;
        Entry entry{FileTreeFingerprint::Kind(kind), mode_t(mode), std::nullopt};
        if (attributed) {
            entry.attributes.emplace();
            quint64 attributes = 0;
            in >> attributes;
            for (quint64 at = 0; at < attributes && in.status() == QDataStream::Ok; ++at) {
                QByteArray name;
                QByteArray value;
                in >> name >> value;
                entry.attributes->insert_or_assign(name, value);
            }
        }
        tree.m_entries.insert_or_assign(path, std::move(entry));
    }
    // Cut-off bytes, bytes left over and a repeated path are all refused: two entries under one
    // path leave a map of 1 against a count of 2.
    if (in.status() != QDataStream::Ok || !in.atEnd() || tree.m_entries.size() != count)
        return std::nullopt;
    return tree;
}

bool TreeAttributes::isKeptIn(const TreeAttributes &now, const FileWrapper &tree) const {
    for (const auto &[path, entry] : now.m_entries) {
        const FileWrapper *written = entryAt(tree, path);
        // A path that `tree` lacks becomes `missing`, a kind `of` never records, so an entry added
        // since fails the next check.
        const FileTreeFingerprint::Kind kind = !written                 ? FileTreeFingerprint::Kind::missing
                                               : written->isDirectory() ? FileTreeFingerprint::Kind::folder
                                                                        : FileTreeFingerprint::Kind::regularFile;
        if (entry.kind != kind || !entry.attributes)
            return false;
        const auto before = m_entries.find(path);
        // Only an entry that replaced one of its own kind is compared: 0644 before and 0600 now
        // fails, while a new path passes with any mode.
        if (before != m_entries.end() && before->second.kind == kind && before->second != entry)
            return false;
    }
    return true;
}

} // namespace vorla
