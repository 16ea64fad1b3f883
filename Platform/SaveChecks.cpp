#include "Platform/SaveChecks.h"

#include "Platform/BundleHandle.h"
#include "Platform/FileTree.h"
#include "Platform/HoldingFolder.h"

namespace vorla {

SaveChecks::Findings SaveChecks::of(BundleHandle &bundle, const Rules &rules) {
    Findings found;
    found.volume = bundle.volume();
    // Never written where it no longer is: into the empty mount point of a disk unplugged, the save would be hidden
    // under the disk once it is back; onto another disk mounted in its place, it would replace what that disk holds.
    // A place chosen is on the disk it was chosen on, whatever is at the name there; so is the document's own bundle
    // chosen again, where nothing at its name is no change to ask about.
    found.whereabouts = rules.place == Place::inPlace ? bundle.whereabouts() : bundle.disk();
    if (found.whereabouts != Whereabouts::here)
        return found;
    if (rules.known) {
        // Nothing there any more is no change: writing over it loses nothing; nor is the version that a failed save of
        // the document left to be put back.
        const FileTreeFingerprint now = bundle.fingerprint();
        found.changedOutside = now != *rules.known && (!rules.kept || now != *rules.kept) &&
                               now.kind() != FileTreeFingerprint::Kind::missing;
    }
    // The save replaces the folder as a whole, which the system would allow even where the user may not change it.
    found.denial = bundle.denial();
    // A disk that ignores case finds the bundle under any spelling of its name: written under the one it has, the
    // bundle keeps it.
    if (rules.place == Place::inPlace)
        found.spelledOnDisk = bundle.spelledOnDisk();
    return found;
}

bool SaveChecks::needsTheUser(const Findings &findings, Place place) {
    switch (place) {
    case Place::inPlace:
        if (findings.whereabouts != Whereabouts::here || (findings.volume && findings.volume->readOnly))
            return true;
        break;
    case Place::ownBundle:
    case Place::chosen:
        if (findings.whereabouts != Whereabouts::here)
            return true;
        break;
    }
    return findings.changedOutside || findings.denial;
}

bool SaveChecks::isAnotherDisk(Whereabouts whereabouts) {
    return whereabouts == Whereabouts::anotherDisk || whereabouts == Whereabouts::perhapsAnotherDisk;
}

std::optional<QString> SaveChecks::denial(const QString &path) {
    const HoldingFolder holding = HoldingFolder::of(path);
    // A folder that is not there, or a path that cannot be stored, holds nothing to deny; the write says why it fails.
    if (!holding.folder.valid())
        return std::nullopt;
    return denial(holding.folder.get(), holding.name);
}

std::optional<QString> SaveChecks::denial(int folder, const QByteArray &name) {
    // The save writes its new folder beside the bundle, then swaps the two and removes the old one whole.
    const int denial = FileTree::writeDenial(folder, ".");
    if (const int error = denial != 0 ? denial : FileTree::treeWriteDenial(folder, name))
        return qt_error_string(error);
    return std::nullopt;
}

} // namespace vorla
