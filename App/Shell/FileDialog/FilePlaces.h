#pragma once

#include "Platform/Volume.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vorla {

// The places the file dialog offers beside its folders, as the desktop's own choosers do: home and the standard
// folders, the folders bookmarked in the file manager, the volumes mounted for the user, and the computer. Listing them
// never waits on a disk: the volumes come from the mount table, and a disk that does not answer at once about a folder
// keeps the folder listed (going there tells).
class FilePlaces {
public:
    // What the places are made of, read from the system by `current()`.
    struct Sources {
        QString home;
        // Desktop, Documents, Pictures and Downloads, in that order; a folder that does not exist is left out.
        QStringList standardFolders;
        // The text of the bookmarks file GNOME and KDE share.
        QByteArray bookmarks;
        // As the mount table lists them.
        QList<Volume> volumes;
        // Whether a folder named (not a volume: those are there while mounted) may be there now: the disk is asked,
        // unless a test answers.
        std::function<bool(const QString &path)> isFolder = &FilePlaces::mayBeFolderOnDisk;
    };

    // The local folders a bookmarks file names, in its order: lines "file:///path" with an optional label after a
    // space. Other schemes (a share, a remote host) are left out: the dialog lists local folders only.
    static QStringList bookmarkedFolders(const QByteArray &text);
    // A volume the user mounted or plugged in (a disk, a stick, a share), not a part of the running system.
    static bool isUserVolume(const Volume &volume, const QString &home);
    // Home, the standard folders and the bookmarks while they are folders, the user's volumes, each once, then the
    // computer.
    static QList<QUrl> places(const Sources &sources);
    static Sources current();
    // Whether the disk says a folder is there, or does not answer in a moment (the folder may be there).
    static bool mayBeFolderOnDisk(const QString &path);
};

} // namespace vorla
