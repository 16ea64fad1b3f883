#pragma once

#include "Platform/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>

namespace vorla {

// The folder holding the entry a path names, opened once, and the entry's name in it, both by their bytes (FileName):
// what is then done to the entry is done through the folder, whatever is put at its path meanwhile.
struct HoldingFolder {
    // The folder's path, as the entry's path spells it.
    QString path;
    // Invalid where the folder could not be opened.
    Descriptor folder;
    QByteArray name;
    // Why the folder was not opened (errno): EINVAL where the path names no entry in a folder ("/", or a name that
    // cannot be stored as it reads).
    int error = 0;

    // The path made absolute first. `access` is O_RDONLY for a folder to be read, or O_PATH for one that need not be
    // readable, only acted in.
    static HoldingFolder of(const QString &path, int access = O_RDONLY);
    // The path by its bytes; a relative one is taken from the current folder.
    static HoldingFolder ofNative(QByteArray path, int access = O_RDONLY);
};

} // namespace vorla
