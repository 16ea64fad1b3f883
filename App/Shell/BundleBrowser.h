#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorla {

// The file dialog of documents: one folder at a time, its entries named as the disk names them. Qt's file dialog
// leaves out every entry whose name is not UTF-8, so a bundle or folder so named could be neither seen nor chosen.
// A bundle is a document here: choosing one opens it (or, saving, replaces it after asking), never steps into it.
class BundleBrowser : public QDialog {
    Q_OBJECT
public:
    enum class Purpose {
        open,         // a bundle to open
        save,         // where to save: the name field names the bundle
        chooseFolder, // a folder to move a bundle into
    };

    BundleBrowser(QWidget *parent, Purpose purpose, const QString &folder, const QString &proposedName = {});

    // The bundle or folder chosen, once accepted.
    QString chosenPath() const { return m_chosen; }
    // The folder shown.
    QString folder() const { return m_folder; }
    // Shows the folder's entries; false, with the reason shown and the folder shown before kept, when it cannot be
    // read.
    bool showFolder(const QString &folder);

public slots:
    // A location typed in the field goes first; then, opening, the selected bundle; saving, the name given; choosing
    // a folder, the selected one, else the one shown.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A folder is shown; a bundle (or an "icon.json" in one) is opened or saved over.
    void openPath(const QString &path);
    // What a double click or Return does to an entry.
    void activate(const QTreeWidgetItem *item);
    void save(const QString &name);
    void choose(const QString &path);
    void goUp();
    QString pathOf(const QTreeWidgetItem *item) const;
    // A path typed, as the disk path it means: absolute, or within the folder shown.
    QString resolved(const QString &typed) const;
    bool locationEdited() const;
    void showProblem(const QString &text);

    Purpose m_purpose;
    QToolButton *m_up;
    QLineEdit *m_location;
    QTreeWidget *m_entries;
    QLineEdit *m_name = nullptr;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
    QString m_folder;
    QString m_chosen;
};

} // namespace vorla
