#pragma once

#include <QString>

namespace vorla {

// The checks and the move behind renaming a document's bundle from its title, apart from any window.
class DocumentRename {
public:
    // What lies at the target path of a rename.
    enum class Existing {
        free,      // nothing
        sameFile,  // the very bundle being renamed (another spelling of its name on a folder that ignores case)
        otherItem, // something else, or it cannot be told
    };

    DocumentRename() = delete;

    static QString clashText(const QString &fileName);
    // Why a rename to `fileName` failed with `error` (moveWithoutReplacing), in the editor's words where it has any.
    static QString failureText(const QString &fileName, int error);

    // Blocking: run off the GUI thread.
    static Existing existing(const QString &target, const QString &other);
    // Moves the item, never replacing another; the same file under another spelling is renamed in place.
    // 0 on success, else the error number (EEXIST when something took the target meanwhile, ENOTSUP where its disk
    // would empty the folder it renames).
    static int moveWithoutReplacing(const QString &from, const QString &to, bool isSameFile);
};

} // namespace vorla
