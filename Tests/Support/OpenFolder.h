#pragma once

#include "Platform/Descriptor.h"
#include "Platform/FileName.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>

namespace vorla::test {

// The folder at the path, open by the path's bytes, as the code that acts on entries takes folders; not valid where
// there is none.
inline Descriptor openFolder(const QString &path) {
    const QByteArray native = FileName::encode(FileName::absolute(path)).value_or(QByteArray());
    return Descriptor(native.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The entry at a path as such code takes it: the folder holding it, open, and its name there.
struct EntryAt {
    explicit EntryAt(const QString &path)
        : folder(openFolder(FileName::absolute(path + QStringLiteral("/..")))),
          name(FileName::encode(FileName::absolute(path).section(u'/', -1)).value_or(QByteArray())) {}

    Descriptor folder;
    QByteArray name;
};

} // namespace vorla::test
