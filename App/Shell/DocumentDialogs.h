#pragma once

#include "Platform/Volume.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace vorla {

// The questions the document controller asks the user, behind an interface so that tests answer them.
// `parent` is the document's window, or none before any window exists.
class DocumentDialogs {
public:
    enum class SaveChoice { save, dontSave, cancel };
    enum class OutsideChangeChoice { saveAnyway, revert, cancel };
    // What becomes of a bundle that Save As replaces: its disk's trash takes it, or, where the disk has none, it is
    // deleted.
    enum class ReplacedBundle { movedToTrash, deleted };
    // Runs on a path chosen in a file dialog before the dialog closes, with the dialog to ask and tell over (none when
    // there is no dialog to show), and the disk the dialog listed the folder chosen in (choosing a folder: the folder
    // itself) from, as the user saw it; none where the path was typed, or that disk was not told. False keeps the
    // dialog open where the user was, with the name they typed, to choose again.
    using PathCheck = std::function<bool(QWidget *dialog, const QString &path, const std::optional<Volume> &listedOn)>;
    enum class MissingBundleChoice { saveAs, cancel };
    // How sure it is that the disk where a bundle was is another: known apart by the disks' own identities, or
    // perhaps, where only the name of the device it is in tells a disk, and the disk was mounted again.
    enum class AnotherDisk { certainly, perhaps };
    // `ended`: the save ended while the question was up, which then went by itself.
    enum class UnfinishedSaveChoice { saveAs, closeAnyway, cancel, ended };
    // What becomes of the unfinished saves as their window closes: they are the writing helper's, which lands them in
    // the order asked once the disk answers (or, `waitsForAnotherProgram`, once another program of the user saving the
    // bundle is done with it); or the last waits in the editor for a rename or a move of the bundle to land, and is
    // given up, with the changes made since the last save that landed.
    enum class UnfinishedSave { landsLater, waitsForAnotherProgram, givenUp };
    // The rename or move of the bundle that a save given up waited for: to the name `destination` (Rename…), into the
    // folder `destination` (Move To…), or to the Trash. It is already asked of the disk, and may still land.
    struct AwaitedMove {
        enum class Kind { rename, move, trash };
        Kind kind = Kind::rename;
        QString destination;
        bool operator==(const AwaitedMove &) const = default;
    };

    virtual ~DocumentDialogs() = default;

    // A ".icon" folder, or an "icon.json" inside one, starting in `folder`; none when cancelled.
    virtual std::optional<QString> chooseBundleToOpen(QWidget *parent, const QString &folder) = 0;
    // Where to save, starting in `folder` and proposing `proposedName`: a path that `check` took (it asks whether to
    // replace what is there, confirmReplace); none when cancelled.
    virtual std::optional<QString> chooseSaveLocation(QWidget *parent, const QString &folder,
                                                      const QString &proposedName, const PathCheck &check) = 0;
    // The folder to move a document into, starting in `folder`: one that `check` took; none when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &folder, const PathCheck &check) = 0;
    // "Do you want to save the changes to “<name>”?"
    virtual SaveChoice askToSaveChanges(QWidget *parent, const QString &documentName) = 0;
    // "“<name>” has been changed by another application." before a save would write over that change.
    virtual OutsideChangeChoice askAboutOutsideChange(QWidget *parent, const QString &documentName) = 0;
    // "“<name>” can no longer be found. Its disk may have been disconnected." before a save would write where the
    // bundle no longer is; "Save As…" or "Cancel".
    virtual MissingBundleChoice askAboutMissingBundle(QWidget *parent, const QString &documentName) = 0;
    // "This is not the disk “<name>” was opened from." before a save would write on another disk mounted where the
    // bundle's disk was, or "This may not be the disk …" where it may be another; "Save As…" or "Cancel".
    virtual MissingBundleChoice askAboutAnotherDisk(QWidget *parent, const QString &documentName,
                                                    AnotherDisk certainty) = 0;
    // "“<name>” can't be saved: its disk is read-only." before a save to a disk mounted read-only; true for
    // "Save As…", false for "Cancel".
    virtual bool askAboutReadOnlyDisk(QWidget *parent, const QString &documentName) = 0;
    // "“<name>” is still being saved." as its window closes while its disk does not answer, saying what becomes of the
    // saves (`fate`), and of the move that a save given up waits for (`awaited`, named); "Save As…", "Close Anyway" or
    // "Cancel". The question goes by itself, answered `ended`, once `saving` is gone: the caller deletes it as the last
    // save ends.
    virtual UnfinishedSaveChoice askAboutUnfinishedSave(QWidget *parent, const QString &documentName, QObject *saving,
                                                        UnfinishedSave fate, const AwaitedMove &awaited) = 0;
    // "“<name>” already exists. Do you want to replace it?", saying what becomes of the bundle replaced: the one at
    // `name`, or the one a link of that name leads to (`linkTarget`, a path for showing), on the disk `disk` names
    // (DiskName) where it is not the home folder's; true to replace.
    virtual bool confirmReplace(QWidget *parent, const QString &name, const std::optional<QString> &linkTarget,
                                ReplacedBundle fate, const std::optional<QString> &disk) = 0;
    // "Revert “<name>” to its saved version? Your current changes will be lost."; true to revert.
    virtual bool confirmRevert(QWidget *parent, const QString &documentName) = 0;
    // "This is not the disk “<name>” was opened from." (or "This may not be …") before Revert would read the bundle of
    // that name on another disk mounted where the bundle's disk was, which is not the document's saved version; true
    // for "Revert Anyway", which reads it as that, false for "Cancel", which keeps the document as it is.
    virtual bool confirmRevertFromAnotherDisk(QWidget *parent, const QString &documentName, AnotherDisk certainty) = 0;
    // Tells of a failure without waiting for the user.
    virtual void showAlert(QWidget *parent, const QString &message, const QString &details) = 0;
    // "Opening “<name>”…" with "Cancel", while the bundle is being read: it waits for nobody, and `giveUp` runs when
    // the user cancels. The notice is the caller's to delete once the open ends; it goes with `parent` too.
    virtual QObject *showOpeningNotice(QWidget *parent, const QString &documentName, std::function<void()> giveUp) = 0;
    // The notice says "Opening “<name>”… its disk is not answering." while `silent` (the read has come no further for
    // a while), else "Opening “<name>”…".
    virtual void tellOpeningDisk(QObject *notice, const QString &documentName, bool silent) = 0;
};

} // namespace vorla
