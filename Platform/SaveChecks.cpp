#include "Platform/SaveChecks.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/ListedPath.h"
#include "Platform/StagingCopies.h"

namespace vorla {
namespace {

// The folder holding the item at the path.
QString holdingFolder(const QString &path) {
    return FileName::absolute(path + QStringLiteral("/.."));
}

} // namespace

SaveChecks::Findings SaveChecks::of(const QString &location, const Rules &rules) {
    Findings found;
    found.volume = Volume::of(holdingFolder(location));
    // Never written where it no longer is: into the empty mount point of a disk unplugged, the save would be hidden
    // under the disk once it is back; onto another disk mounted in its place, it would replace what that disk holds.
    if (rules.place != Place::chosen)
        found.whereabouts = whereabouts(location, found.volume, rules.was);
    if (rules.place == Place::inPlace ? found.whereabouts != Whereabouts::here : isAnotherDisk(found.whereabouts))
        return found;
    found.changedOutside = isChangedOutside(location, rules.known, rules.kept);
    // The save replaces the folder as a whole, which the system would allow even where the user may not change it.
    found.denial = denial(location);
    // A disk that ignores case finds the bundle under any spelling of its name: written under the one it has, the
    // bundle keeps it.
    if (rules.place == Place::inPlace)
        if (const std::optional<QString> listed = ListedPath::of(location, FileTree::Links::keep);
            listed && listed->section(u'/', -1) != location.section(u'/', -1))
            found.spelledOnDisk = listed;
    return found;
}

bool SaveChecks::needsTheUser(const Findings &findings, Place place) {
    switch (place) {
    case Place::inPlace:
        if (findings.whereabouts != Whereabouts::here || (findings.volume && findings.volume->readOnly))
            return true;
        break;
    case Place::ownBundle:
        if (isAnotherDisk(findings.whereabouts))
            return true;
        break;
    case Place::chosen:
        break;
    }
    return findings.changedOutside || findings.denial;
}

SaveChecks::Findings SaveChecks::placeOf(const QString &location, const std::optional<Volume> &was) {
    Findings found;
    found.volume = Volume::of(holdingFolder(location));
    found.whereabouts = whereabouts(location, found.volume, was);
    return found;
}

SaveChecks::Whereabouts SaveChecks::whereabouts(const QString &location, const std::optional<Volume> &volume,
                                                const std::optional<Volume> &was) {
    if (was) {
        const auto another = [&was](const Volume &there) {
            return there.isCertainlyAnotherDisk(*was) ? Whereabouts::anotherDisk : Whereabouts::perhapsAnotherDisk;
        };
        if (!volume || volume->mountPoint != was->mountPoint) {
            // Its folder is gone with its disk, or was never on the disk mounted in its disk's place.
            const std::optional<Volume> there = Volume::of(was->mountPoint);
            return there && there->mountPoint == was->mountPoint && !there->isSameDisk(*was) ? another(*there)
                                                                                             : Whereabouts::missing;
        }
        // A disk known only by its device's name and mounted again may be another stick put in that device.
        if (!volume->isSameDisk(*was))
            return another(*volume);
    }
    // A save ended between the two renames that stand in for an exchange left the bundle beside its name: it is put
    // back, and then compared with what the document knows like any bundle on disk.
    if (!FileTree::status(location, FileTree::Links::keep))
        StagingCopies::recover(location);
    return FileTree::status(location, FileTree::Links::keep) ? Whereabouts::here : Whereabouts::missing;
}

bool SaveChecks::isAnotherDisk(Whereabouts whereabouts) {
    return whereabouts == Whereabouts::anotherDisk || whereabouts == Whereabouts::perhapsAnotherDisk;
}

bool SaveChecks::isChangedOutside(const QString &location, const std::optional<FileTreeFingerprint> &known,
                                  const std::optional<FileTreeFingerprint> &kept) {
    if (!known)
        return false;
    const FileTreeFingerprint now = FileTreeFingerprint::of(location);
    return now != *known && (!kept || now != *kept) && now.kind() != FileTreeFingerprint::Kind::missing;
}

std::optional<QString> SaveChecks::denial(const QString &path) {
    const std::optional<QByteArray> folder = FileName::encode(path);
    // A path that cannot be stored names nothing on disk; the write itself says so.
    if (!folder)
        return std::nullopt;
    // The save writes its new folder beside the bundle, then swaps the two and removes the old one whole.
    const int denial = FileTree::writeDenial(holdingFolder(path));
    if (const int error = denial != 0 ? denial : FileTree::treeWriteDenial(path))
        return qt_error_string(error);
    return std::nullopt;
}

} // namespace vorla
