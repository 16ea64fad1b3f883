#include "App/Shell/FileDialog/DocumentChoice.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/StagingCopies.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

QString enclosing(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QDir::rootPath();
}

QString quotedName(const QString &path) {
    return QStringLiteral("“%1”").arg(
        FileName::displayed(QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1)));
}

bool isFolder(const QString &path) {
    const std::optional<struct stat> status = FileTree::status(path);
    return status && S_ISDIR(status->st_mode);
}

DocumentChoice refusal(const QString &problem) {
    return {DocumentChoice::Step::refuse, QString(), problem};
}

QString choiceText(const char *source) {
    return QCoreApplication::translate("DocumentChoice", source);
}

// Whether the user may do `access` (access(2)) to the path, as their effective ids would be told; errno says why not.
bool mayAccess(const QString &path, int access) {
    const std::optional<QByteArray> native = FileName::encode(path);
    return native && ::faccessat(AT_FDCWD, native->constData(), access, AT_EACCESS) == 0;
}

QString closedFolder(const QString &folder) {
    return choiceText("You don't have permission to see what is in the folder %1.").arg(quotedName(folder));
}

// The folder on the way to the path that the user may not look into, which hides whatever is in it.
std::optional<QString> closedFolderOn(const QString &path) {
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString folder = path.left(slash);
        if (!mayAccess(folder, X_OK) && errno == EACCES)
            return folder;
    }
    return std::nullopt;
}

DocumentChoice goingInto(const QString &folder) {
    if (const std::optional<QString> denial = DocumentChoice::listingDenial(folder))
        return refusal(*denial);
    return {DocumentChoice::Step::showFolder, folder, QString()};
}

} // namespace

std::optional<QString> DocumentChoice::bundleOf(const QString &path) {
    if (path.endsWith(QLatin1String(".icon")) && isFolder(path))
        return path;
    const QString folder = enclosing(path);
    const std::optional<struct stat> status = FileTree::status(path);
    if (path.endsWith(QLatin1String("/icon.json")) && status && S_ISREG(status->st_mode) &&
        folder.endsWith(QLatin1String(".icon")))
        return folder;
    return std::nullopt;
}

DocumentChoice DocumentChoice::of(Purpose purpose, const QString &path) {
    if (purpose == Purpose::chooseFile)
        return ofFile(path);
    const std::optional<QString> bundle = bundleOf(path);
    // What a bundle holds is the bundle's own business: never shown, saved into or moved into.
    for (QString outer = enclosing(path); !bundle && outer != QDir::rootPath(); outer = enclosing(outer)) {
        if (outer.endsWith(QLatin1String(".icon")) && isFolder(outer))
            return refusal(choiceText("%1 is inside the icon %2.").arg(quotedName(path), quotedName(outer)));
    }
    if (bundle) {
        // Never a folder to move into or export to: the user is shown where it lies instead.
        if (purpose == Purpose::chooseFolder)
            return {Step::showFolder, enclosing(*bundle), QString()};
        return {Step::choose, *bundle, QString()};
    }
    if (isFolder(path))
        return purpose == Purpose::chooseFolder ? DocumentChoice{Step::choose, path, QString()} : goingInto(path);
    const bool exists = FileTree::status(path, FileTree::Links::keep).has_value();
    // A bundle a save interrupted between its two renames left beside its name, which opening it puts back.
    if (!exists && purpose == Purpose::open && StagingCopies::recoverable(path))
        return {Step::choose, path, QString()};
    // Nothing can be seen there: the user may not look into a folder on the way.
    if (!exists && purpose != Purpose::save)
        if (const std::optional<QString> closed = closedFolderOn(path))
            return refusal(closedFolder(*closed));
    switch (purpose) {
    case Purpose::open:
        return refusal(exists ? choiceText("%1 is not an icon.").arg(quotedName(path))
                              : choiceText("There is nothing named %1 there.").arg(quotedName(path)));
    case Purpose::save: {
        const QString target = path.endsWith(QLatin1String(".icon")) ? path : path + QStringLiteral(".icon");
        // A name in a folder not made yet: the folder comes first, with New Folder. Unless a folder on the way is
        // closed to the user, which hides whether it is there.
        if (!isFolder(enclosing(target))) {
            if (const std::optional<QString> closed = closedFolderOn(target))
                return refusal(closedFolder(*closed));
            return refusal(choiceText("There is no folder %1.").arg(quotedName(enclosing(target))));
        }
        return {Step::choose, target, QString()};
    }
    case Purpose::chooseFolder:
        return refusal(exists ? choiceText("%1 is not a folder.").arg(quotedName(path))
                              : choiceText("There is nothing named %1 there.").arg(quotedName(path)));
    case Purpose::chooseFile:
        break;
    }
    return refusal(QString());
}

DocumentChoice DocumentChoice::ofFile(const QString &path) {
    if (isFolder(path))
        return goingInto(path);
    if (FileTree::status(path).has_value())
        return {Step::choose, path, QString()};
    if (const std::optional<QString> closed = closedFolderOn(path))
        return refusal(closedFolder(*closed));
    return refusal(choiceText("There is nothing named %1 there.").arg(quotedName(path)));
}

DocumentChoice DocumentChoice::ofGoingInto(Purpose purpose, const QString &path) {
    const DocumentChoice typed = of(purpose, path);
    if (typed.step == Step::choose && purpose == Purpose::chooseFolder)
        return goingInto(typed.path);
    return typed;
}

std::optional<QString> DocumentChoice::listingDenial(const QString &path) {
    if (!isFolder(path) || mayAccess(path, R_OK | X_OK))
        return std::nullopt;
    return closedFolder(path);
}

QString DocumentChoice::startFolder(const QString &wanted) {
    // A bundle, or a folder in one, is no folder to show.
    for (QString folder = wanted; folder.startsWith(QLatin1Char('/')); folder = enclosing(folder)) {
        const bool inBundle = folder.endsWith(QLatin1String(".icon")) || folder.contains(QLatin1String(".icon/"));
        if (!inBundle && isFolder(folder) && !listingDenial(folder))
            return QDir::cleanPath(folder);
        if (folder == QDir::rootPath())
            break;
    }
    return QDir::homePath();
}

} // namespace vorla
