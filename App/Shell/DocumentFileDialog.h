#pragma once

#include "App/Shell/DocumentChoice.h"

#include <QFileDialog>
#include <QList>
#include <QModelIndexList>
#include <QSet>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorla {

// Qt's own file dialog (never the platform's: a bundle must behave as a document) for Open, Save As, Move To, the
// export folder and the pictures the editor reads, its places in a list of its own. A ".icon" folder shows as a
// document; choosing it (a double click, Return, a typed path, or an "icon.json" in it) opens or saves over it and
// never steps into it. Nothing it lists is deleted, renamed or moved from it; a folder the user may not see into is
// said to be one, never shown empty. New Folder, hidden entries (Ctrl+H), completion and a listing away from the GUI
// thread are Qt's.
//
// A disk may stop answering (a share whose server went away, a dying stick): every question about it then waits in
// the kernel for ever. The dialog asks a disk only where the user goes (a place, a path typed, Back, a folder opened),
// and then from another thread, waiting a moment: a disk that does not answer by then is said to be not answering,
// and the dialog stays where it was, usable. Qt's own checks that would ask the folder shown again as a path is typed
// are the dialog's, by the letters typed.
class DocumentFileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save, moveTo, exportTo, picture };

    // Starts in `folder`, or the nearest folder Qt can list.
    DocumentFileDialog(QWidget *parent, Purpose purpose, const QString &folder);
    ~DocumentFileDialog() override;

    // Saving: the name the field proposes, its extension left unselected.
    void proposeName(const QString &name);
    // A line above the folders, saying what the choice is for.
    void setMessage(const QString &message);
    // Shows a window-modal dialog over `parent`, starting in `folder`, choosing a picture whose name matches one of
    // `patterns` ("*.png"); `chosen` gets its path, and is not called when the user cancels. Gives the dialog, to be
    // told more.
    static DocumentFileDialog *choosePicture(QWidget *parent, const QString &folder, const QStringList &patterns,
                                             std::function<void(const QString &path)> chosen);
    // The bundle or folder chosen, once accepted.
    QString chosenPath() const { return m_chosen; }
    // Runs on a bundle or folder chosen before the dialog closes, with the dialog to ask and tell over; false keeps
    // the dialog open where the user was, with the name they typed, to choose again.
    using Check = std::function<bool(QWidget *dialog, const QString &path)>;
    void setCheck(Check check) { m_check = std::move(check); }

    // How long a disk is waited for before the dialog says that it is not answering; tests shorten it.
    static int answerWaitMs;

public slots:
    // The entry selected, else the path typed, else (choosing a folder) the folder shown; a completion highlighted in
    // the list below the field is gone into instead.
    void accept() override;
    void done(int result) override;

protected:
    // Return or a double click on a bundle chooses it before Qt's view could step into it, and on a folder goes into
    // it once its disk answers; Return on a completion takes it; keys typed make the dialog the active window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const DocumentChoice &choice);
    // Asks the disk of `path` from another thread and runs `then` once it has answered, unless the user went on to
    // ask for another place first or closed the dialog. A disk that does not answer in a moment is said to be not
    // answering, and the dialog stays where it was.
    void whenAnswering(const QString &path, std::function<void()> then);
    // Goes into the folder at the path, its disk asked first.
    void goInto(const QString &path);
    void goUp();
    // Shows the folder, its disk having answered.
    void showFolder(const QString &folder);
    void showNote(const QString &note);
    void showPlaces();
    void shown(const QString &path);
    // The place of the folder shown, if it is one, is the place selected.
    void selectPlaceShown();
    // Back (from the folders before to those after) or Forward.
    void step(QStringList &from, QStringList &to);
    // Qt's checks, by the letters typed and the entries listed: the entry typed is the one selected, the selection
    // names the file picked, and the accept button is enabled and named for what it does.
    void selectTyped();
    void nameSelected();
    void updateAcceptButton();
    QPushButton *acceptButton() const;
    // The selected rows of the folder shown.
    QModelIndexList selectedRows() const;
    // The path the name field names: a name or a path from the folder shown, or from home ("~/").
    QString typedPath() const;
    // Saving, a bundle picked is named in the field and the button saves over it.
    void nameBundlePicked(const QString &path);

    DocumentChoice::Purpose m_purpose;
    QLineEdit *m_name;
    QFileSystemModel *m_files;
    QList<QAbstractItemView *> m_views;
    QListWidget *m_places = nullptr;
    QLabel *m_messageLine = nullptr;
    QString m_message;
    QString m_note;
    // Each place asked for: an answer that comes after another was asked for is not followed.
    quint64 m_request = 0;
    QString m_shown;
    QStringList m_back;
    QStringList m_forward;
    bool m_steppingHistory = false;
    bool m_selectingTyped = false;
    // Every folder Qt's listing thread may have been asked to list: those shown, and those a name was typed in.
    QSet<QString> m_listed;
    QString m_proposedName;
    QString m_pickedName;
    QString m_chosen;
    Check m_check;
};

} // namespace vorla
