#pragma once

#include <QStringList>

namespace vorla {

// The desktop's file manager.
class FileManager {
public:
    // Opens a file manager window with the files selected, without waiting: through the freedesktop file manager
    // service, else by opening the folder of the first file. Nothing for no files.
    static void showItems(const QStringList &paths);
};

} // namespace vorla
