#pragma once

#include <QStringList>

namespace vorla {

// The desktop's file manager.
class FileManager {
public:
    // Opens a file manager window with the files selected, without waiting: through the freedesktop file manager
    // service, else by opening the folder of the first file. Nothing for no files.
    static void showItems(const QStringList &paths);
    // The "file:" address of a path, spelling each byte of a name that is not UTF-8 as itself (%E9), as the
    // desktop's file managers read it.
    static QString addressOf(const QString &path);
};

} // namespace vorla
