#pragma once

#include "App/Shell/DocumentDialogs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace vorla::test {

// Answers the document questions from what the test put in; records every alert and question.
class FakeDocumentDialogs final : public DocumentDialogs {
public:
    struct Script {
        QList<std::optional<QString>> openChoices;
        // The paths the user chooses in turn, each put to the check: the first it takes is the answer. A none, or
        // running out, is Cancel.
        QList<std::optional<QString>> saveLocations;
        // Runs while the Save As dialog is up, before the user chooses.
        std::function<void()> whileChoosingSaveLocation;
        // Runs once the Save As dialog has closed on a choice.
        std::function<void()> onceSaveLocationChosen;
        QList<std::optional<QString>> folders;
        // The disk the dialog listed each path chosen from, Save As… and Move To… alike, in the order chosen; running
        // out, or a none, is a path typed.
        QList<std::optional<Volume>> listedDisks;
        QList<SaveChoice> saveChoices;
        QList<OutsideChangeChoice> outsideChangeChoices;
        // Unscripted, the question about a bundle that can no longer be found is cancelled.
        QList<MissingBundleChoice> missingBundleChoices;
        // Unscripted, the question about another disk where the bundle's was is cancelled.
        QList<MissingBundleChoice> anotherDiskChoices;
        QList<bool> revertAnswers;
        // Unscripted, a revert from another disk where the bundle's was is cancelled.
        QList<bool> revertFromAnotherDiskAnswers;
        // Unscripted, the question about a read-only disk is cancelled.
        QList<bool> readOnlyDiskAnswers;
        // Unscripted, the question about a save still under way is cancelled.
        QList<UnfinishedSaveChoice> unfinishedSaveChoices;
        // Runs while that question is up, as the user would wait: a save that ends meanwhile ends the question.
        std::function<void()> whileUnfinishedSaveAsked;
        // Unscripted, a replace is confirmed.
        QList<bool> replaceAnswers;
        QStringList alerts;    // "message | details"
        QStringList questions; // the names asked about
        QStringList outsideChangeQuestions;
        QStringList missingBundleQuestions;
        QStringList anotherDiskQuestions;
        QList<AnotherDisk> anotherDiskCertainties;
        QStringList revertQuestions;
        QStringList revertFromAnotherDiskQuestions;
        QList<AnotherDisk> revertFromAnotherDiskCertainties;
        QStringList readOnlyDiskQuestions;
        QStringList unfinishedSaveQuestions;
        QList<UnfinishedSave> unfinishedSaveFates;
        // The move each save given up waited for.
        QList<AwaitedMove> awaitedMoves;
        // "name | where a link leads | trash" (or "delete"), and " | " and the disk where the question names one
        QStringList replaceQuestions;
        QStringList proposedNames;
        QStringList openFolders; // where each Open started
        QStringList saveFolders; // where each Save As started
        // Each notice of an open under way: the name, Cancel, the notice while it is shown, and whether it says the
        // disk is not answering (as last told).
        struct OpeningNotice {
            QString name;
            std::function<void()> giveUp;
            QPointer<QObject> notice;
            bool silent = false;
        };
        QList<OpeningNotice> openingNotices;
    };

    explicit FakeDocumentDialogs(Script &script) : m_script(script) {}

    std::optional<QString> chooseBundleToOpen(QWidget *, const QString &folder) override {
        m_script.openFolders.append(folder);
        return take(m_script.openChoices);
    }
    std::optional<QString> chooseSaveLocation(QWidget *, const QString &folder, const QString &proposedName,
                                              const PathCheck &check) override {
        m_script.saveFolders.append(folder);
        m_script.proposedNames.append(proposedName);
        if (m_script.whileChoosingSaveLocation)
            std::exchange(m_script.whileChoosingSaveLocation, nullptr)();
        std::optional<QString> chosen = choose(m_script.saveLocations, m_script.listedDisks, check);
        if (chosen && m_script.onceSaveLocationChosen)
            std::exchange(m_script.onceSaveLocationChosen, nullptr)();
        return chosen;
    }
    std::optional<QString> chooseFolder(QWidget *, const QString &, const PathCheck &check) override {
        return choose(m_script.folders, m_script.listedDisks, check);
    }
    SaveChoice askToSaveChanges(QWidget *, const QString &documentName) override {
        m_script.questions.append(documentName);
        return m_script.saveChoices.isEmpty() ? SaveChoice::cancel : m_script.saveChoices.takeFirst();
    }
    OutsideChangeChoice askAboutOutsideChange(QWidget *, const QString &documentName) override {
        m_script.outsideChangeQuestions.append(documentName);
        return m_script.outsideChangeChoices.isEmpty() ? OutsideChangeChoice::cancel
                                                       : m_script.outsideChangeChoices.takeFirst();
    }
    MissingBundleChoice askAboutMissingBundle(QWidget *, const QString &documentName) override {
        m_script.missingBundleQuestions.append(documentName);
        return m_script.missingBundleChoices.isEmpty() ? MissingBundleChoice::cancel
                                                       : m_script.missingBundleChoices.takeFirst();
    }
    MissingBundleChoice askAboutAnotherDisk(QWidget *, const QString &documentName, AnotherDisk certainty) override {
        m_script.anotherDiskQuestions.append(documentName);
        m_script.anotherDiskCertainties.append(certainty);
        return m_script.anotherDiskChoices.isEmpty() ? MissingBundleChoice::cancel
                                                     : m_script.anotherDiskChoices.takeFirst();
    }
    bool askAboutReadOnlyDisk(QWidget *, const QString &documentName) override {
        m_script.readOnlyDiskQuestions.append(documentName);
        return !m_script.readOnlyDiskAnswers.isEmpty() && m_script.readOnlyDiskAnswers.takeFirst();
    }
    UnfinishedSaveChoice askAboutUnfinishedSave(QWidget *, const QString &documentName, QObject *saving,
                                                UnfinishedSave fate, const AwaitedMove &awaited) override {
        m_script.unfinishedSaveQuestions.append(documentName);
        m_script.unfinishedSaveFates.append(fate);
        if (fate == UnfinishedSave::givenUp)
            m_script.awaitedMoves.append(awaited);
        const QPointer<QObject> watched(saving);
        if (m_script.whileUnfinishedSaveAsked)
            m_script.whileUnfinishedSaveAsked();
        if (!watched)
            return UnfinishedSaveChoice::ended;
        return m_script.unfinishedSaveChoices.isEmpty() ? UnfinishedSaveChoice::cancel
                                                        : m_script.unfinishedSaveChoices.takeFirst();
    }
    bool confirmReplace(QWidget *, const QString &name, const std::optional<QString> &linkTarget, ReplacedBundle fate,
                        const std::optional<QString> &disk) override {
        m_script.replaceQuestions.append(
            name + QStringLiteral(" | ") + linkTarget.value_or(QString()) +
            (fate == ReplacedBundle::movedToTrash ? QStringLiteral(" | trash") : QStringLiteral(" | delete")) +
            (disk ? QStringLiteral(" | ") + *disk : QString()));
        return m_script.replaceAnswers.isEmpty() || m_script.replaceAnswers.takeFirst();
    }
    bool confirmRevert(QWidget *, const QString &documentName) override {
        m_script.revertQuestions.append(documentName);
        return !m_script.revertAnswers.isEmpty() && m_script.revertAnswers.takeFirst();
    }
    bool confirmRevertFromAnotherDisk(QWidget *, const QString &documentName, AnotherDisk certainty) override {
        m_script.revertFromAnotherDiskQuestions.append(documentName);
        m_script.revertFromAnotherDiskCertainties.append(certainty);
        return !m_script.revertFromAnotherDiskAnswers.isEmpty() && m_script.revertFromAnotherDiskAnswers.takeFirst();
    }
    void showAlert(QWidget *, const QString &message, const QString &details) override {
        m_script.alerts.append(message + QStringLiteral(" | ") + details);
    }
    QObject *showOpeningNotice(QWidget *, const QString &documentName, std::function<void()> giveUp) override {
        auto *notice = new QObject;
        m_script.openingNotices.append({documentName, std::move(giveUp), notice});
        return notice;
    }
    void tellOpeningDisk(QObject *notice, const QString &, bool silent) override {
        for (Script::OpeningNotice &shown : m_script.openingNotices)
            if (shown.notice == notice)
                shown.silent = silent;
    }

private:
    static std::optional<QString> take(QList<std::optional<QString>> &answers) {
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    // As in the dialog: what the check refuses leaves the user choosing again.
    static std::optional<QString> choose(QList<std::optional<QString>> &answers,
                                         QList<std::optional<Volume>> &listedDisks, const PathCheck &check) {
        while (std::optional<QString> path = take(answers)) {
            const std::optional<Volume> listedOn = listedDisks.isEmpty() ? std::nullopt : listedDisks.takeFirst();
            if (check(nullptr, *path, listedOn))
                return path;
        }
        return std::nullopt;
    }

    Script &m_script;
};

} // namespace vorla::test
