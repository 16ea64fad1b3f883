#pragma once

#include <QString>

namespace vorla {

// The words for renaming a document's bundle from its title, apart from any window; the rename itself is the bundle's
// (BundleHandle).
class DocumentRename {
public:
    DocumentRename() = delete;

    static QString clashText(const QString &fileName);
    // Why a rename to `fileName` failed with `error` (BundleHandle::rename), in the editor's words where it has any.
    static QString failureText(const QString &fileName, int error);
};

} // namespace vorla
