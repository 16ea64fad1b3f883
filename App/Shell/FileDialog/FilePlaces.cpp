#include "App/Shell/FileDialog/FilePlaces.h"

#include "Platform/DiskProbe.h"
#include "Platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace vorla {

namespace {

} // namespace

QStringList FilePlaces::bookmarkedFolders(const QByteArray &text) {
    QStringList folders;
    for (const QByteArray &line : text.split('\n')) {
        // The label, if any, follows the first space; the address itself has its spaces escaped.
        const QByteArray address = line.trimmed().split(' ').constFirst();
        const QUrl url(QString::fromUtf8(address), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && url.host().isEmpty())
            folders.append(QDir::cleanPath(url.toLocalFile()));
    }
    return folders;
}

bool FilePlaces::isUserVolume(const Volume &volume, const QString &home) {
    // Kernel and memory file systems, snap packages' images and the desktop's own helper mounts.
    static const QList<QByteArray> systemTypes = {
        "autofs",  "binfmt_misc", "bpf",      "cgroup",          "cgroup2",     "configfs",   "debugfs",
        "devpts",  "devtmpfs",    "efivarfs", "fusectl",         "hugetlbfs",   "mqueue",     "nsfs",
        "overlay", "proc",        "pstore",   "ramfs",           "rpc_pipefs",  "securityfs", "squashfs",
        "sysfs",   "tmpfs",       "tracefs",  "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs"};
    // Where the running system keeps its own parts; removable media mounted under /run/media are the user's.
    static const QStringList systemFolders = {QStringLiteral("/boot"), QStringLiteral("/dev"), QStringLiteral("/etc"),
                                              QStringLiteral("/proc"), QStringLiteral("/run"), QStringLiteral("/snap"),
                                              QStringLiteral("/sys"),  QStringLiteral("/tmp"), QStringLiteral("/usr"),
                                              QStringLiteral("/var")};
    const QString root = QDir::cleanPath(volume.mountPoint);
    if (root.isEmpty() || root == QDir::rootPath() || systemTypes.contains(volume.fileSystemType))
        return false;
    if (FileName::isWithin(root, QStringLiteral("/run/media")))
        return root != QStringLiteral("/run/media");
    // A volume that holds home is reached through home; one hidden in a dot folder is kept out of sight on purpose.
    if (FileName::isWithin(home, root) || root.contains(QLatin1String("/.")))
        return false;
    return std::none_of(systemFolders.begin(), systemFolders.end(),
                        [&](const QString &folder) { return FileName::isWithin(root, folder); });
}

QList<QUrl> FilePlaces::places(const Sources &sources) {
    QStringList folders{sources.home};
    folders += sources.standardFolders;
    folders += bookmarkedFolders(sources.bookmarks);
    QList<QUrl> urls;
    for (const QString &folder : std::as_const(folders)) {
        const QUrl url = QUrl::fromLocalFile(folder);
        if (!folder.isEmpty() && !urls.contains(url) && sources.isFolder(folder))
            urls.append(url);
    }
    // A volume mounted is a folder: its disk is not asked.
    for (const Volume &volume : sources.volumes) {
        const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(volume.mountPoint));
        if (isUserVolume(volume, sources.home) && !urls.contains(url))
            urls.append(url);
    }
    // Qt's own place for the whole computer: its disks, from "/".
    urls.append(QUrl(QStringLiteral("file:")));
    return urls;
}

bool FilePlaces::mayBeFolderOnDisk(const QString &path) {
    // A moment, so that a folder on a disk that does not answer neither holds the dialog up nor goes missing from it.
    const DiskProbe::Answer answer = DiskProbe::within(path, QDeadlineTimer(100));
    return answer == DiskProbe::Answer::folder || answer == DiskProbe::Answer::noAnswer;
}

FilePlaces::Sources FilePlaces::current() {
    Sources sources;
    sources.home = QDir::homePath();
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::DownloadLocation})
        sources.standardFolders.append(QStandardPaths::writableLocation(location));
    QFile bookmarks(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                    QStringLiteral("/gtk-3.0/bookmarks"));
    if (bookmarks.open(QIODevice::ReadOnly))
        sources.bookmarks = bookmarks.readAll();
    sources.volumes = Volume::mounted();
    return sources;
}

} // namespace vorla
