/*
 * Splits a path at its last slash, opens the part before it as a folder and keeps the part after
 * it as the entry's name. Failure is told through `error`.
 */
#include "Platform/HoldingFolder.h"

#include "Platform/FileName.h"

#include <cerrno>

namespace vorla {

HoldingFolder HoldingFolder::of(const QString &path, int access) {
    const std::optional<QByteArray> native = FileName::encode(FileName::absolute(path));
    if (!native) {
        HoldingFolder none;
        none.error = EINVAL;
        return none;
    }
    return ofNative(*native, access);
}

HoldingFolder HoldingFolder::ofNative(QByteArray path, int access) {
    HoldingFolder holding;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty() || path == "/") {
        holding.error = EINVAL;
        return holding;
    }
    const qsizetype slash = path.lastIndexOf('/');
    // "b" is looked up in ".", "/b" in "/" and "/a/b" in "/a"; trailing slashes are gone by now,
    // so "/a/b/" also names "b".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    holding.path = FileName::decode(folder);
    holding.folder = Descriptor(::open(folder.constData(), access | O_DIRECTORY | O_CLOEXEC));
    holding.error = holding.folder.valid() ? 0 : errno;
    holding.name = path.mid(slash + 1);
    return holding;
}

} // namespace vorla
