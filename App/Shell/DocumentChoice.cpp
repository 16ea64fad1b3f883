#include "App/Shell/DocumentChoice.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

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

QString text(const char *source) {
    return QCoreApplication::translate("DocumentChoice", source);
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
    const std::optional<QString> bundle = bundleOf(path);
    // What a bundle holds is the bundle's own business: never shown, saved into or moved into.
    for (QString outer = enclosing(path); !bundle && outer != QDir::rootPath(); outer = enclosing(outer)) {
        if (outer.endsWith(QLatin1String(".icon")) && isFolder(outer))
            return refusal(text("%1 is inside the icon %2.").arg(quotedName(path), quotedName(outer)));
    }
    if (bundle) {
        // Never a folder to move into or export to: the user is shown where it lies instead.
        if (purpose == Purpose::chooseFolder)
            return {Step::showFolder, enclosing(*bundle), QString()};
        return {Step::choose, *bundle, QString()};
    }
    if (isFolder(path))
        return {purpose == Purpose::chooseFolder ? Step::choose : Step::showFolder, path, QString()};
    const bool exists = FileTree::status(path, FileTree::Links::keep).has_value();
    switch (purpose) {
    case Purpose::open:
        return refusal(exists ? text("%1 is not an icon.").arg(quotedName(path))
                              : text("There is nothing named %1 there.").arg(quotedName(path)));
    case Purpose::save: {
        const QString target = path.endsWith(QLatin1String(".icon")) ? path : path + QStringLiteral(".icon");
        // A name in a folder not made yet: the folder comes first, with New Folder.
        if (!isFolder(enclosing(target)))
            return refusal(text("There is no folder %1.").arg(quotedName(enclosing(target))));
        return {Step::choose, target, QString()};
    }
    case Purpose::chooseFolder:
        return refusal(exists ? text("%1 is not a folder.").arg(quotedName(path))
                              : text("There is nothing named %1 there.").arg(quotedName(path)));
    }
    return refusal(QString());
}

DocumentChoice DocumentChoice::ofCompletion(Purpose purpose, const QString &path) {
    const DocumentChoice typed = of(purpose, path);
    if (typed.step == Step::choose && purpose == Purpose::chooseFolder)
        return {Step::showFolder, typed.path, QString()};
    return typed;
}

QString DocumentChoice::startFolder(const QString &wanted) {
    // Qt lists a folder by its name as text: one whose bytes are not UTF-8 is not found, nor is anything in it.
    // Nor is a bundle, or a folder in one, a folder to show.
    for (QString folder = wanted; folder.startsWith(QLatin1Char('/')); folder = enclosing(folder)) {
        const bool inBundle = folder.endsWith(QLatin1String(".icon")) || folder.contains(QLatin1String(".icon/"));
        if (!inBundle && QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
        if (folder == QDir::rootPath())
            break;
    }
    return QDir::homePath();
}

} // namespace vorla
