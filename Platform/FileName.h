#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// File names and paths as the system stores them, bytes that need not be UTF-8, held in a QString without loss.
// A byte that is not part of valid UTF-8 is held as the lone surrogate U+DC80 + byte and written back as that byte.
// Every name and path that passes between the disk and the editor goes through here: QFile::decodeName turns such
// bytes into U+FFFD, so a file with one could not be found again, and two names differing only there became one.
class FileName {
public:
    static QString decode(QByteArrayView native);
    // The bytes of a name or path; none when it cannot be written as it reads: a lone surrogate other than an
    // escaped byte, or escaped bytes that together spell valid UTF-8 (the name would read back as other text).
    static std::optional<QByteArray> encode(QStringView name);
    // The path made absolute against the current folder and cleaned, its bytes kept: QFileInfo turns them into
    // U+FFFD when it joins a relative path to the current folder.
    static QString absolute(const QString &path);
    // The name for showing: each escaped byte as U+FFFD, as other programs show it.
    static QString displayed(QStringView name);
    // Why no entry could be made under the name (or renamed to it), when the disk refused the name itself: disks
    // formatted for other systems (exFAT, FAT, NTFS) refuse names holding any of " * : < > ? \ |, which the system
    // tells only as "No such file or directory" (exFAT through FUSE) or "Invalid argument"; and every disk refuses a
    // name longer than it can store, which the system tells as "File name too long". None for any other failure.
    static std::optional<QString> refusalText(QStringView name, int error);
    // Why a disk formatted for other systems (Volume::refusesReservedCharacters) refuses the name, in the words of
    // refusalText: it holds any of " * : < > ? \ |. None when it holds none.
    static std::optional<QString> reservedCharacterRefusal(QStringView name);
    // The name's first `bytes` bytes at most, never cut inside a UTF-8 character: FAT, exFAT and NTFS refuse a name
    // that is not UTF-8 (EILSEQ), and other file systems would keep a name that no file manager shows.
    static QByteArray cut(const QByteArray &name, qsizetype bytes);
    // Whether the path is the folder or lies in it, by their letters: no disk is asked, and no link followed.
    static bool isWithin(const QString &path, const QString &folder);
};

} // namespace vorla
