#pragma once

#include <QFile>
#include <QString>

namespace vorla::test {

// Where an open folder is now, as the system tells it, for stand-ins that answer questions about folders by where they
// lie: a folder moved since it was opened is where it went.
inline QString openFolderPath(int folder) {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(folder));
}

} // namespace vorla::test
