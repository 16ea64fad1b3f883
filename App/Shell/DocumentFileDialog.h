#pragma once

#include "App/Shell/DocumentChoice.h"

#include <QFileDialog>
#include <QList>

#include <functional>

class QAbstractItemView;
class QFileSystemModel;
class QLineEdit;

namespace vorla {

// Qt's own file dialog (never the platform's: a bundle must behave as a document) for Open, Save As, Move To and
// the export folder, its places in the sidebar. A ".icon" folder shows as a document; choosing it (a double click,
// Return, a typed path, or an "icon.json" in it) opens or saves over it and never steps into it. Nothing it lists is
// deleted, renamed or moved from it; a folder the user may not see into is said to be one, never shown empty. Back
// and forward, New Folder, hidden entries (Ctrl+H), completion and a listing away from the GUI thread are Qt's.
class DocumentFileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save, moveTo, exportTo };

    // Starts in `folder`, or the nearest folder Qt can list.
    DocumentFileDialog(QWidget *parent, Purpose purpose, const QString &folder);

    // Saving: the name the field proposes, its extension left unselected.
    void proposeName(const QString &name);
    // A line above the folders, saying what the choice is for.
    void setMessage(const QString &message);
    // The bundle or folder chosen, once accepted.
    QString chosenPath() const { return m_chosen; }
    // Runs on a bundle or folder chosen before the dialog closes, with the dialog to ask and tell over; false keeps
    // the dialog open where the user was, with the name they typed, to choose again.
    using Check = std::function<bool(QWidget *dialog, const QString &path)>;
    void setCheck(Check check) { m_check = std::move(check); }

public slots:
    // The path typed, else the entry selected, else (choosing a folder) the folder shown.
    void accept() override;

protected:
    // Return or a double click on a bundle chooses it before Qt's view could step into it; Return on a completion
    // takes it; keys typed make the dialog the active window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const DocumentChoice &choice);
    // The path the name field names: a name or a path from the folder shown, or from home ("~/").
    QString typedPath() const;
    // As a path is typed, the entry it names is the only one selected.
    void selectOnlyTyped();
    // Saving, a bundle picked is named in the field and the button saves over it.
    void nameBundlePicked(const QString &path);
    void relabelSave();

    DocumentChoice::Purpose m_purpose;
    QLineEdit *m_name;
    QFileSystemModel *m_files;
    QList<QAbstractItemView *> m_views;
    QString m_proposedName;
    QString m_pickedName;
    QString m_chosen;
    Check m_check;
};

} // namespace vorla
