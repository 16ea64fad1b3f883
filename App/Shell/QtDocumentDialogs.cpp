/*
 * Puts the document questions to the user through Qt dialogs and turns what was clicked into a
 * path, a bool or one of the interface's choices. The file choosers go through run(), the button
 * questions through ask(), which gives the index of the answer. Callers turn that index into a
 * result by position, so a list of choices and its buttons must be changed together. The alert and
 * the opening notice do not wait for the user: they return while the dialog is still to be
 * answered.
 */
#include "App/Shell/QtDocumentDialogs.h"

#include "App/Shell/FileDialog/DocumentFileDialog.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace vorla {

namespace {

// Waits in the dialog's own event loop until it closes. Cancelling and accepting without a path
// both give none, so callers need not test for an empty path.
std::optional<QString> run(DocumentFileDialog &dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return std::nullopt;
    return dialog.chosenPath();
}

// A button's label and role. Qt places buttons by their role in the platform's order, so the place
// on screen may differ from the place in the list; the index that ask() gives is the one in the
// list.
struct Answer {
    QString text;
    QMessageBox::ButtonRole role;
};

// Asks over the document's window (window-modal; application-modal before there is one) and waits. The last answer
// is the one Escape gives. Gives the index of the answer chosen, or -1 when `until` went first, which ends the question
// unanswered.
qsizetype ask(QWidget *parent, const QString &text, const QString &details, const QList<Answer> &answers,
              qsizetype defaultAnswer, QObject *until = nullptr) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.setText(text);
    box.setInformativeText(details);
    // Kept in the order of `answers`, so that the position found after the click is the caller's
    // own index.
    QList<QPushButton *> buttons;
    for (const Answer &answer : answers)
        buttons.append(box.addButton(answer.text, answer.role));
    // `defaultAnswer` must be an index within the list, and the list must not be empty: neither
    // at() nor last() checks this for the caller.
    box.setDefaultButton(buttons.at(defaultAnswer));
    box.setEscapeButton(buttons.last());
    bool gone = false;
    // The box is the context of the connection, so the connection ends with it and the lambda does
    // not use the captured locals after this call. done() ends exec() below without a click, which
    // is why a flag has to tell this ending apart.
    if (until)
        QObject::connect(until, &QObject::destroyed, &box, [&box, &gone] {
            gone = true;
            box.done(QMessageBox::NoButton);
        });
    box.exec();
    // Has to come before the look at the clicked button: with none clicked, the lines below would
    // give the last answer, and a question that ended by itself would pass for Cancel.
    if (gone)
        return -1;
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    // A box closed without one of these buttons counts as the last answer: of three answers, a
    // position of -1 becomes 2. Callers should therefore put the harmless answer last.
    return chosen < 0 ? buttons.size() - 1 : chosen;
}

// What the notice of an open under way says: that its disk is not answering only while the read has come no further.
QString openingText(const QString &documentName, bool silent) {
    const QString name = QStringLiteral("“") + documentName + QStringLiteral("”");
    return silent ? QObject::tr("Opening %1… its disk is not answering.").arg(name)
                  : QObject::tr("Opening %1…").arg(name);
}

} // namespace

std::optional<QString> QtDocumentDialogs::chooseBundleToOpen(QWidget *parent, const QString &folder) {
    DocumentFileDialog dialog(parent, DocumentFileDialog::Purpose::open, folder);
    return run(dialog);
}

std::optional<QString> QtDocumentDialogs::chooseSaveLocation(QWidget *parent, const QString &folder,
                                                             const QString &proposedName, const PathCheck &check) {
    DocumentFileDialog dialog(parent, DocumentFileDialog::Purpose::save, folder);
    dialog.proposeName(proposedName);
    dialog.setCheck(check);
    return run(dialog);
}

std::optional<QString> QtDocumentDialogs::chooseFolder(QWidget *parent, const QString &folder, const PathCheck &check) {
    DocumentFileDialog dialog(parent, DocumentFileDialog::Purpose::moveTo, folder);
    dialog.setCheck(check);
    return run(dialog);
}

DocumentDialogs::SaveChoice QtDocumentDialogs::askToSaveChanges(QWidget *parent, const QString &documentName) {
    // In the order of the buttons below: 0 saves, 1 drops the changes, 2 cancels. Without an
    // `until` object ask() gives no -1, so its result can index the array directly. Return gives
    // Save and Escape gives Cancel.
    const SaveChoice choices[] = {SaveChoice::save, SaveChoice::dontSave, SaveChoice::cancel};
    return choices[ask(parent, QObject::tr("Do you want to save the changes to “%1”?").arg(documentName),
                       QObject::tr("Your changes will be lost if you don't save them."),
                       {{QObject::tr("Save"), QMessageBox::AcceptRole},
                        {QObject::tr("Don't Save"), QMessageBox::DestructiveRole},
                        {QObject::tr("Cancel"), QMessageBox::RejectRole}},
                       0)];
}

DocumentDialogs::OutsideChangeChoice QtDocumentDialogs::askAboutOutsideChange(QWidget *parent,
                                                                              const QString &documentName) {
    // Cancel is both the default answer and the last one, so Return and Escape lead to the same
    // choice, and the other two need a deliberate click.
    const OutsideChangeChoice choices[] = {OutsideChangeChoice::saveAnyway, OutsideChangeChoice::revert,
                                           OutsideChangeChoice::cancel};
    // Either other answer drops someone's changes: Return gives Cancel.
    return choices[ask(parent, QObject::tr("“%1” has been changed by another application.").arg(documentName),
                       QString(),
                       {{QObject::tr("Save Anyway"), QMessageBox::DestructiveRole},
                        {QObject::tr("Revert"), QMessageBox::ActionRole},
                        {QObject::tr("Cancel"), QMessageBox::RejectRole}},
                       2)];
}

DocumentDialogs::MissingBundleChoice QtDocumentDialogs::askAboutMissingBundle(QWidget *parent,
                                                                              const QString &documentName) {
    // Return gives Save As…, index 0; Escape gives Cancel, the last.
    const MissingBundleChoice choices[] = {MissingBundleChoice::saveAs, MissingBundleChoice::cancel};
    return choices[ask(
        parent, QObject::tr("“%1” can no longer be found.").arg(documentName),
        QObject::tr("Its disk may have been disconnected."),
        {{QObject::tr("Save As…"), QMessageBox::AcceptRole}, {QObject::tr("Cancel"), QMessageBox::RejectRole}}, 0)];
}

DocumentDialogs::MissingBundleChoice
QtDocumentDialogs::askAboutAnotherDisk(QWidget *parent, const QString &documentName, AnotherDisk certainty) {
    const MissingBundleChoice choices[] = {MissingBundleChoice::saveAs, MissingBundleChoice::cancel};
    // One flag picks both the question and its explanation, so the two agree on how sure they
    // sound. A value other than `certainly` gets the cautious wording.
    const bool certain = certainty == AnotherDisk::certainly;
    return choices[ask(
        parent,
        certain ? QObject::tr("This is not the disk “%1” was opened from.").arg(documentName)
                : QObject::tr("This may not be the disk “%1” was opened from.").arg(documentName),
        certain ? QObject::tr("Another disk is mounted where its disk was, and nothing is written on it unasked. Save "
                              "As… saves the document where you choose.")
                : QObject::tr("A disk was mounted again where its disk was, and only the name of the device it is in "
                              "tells which disk it is, which another disk may have too. Nothing is written on it "
                              "unasked. Save As… saves the document where you choose, over it too."),
        {{QObject::tr("Save As…"), QMessageBox::AcceptRole}, {QObject::tr("Cancel"), QMessageBox::RejectRole}}, 0)];
}

bool QtDocumentDialogs::askAboutReadOnlyDisk(QWidget *parent, const QString &documentName) {
    // True means that the user wants Save As…; nothing is saved here. Escape gives index 1 and so
    // false.
    return ask(parent, QObject::tr("“%1” can't be saved: its disk is read-only.").arg(documentName),
               QObject::tr("Save As… saves it on another disk."),
               {{QObject::tr("Save As…"), QMessageBox::AcceptRole}, {QObject::tr("Cancel"), QMessageBox::RejectRole}},
               0) == 0;
}

namespace {

// What closing does to a save that waits for a move of the bundle, and to that move, which the disk was already asked
// for: nothing can take it back.
QString givenUpText(const QString &documentName, const DocumentDialogs::AwaitedMove &awaited) {
    using Kind = DocumentDialogs::AwaitedMove::Kind;
    // Two wordings of the same move are needed because they stand in different places of the
    // sentence. For a rename to B, this one completes “waits for … to be renamed “B” first”, and
    // `move` below begins “the rename to “B” may still take place”. A new kind of move needs a
    // branch in both; without one it would be told as a move to the Trash.
    const QString waited = awaited.kind == Kind::rename ? QObject::tr("renamed “%1”").arg(awaited.destination)
                           : awaited.kind == Kind::move ? QObject::tr("moved to “%1”").arg(awaited.destination)
                                                        : QObject::tr("moved to the Trash");
    const QString move = awaited.kind == Kind::rename ? QObject::tr("the rename to “%1”").arg(awaited.destination)
                         : awaited.kind == Kind::move ? QObject::tr("the move to “%1”").arg(awaited.destination)
                                                      : QObject::tr("the move to the Trash");
    // All three are filled in by one call to arg(), which leaves a “%2” inside a document's name
    // as it is. Chained calls would take it for a placeholder.
    return QObject::tr("Its disk is not answering, and your last save waits for “%1” to be %2 first. If you close it "
                       "now, that save is given up, and the changes made since the last save that landed are lost; "
                       "%3 may still take place once the disk answers. Save As… saves them on another disk.")
        .arg(documentName, waited, move);
}

} // namespace

// The details depend on the fate of the save. In the first two cases closing leaves the saves to
// go on by themselves; otherwise the save is given up, and only then is `awaited` read, through
// givenUpText(). `saving` is watched while the question is open, and its destruction closes the
// box.
DocumentDialogs::UnfinishedSaveChoice QtDocumentDialogs::askAboutUnfinishedSave(QWidget *parent,
                                                                                const QString &documentName,
                                                                                QObject *saving, UnfinishedSave fate,
                                                                                const AwaitedMove &awaited) {
    // The choice `ended` is not in this list, because it has no button.
    const UnfinishedSaveChoice choices[] = {UnfinishedSaveChoice::saveAs, UnfinishedSaveChoice::closeAnyway,
                                            UnfinishedSaveChoice::cancel};
    // Closing anyway may lose the changes: Return gives Save As….
    const qsizetype chosen =
        ask(parent, QObject::tr("“%1” is still being saved.").arg(documentName),
            fate == UnfinishedSave::landsLater
                ? QObject::tr("Its disk is not answering. If you close it now, every save you asked goes on by itself "
                              "and lands once the disk answers, in the order you asked them, unless by then another "
                              "program has changed “%1”, it is gone, or another disk is in its place: then nothing "
                              "more is written. Save As… saves the changes on another disk now.")
                      .arg(documentName)
            : fate == UnfinishedSave::waitsForAnotherProgram
                ? QObject::tr("It waits for another program that is saving it. If you close it now, every save you "
                              "asked goes on by itself once that program is done, in the order you asked them, unless "
                              "that program has changed “%1” by then: then nothing more is written. Save As… saves the "
                              "changes elsewhere now.")
                      .arg(documentName)
                : givenUpText(documentName, awaited),
            {{QObject::tr("Save As…"), QMessageBox::AcceptRole},
             {QObject::tr("Close Anyway"), QMessageBox::DestructiveRole},
             {QObject::tr("Cancel"), QMessageBox::RejectRole}},
            0, saving);
    // A result of -1 means that `saving` was destroyed before the user answered. It must be caught
    // before the array is indexed, and it is told apart from Cancel because the user decided
    // nothing.
    return chosen < 0 ? UnfinishedSaveChoice::ended : choices[chosen];
}

bool QtDocumentDialogs::confirmReplace(QWidget *parent, const QString &name, const std::optional<QString> &linkTarget,
                                       ReplacedBundle fate, const std::optional<QString> &disk) {
    // Behind a link, the bundle to be replaced is the one it leads to, so the details name that
    // one: for a link “A.icon” to “B.icon” they speak of “B”, while the question still asks about
    // “A.icon”.
    QString bundle = linkTarget ? QFileInfo(*linkTarget).fileName() : name;
    if (bundle.endsWith(QLatin1String(".icon")))
        bundle.chop(5);
    // Two sticks may share a label: the disk is named with what tells it apart.
    const QString current = disk ? QObject::tr("The current “%1” on the disk %2").arg(bundle, *disk)
                                 : QObject::tr("The current “%1”").arg(bundle);
    // A fate other than `movedToTrash` is told as deletion for good.
    QString details = fate == ReplacedBundle::movedToTrash
                          ? QObject::tr("%1 is moved to the Trash.").arg(current)
                          : QObject::tr("%1 and everything in it will be deleted: its disk has no Trash.").arg(current);
    // Added only for a link, whose name alone would not tell the user which bundle is at stake.
    if (linkTarget)
        details += QLatin1Char(' ') + QObject::tr("“%1” leads to “%2”.").arg(name, *linkTarget);
    // Cancel, index 1, is the default and also the last answer, so neither Return nor Escape
    // replaces anything. Only Replace, index 0, gives true.
    return ask(parent, QObject::tr("“%1” already exists. Do you want to replace it?").arg(name), details,
               {{QObject::tr("Replace"), QMessageBox::DestructiveRole},
                {QObject::tr("Cancel"), QMessageBox::RejectRole}},
               1) == 0;
}

bool QtDocumentDialogs::confirmRevert(QWidget *parent, const QString &documentName) {
    // The default is index 0 here, so Return reverts; Escape gives Cancel and so false.
    return ask(parent, QObject::tr("Revert “%1” to its saved version?").arg(documentName),
               QObject::tr("Your current changes will be lost."),
               {{QObject::tr("Revert"), QMessageBox::DestructiveRole},
                {QObject::tr("Cancel"), QMessageBox::RejectRole}},
               0) == 0;
}

bool QtDocumentDialogs::confirmRevertFromAnotherDisk(QWidget *parent, const QString &documentName,
                                                     AnotherDisk certainty) {
    // Picks the question and the explanation together, as in askAboutAnotherDisk(). With either
    // wording only Revert Anyway, index 0, gives true.
    const bool certain = certainty == AnotherDisk::certainly;
    // Reading another disk's bundle replaces the document and its undo history: Return gives Cancel.
    return ask(parent,
               certain ? QObject::tr("This is not the disk “%1” was opened from.").arg(documentName)
                       : QObject::tr("This may not be the disk “%1” was opened from.").arg(documentName),
               certain ? QObject::tr("Another disk is mounted where its disk was: the “%1” on it is not the saved "
                                     "version of this document, and nothing is read from it unasked. Cancel keeps "
                                     "the document as it is.")
                             .arg(documentName)
                       : QObject::tr("A disk was mounted again where its disk was, and only the name of the device it "
                                     "is in tells which disk it is, which another disk may have too. Revert Anyway "
                                     "reads the “%1” on it as the saved version; Cancel keeps the document as it is.")
                             .arg(documentName),
               {{QObject::tr("Revert Anyway"), QMessageBox::DestructiveRole},
                {QObject::tr("Cancel"), QMessageBox::RejectRole}},
               1) == 0;
}

void QtDocumentDialogs::showAlert(QWidget *parent, const QString &message, const QString &details) {
    // On the heap, because open() returns at once and the box must outlive this call.
    // WA_DeleteOnClose frees it when the user closes it, so no one has to keep the pointer.
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Vorla"), message, QMessageBox::Ok, parent);
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (parent) {
        box->open();
        return;
    }
    // Without a window (a bad path at start), the untitled window that follows would cover it: open it after.
    QMetaObject::invokeMethod(
        box, [box] { box->open(); }, Qt::QueuedConnection);
}

QObject *QtDocumentDialogs::showOpeningNotice(QWidget *parent, const QString &documentName,
                                              std::function<void()> giveUp) {
    // A range from 0 to 0 shows a busy bar, as nothing tells how far the read has come. The notice
    // outlives this call, owned by `parent` if there is one, and the caller gets it back to change
    // its text or to end it.
    auto *notice = new QProgressDialog(openingText(documentName, false), QObject::tr("Cancel"), 0, 0, parent);
    notice->setWindowTitle(QObject::tr("Vorla"));
    // Over the window it was opened from, which waits with it; every other window answers.
    notice->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    // QProgressDialog otherwise holds itself back for four seconds by default.
    notice->setMinimumDuration(0);
    // `canceled` is sent for the Cancel button and also when the dialog is closed, so a caller
    // that ends the notice with close() sets off `giveUp` too. The callback is moved into the
    // connection, which ends with the notice.
    QObject::connect(notice, &QProgressDialog::canceled, notice, std::move(giveUp));
    notice->show();
    return notice;
}

void QtDocumentDialogs::tellOpeningDisk(QObject *notice, const QString &documentName, bool silent) {
    // A null pointer or an object of another class fails the cast and nothing happens. A notice
    // already deleted is not caught this way: the caller must pass one that still exists.
    if (auto *dialog = qobject_cast<QProgressDialog *>(notice))
        dialog->setLabelText(openingText(documentName, silent));
}

} // namespace vorla
