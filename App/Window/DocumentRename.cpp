/*
 * Words the failures of a rename for the user, either a name already taken or an errno value.
 */
#include "App/Window/DocumentRename.h"

#include "Platform/FileName.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorla {

QString DocumentRename::clashText(const QString &fileName) {
    return QStringLiteral("“") + fileName +
           QCoreApplication::translate("DocumentRename", "” is already in this folder. Choose another name.");
}

// ENOTSUP has its own text and is tested first. Other codes get FileName's wording, and the
// system's own message only where FileName has none.
QString DocumentRename::failureText(const QString &fileName, int error) {
    if (error == ENOTSUP)
        return QCoreApplication::translate("DocumentRename",
                                           "Its disk's program (fusefat) empties a folder it renames, so it keeps its "
                                           "name.");
    return FileName::refusalText(fileName, error).value_or(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace vorla
