#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorla {

// The Open dialog: the folders and ".icon" bundles of one folder at a time, named as the disk names them. Qt's
// file dialog leaves out every entry whose name is not UTF-8, so a bundle so named could be neither seen nor chosen.
// A bundle is a document here: choosing one opens it, never steps into it.
class BundleBrowser : public QDialog {
    Q_OBJECT
public:
    BundleBrowser(QWidget *parent, const QString &folder);

    // The bundle chosen, once accepted.
    QString chosenPath() const { return m_chosen; }
    // The folder shown.
    QString folder() const { return m_folder; }
    // Shows the folder's entries; false, with the reason shown and the folder shown before kept, when it cannot be
    // read.
    bool showFolder(const QString &folder);

public slots:
    // Opens what the location field names when it was edited, else the selected entry.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A bundle (or an "icon.json" in one) is chosen; a folder is shown.
    void openPath(const QString &path);
    void openItem(const QTreeWidgetItem *item);
    void goUp();
    // The location field's text as a path: the folder shown, unless the user typed another.
    QString typedPath() const;
    void showProblem(const QString &text);

    QToolButton *m_up;
    QLineEdit *m_location;
    QTreeWidget *m_entries;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
    QString m_folder;
    QString m_chosen;
};

} // namespace vorla
