#pragma once

#include "App/Shell/FileDialog/DocumentChoice.h"
#include "Platform/DiskProbe.h"
#include "Platform/Volume.h"

#include <QDialog>
#include <QDir>
#include <QModelIndexList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractItemView;
class QComboBox;
class QCompleter;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vorla {

class FolderModel;
class NewFolderPopup;
class Settings;

// The file dialog for Open, Save As, Move To, the export folder and the pictures the editor reads, with its places in
// a list of its own. A ".icon" folder shows as a document; choosing it (a double click, Return, a typed path, or an
// "icon.json" in it) opens or saves over it and never steps into it. Nothing it lists is deleted, renamed or moved
// from it; a folder the user may not see into is said to be one, never shown empty. New Folder, hidden entries
// (Ctrl+H), completion of a path typed, Back, Forward and up are its own.
//
// A disk may stop answering (a share whose server went away, a dying stick): every question about it then waits in
// the kernel for ever. The dialog lists folders off the GUI thread, showing a disk mounted in one without asking it
// (FolderListing), and asks a disk only where the user goes, from another thread, waiting a moment: a disk that does
// not answer by then is said to be not answering, and the dialog stays where it was, usable. Nothing on the GUI thread
// looks at the working folder, and closing never waits for a listing.
class DocumentFileDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save, moveTo, exportTo, picture };
    enum class ViewMode { list, detail };

    // Starts in `folder`, or the nearest folder above it that can be listed, else home.
    DocumentFileDialog(QWidget *parent, Purpose purpose, const QString &folder);
    ~DocumentFileDialog() override;

    // Saving: the name the field proposes, its extension left unselected.
    void proposeName(const QString &name);
    // A line above the folders, saying what the choice is for.
    void setMessage(const QString &message);
    // The text of the button that chooses.
    void setAcceptLabel(const QString &label);
    // Shows a window-modal dialog over `parent`, starting in `folder`, choosing a picture whose name matches one of
    // `patterns` ("*.png"); `chosen` gets its path, and is not called when the user cancels. Gives the dialog, to be
    // told more.
    static DocumentFileDialog *choosePicture(QWidget *parent, const QString &folder, const QStringList &patterns,
                                             std::function<void(const QString &path)> chosen);
    // The bundle or folder chosen, once accepted.
    QString chosenPath() const { return m_chosen; }
    // Runs on a bundle or folder chosen before the dialog closes, with the dialog to ask and tell over, and the disk
    // the folder it lies in (choosing a folder: the folder itself) was listed from, as the user saw it: picked among
    // the folder shown, or typed in a folder the field's completion listed (a disk mounted on a folder listed: the one
    // the mount table listed there); none where the dialog never listed it, or that disk was not told. False keeps the
    // dialog open where the user was, with the name they typed, to choose again.
    using Check = std::function<bool(QWidget *dialog, const QString &path, const std::optional<Volume> &listedOn)>;
    void setCheck(Check check) { m_check = std::move(check); }

    // The folder shown.
    QDir directory() const { return QDir(m_shown); }
    // Goes to the folder (or bundle) at the path as a place does, its disk asked first.
    void setDirectory(const QString &path);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);

    // The settings each dialog starts its view from and keeps it in, list or detail and hidden entries shown, as the
    // desktop's choosers remember theirs; with none, each dialog starts with a list of what is not hidden.
    static void rememberViewIn(Settings *settings);

    // How long a disk is waited for before the dialog says that it is not answering; tests shorten it.
    static int answerWaitMs;

public slots:
    // The entry selected, else the path typed, else (choosing a folder) the folder shown; a completion highlighted in
    // the list below the field is gone into instead.
    void accept() override;
    void done(int result) override;

protected:
    // Return on an entry chooses or goes into it, Backspace goes up, and "/" or "~" starts a path in the field; Return
    // on a completion takes it, Tab completes in place; keys typed make the dialog the active window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeTools(QHBoxLayout *tools);
    void makeViews();
    void take(const DocumentChoice &choice);
    // The disk the dialog listed the choice at `path` from (Check).
    std::optional<Volume> listedDisk(const QString &path) const;
    // The same of the entries `model` listed; none where the path is not among them.
    std::optional<Volume> listedDiskIn(const FolderModel &model, const QString &path) const;
    // Asks the disk of `path` from another thread, makes the choice `choose` gives there once it has answered (a
    // choice looks at the path and the folders on its way), and gives it to `then`, unless, by then, the user has asked
    // for another place, changed the name typed or the entry selected, or closed the dialog. A disk that does not
    // answer in a moment is said to be not answering, and the dialog stays where it was.
    void whenAnswering(const QString &path, std::function<DocumentChoice()> choose,
                       std::function<void(const DocumentChoice &)> then);
    // Goes into (or chooses, as DocumentChoice says) what is at the path, its disk asked first.
    void goInto(const QString &path);
    void goUp();
    // Ctrl+L: the field, ready for a path typed over what it holds.
    void typePath();
    // Lists the folder, its disk having answered.
    void showFolder(const QString &folder);
    void listed(const QString &folder);
    // A note in a place of its own that is always there: one that comes or goes moves nothing the user may click.
    void showNote(const QString &note);
    // The note that the disk of the path is not answering, and its going once the disk answers.
    void sayNotAnswering(const QString &path, const DiskProbe::Pending &pending);
    void showPlaces();
    void shown(const QString &folder);
    // The place of the folder shown, if it is one, is the place selected.
    void selectPlaceShown();
    // Back (from the folders before to those after) or Forward.
    void step(QStringList &from, QStringList &to);
    // New Folder: its name asked in a pop-up over the dialog, which is left as it was until the folder is made.
    void askNewFolder();
    // Makes the folder under the name in the folder shown, away from the window's thread, and goes into it once it is
    // made; the pop-up says why it could not be made, or that its disk is not answering, and stays.
    void makeFolder(NewFolderPopup *popup, const QString &name);
    void showContextMenu(QAbstractItemView *view, const QPoint &at);
    void toggleHidden();
    // By the letters typed and the entries listed: the entry typed is the one selected, the selection names the file
    // picked, and the accept button is enabled and named for what it does.
    void selectTyped();
    void nameSelected();
    void updateAcceptButton();
    // The folder the field names a path in, whose entries complete it.
    QString typedFolder() const;
    void complete();
    // Tab: the one completion, or the beginning all completions share, put in the field; false where there is none.
    bool completeInPlace();
    QPushButton *acceptButton() const;
    // The selected rows of the folder shown.
    QModelIndexList selectedRows() const;
    QString selectedPath() const;
    // The path the name field names: a name or a path from the folder shown, or from home ("~/").
    QString typedPath() const;
    // Saving, a bundle picked is named in the field and the button saves over it.
    void nameBundlePicked(const QModelIndex &current);

    DocumentChoice::Purpose m_purpose;
    bool m_saving;
    FolderModel *m_files;
    // The entries of the folder a path is typed in, for completing it.
    FolderModel *m_completions;
    QCompleter *m_completer;
    QLineEdit *m_name;
    QLabel *m_messageLine;
    QLabel *m_noteLine;
    QLabel *m_fileTypes;
    QListWidget *m_places;
    QComboBox *m_lookIn;
    QToolButton *m_back;
    QToolButton *m_forward;
    QToolButton *m_up;
    QStackedWidget *m_stack;
    QAbstractItemView *m_list;
    QAbstractItemView *m_details;
    QDialogButtonBox *m_buttons;
    ViewMode m_viewMode = ViewMode::list;
    QString m_note;
    // The note last given of copies kept in the folder shown, which goes with the folder.
    QString m_keptNote;
    // Each place asked for: an answer that comes after another was asked for is not followed.
    quint64 m_request = 0;
    QString m_shown;
    // The entry selected once the folder it is in is listed: the folder gone up from.
    QString m_selectOnListing;
    QStringList m_backHistory;
    QStringList m_forwardHistory;
    bool m_steppingHistory = false;
    bool m_selectingTyped = false;
    QString m_proposedName;
    QString m_pickedName;
    QString m_chosen;
    Check m_check;
    // New Folder's question while it is asked.
    QPointer<NewFolderPopup> m_newFolder;
};

} // namespace vorla
