#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vorla {

// The places the file dialog offers beside its folders, as the desktop's own choosers do: home and the standard
// folders, the folders bookmarked in the file manager, the volumes mounted for the user, and the computer.
class FilePlaces {
public:
    struct Volume {
        QString rootPath;
        QByteArray device;
        QByteArray fileSystemType;
        bool ready = true;
    };

    // What the places are made of, read from the system by `current()`.
    struct Sources {
        QString home;
        // Desktop, Documents, Pictures and Downloads, in that order; a folder that does not exist is left out.
        QStringList standardFolders;
        // The text of the bookmarks file GNOME and KDE share.
        QByteArray bookmarks;
        QList<Volume> volumes;
        // Whether a path is a folder now; the disk is asked, unless a test answers.
        std::function<bool(const QString &path)> isFolder = &FilePlaces::isFolderOnDisk;
    };

    // The local folders a bookmarks file names, in its order: lines "file:///path" with an optional label after a
    // space. Other schemes (a share, a remote host) are left out: the dialog lists local folders only.
    static QStringList bookmarkedFolders(const QByteArray &text);
    // A volume the user mounted or plugged in (a disk, a stick, a share), not a part of the running system.
    static bool isUserVolume(const Volume &volume, const QString &home);
    // Home, the standard folders, the bookmarks and the user's volumes, each once and only while it is a folder,
    // then the computer.
    static QList<QUrl> places(const Sources &sources);
    static Sources current();
    static bool isFolderOnDisk(const QString &path);
};

} // namespace vorla
