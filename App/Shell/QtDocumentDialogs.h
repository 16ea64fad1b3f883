/*
 * Implements the questions of DocumentDialogs with Qt dialogs and adds no fields of its own. The
 * choosers and questions return only once they are answered or ended, running an event loop
 * meanwhile, so other events of the application are handled during the call. showAlert() and
 * showOpeningNotice() return at once, and the object the latter gives is meant for
 * tellOpeningDisk().
 */
#pragma once

#include "App/Shell/DocumentDialogs.h"

namespace vorla {

// The document questions as Qt's own dialogs: window-modal over the document's window, application-modal
// before any window exists.
class QtDocumentDialogs final : public DocumentDialogs {
public:
    std::optional<QString> chooseBundleToOpen(QWidget *parent, const QString &folder) override;
    // None when the user cancels, as for the other two choosers.
    std::optional<QString> chooseSaveLocation(QWidget *parent, const QString &folder, const QString &proposedName,
                                              const PathCheck &check) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &folder, const PathCheck &check) override;
    SaveChoice askToSaveChanges(QWidget *parent, const QString &documentName) override;
    OutsideChangeChoice askAboutOutsideChange(QWidget *parent, const QString &documentName) override;
    MissingBundleChoice askAboutMissingBundle(QWidget *parent, const QString &documentName) override;
    MissingBundleChoice askAboutAnotherDisk(QWidget *parent, const QString &documentName,
                                            AnotherDisk certainty) override;
    bool askAboutReadOnlyDisk(QWidget *parent, const QString &documentName) override;
    // Gives `ended` when `saving` is destroyed before an answer.
    UnfinishedSaveChoice askAboutUnfinishedSave(QWidget *parent, const QString &documentName, QObject *saving,
                                                UnfinishedSave fate, const AwaitedMove &awaited) override;
    // `linkTarget` is set when `name` is a link, `disk` when the message should name the disk.
    bool confirmReplace(QWidget *parent, const QString &name, const std::optional<QString> &linkTarget,
                        ReplacedBundle fate, const std::optional<QString> &disk) override;
    bool confirmRevert(QWidget *parent, const QString &documentName) override;
    bool confirmRevertFromAnotherDisk(QWidget *parent, const QString &documentName, AnotherDisk certainty) override;
    void showAlert(QWidget *parent, const QString &message, const QString &details) override;
    // `giveUp` runs on Cancel and on closing.
    QObject *showOpeningNotice(QWidget *parent, const QString &documentName, std::function<void()> giveUp) override;
    void tellOpeningDisk(QObject *notice, const QString &documentName, bool silent) override;
};

} // namespace vorla
