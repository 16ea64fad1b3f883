#pragma once

#include "Platform/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace vorla {

class IconBundle;

// A fresh folder "<prefix><UUID>" in a base folder, removed with everything in it when the object goes. It
// holds full copies of the user's bundle, so it is private to the user (mode 0700) even in a shared
// temporary folder.
//
// A process killed outright cannot remove its folders, so each folder is locked (flock) for as long as it is in use:
// the lock ends with its process, which tells an abandoned folder from one in use by a running editor.
//
// The base folder is opened once, and the folder made, locked and removed through that descriptor: a disk moved
// elsewhere since, or another disk mounted where the base was, never keeps the folder on the first disk nor loses
// the other disk's entry of that name.
class ScratchDirectory {
public:
    // Creates the base folder's missing parents too. Throws RenderingError::fileSystem.
    explicit ScratchDirectory(const QString &base, const QString &prefix = QStringLiteral("Vorla-"));
    // In the folder open as `base`, whose path is `basePath`. Throws RenderingError::fileSystem.
    ScratchDirectory(Descriptor base, const QString &basePath, const QString &prefix);
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;
    // Removal errors are ignored: the folder only ever holds copies.
    ~ScratchDirectory();

    const QString &path() const { return m_path; }

    // Removes the folders "<prefix><UUID>" in `base` that no process holds any more, with everything in them; leaves
    // everything else alone. Blocking: the folders may hold whole bundles.
    static void removeAbandoned(const QString &base, const QString &prefix = QStringLiteral("Vorla-"));
    // The same in the open folder `base`.
    static void removeAbandoned(int base, const QString &prefix);

private:
    Descriptor m_base;
    QByteArray m_name;
    QString m_path;
    Descriptor m_lock;
};

// Runs `body` with the path of a new scratch folder in `base` and removes the folder afterwards, whether
// the body returned or threw; the body's value or exception passes through unchanged.
template <typename Body> auto withScratchDirectory(const QString &base, Body &&body) {
    const ScratchDirectory folder(base);
    return std::forward<Body>(body)(folder.path());
}

// Writes the bundle as "<name>.icon" inside `folder`, its files readable by the user alone, and returns
// that path. Throws RenderingError::bundle.
QString writeForTool(const IconBundle &bundle, const QString &name, const QString &folder);

} // namespace vorla
