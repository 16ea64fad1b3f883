#pragma once

#include "Platform/FileTreeFingerprint.h"
#include "Platform/Volume.h"

#include <QString>

#include <optional>

namespace vorla {

class BundleHandle;

// What a save of a bundle looks at where it writes, before it writes anything there: whether the bundle is still where
// the document read or last wrote it (its disk the one it was on), whether another program changed it since, whether
// the user may replace it, and how its disk spells its name. The writing helper makes them as it takes the save
// (TreeWriter), so that a save asked while its disk does not answer is checked and written whenever the disk answers,
// even once the editor has ended; what the user would be asked about leaves everything unwritten. They look through the
// bundle's folder as it was opened once (BundleHandle), where the save then writes. All of them ask the disk, never the
// user: call them from a thread that may wait for a disk.
class SaveChecks {
public:
    // Where the bundle is, as a save finds it before anything is written there.
    enum class Whereabouts {
        here,        // where the document read or last wrote it
        missing,     // its disk unplugged (its mount point left empty), or nothing at its name
        anotherDisk, // another disk mounted where its disk was
        // a disk mounted again where its disk was, known only by its device's name: it may be another
        perhapsAnotherDisk,
    };
    struct Findings {
        // Whether the bundle is still where the document read or last wrote it.
        Whereabouts whereabouts = Whereabouts::here;
        // Another program changed the bundle since the document read or last wrote it.
        bool changedOutside = false;
        // Why the user may not write there, in the system's words.
        std::optional<QString> denial;
        // The disk the bundle's folder lies on as the save starts; none where it could not be told.
        std::optional<Volume> volume;
        // Where the bundle is written, where its disk spells its name otherwise than the save was asked (a disk that
        // ignores case).
        std::optional<QString> spelledOnDisk;

        friend bool operator==(const Findings &, const Findings &) = default;
    };
    // Which places a save asks the user about.
    enum class Place {
        // A place of the user's choosing (Save As…): only its folder's disk, which must be the one the user chose on
        // (another mounted in its place since, or none, leaves everything unwritten), a change another program made, or
        // a denial.
        chosen,
        // The document's own bundle chosen again in Save As…: also its disk gone, or another disk mounted where its
        // disk was.
        ownBundle,
        // Where the document is (Save): also the bundle gone, a read-only disk; the bundle keeps its disk's spelling.
        inPlace,
    };
    // What a save checks, carried with it to the process that writes it.
    struct Rules {
        Place place = Place::chosen;
        // The volume of the bundle's folder when the document last read or wrote it, or, for a place chosen, as the
        // user chose it; none where it was not known.
        std::optional<Volume> was;
        // The bundle as the document read or last wrote it, and the version a failed save of it left beside it to be
        // put back: another program's change is asked about. None where nothing was read there, or the user said to
        // write over such a change.
        std::optional<FileTreeFingerprint> known;
        std::optional<FileTreeFingerprint> kept;

        friend bool operator==(const Rules &, const Rules &) = default;
    };

    // What the save asked by `rules` finds at the bundle, as its folder was opened (BundleHandle): only what its place
    // asks about, nothing more.
    static Findings of(BundleHandle &bundle, const Rules &rules);
    // Whether what was found is put to the user, nothing written until they answer.
    static bool needsTheUser(const Findings &findings, Place place);

    // Whether another disk, or one that may be another, stands where the document's disk was.
    static bool isAnotherDisk(Whereabouts whereabouts);
    // Why the user may not save a bundle at the path, in the system's words: the folder it goes in, or a folder or
    // file of the bundle there, is not writable by them. The save replaces the bundle as a whole and removes the old
    // one, which the system would allow even then. None when all are writable or not there yet.
    static std::optional<QString> denial(const QString &path);
    // The same for the entry `name` of the open folder `folder`.
    static std::optional<QString> denial(int folder, const QByteArray &name);
};

} // namespace vorla
