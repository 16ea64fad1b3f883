#pragma once

#include <QDialog>
#include <QTimer>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorla {

class FolderModel;

// New Folder's question, asked as the desktop's choosers ask it: a small pop-up over the file dialog, under the button
// that opened it, with a name proposed and selected, a line saying why the name typed can't be made (Create off
// meanwhile), Create and Cancel. While it is open it takes every click and key of the application: a click outside
// closes it and reaches nothing else, as Escape and Cancel do. Whoever hears createAsked makes the folder, and tells
// it how that went (making(), say(), accept()).
class NewFolderPopup : public QDialog {
    Q_OBJECT
public:
    // For a folder in the one `files` lists: its entries, as listed, tell the names already there.
    NewFolderPopup(QWidget *parent, const FolderModel *files);

    // Shown under the button, kept on its screen.
    void showBelow(QWidget *anchor);
    // The folder is being made under the name typed: the name is kept and Create is off until making() ends it. Not
    // made within `answerWaitMs`, `notAnswering` is said.
    void making(const QString &notAnswering, int answerWaitMs);
    // The making has ended without a folder, for the system's `error`, said in words under the name, which the user
    // may change.
    void failed(int error);
    bool isMaking() const { return m_making; }

signals:
    // Create or Return, on a name that can be made.
    void createAsked(const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString name() const;
    // Why the folder can't be made under the name, by the entries listed; none where it can.
    std::optional<QString> refusal(const QString &name) const;
    // The name typed checked again: the line under it and Create follow it.
    void check();
    void showReason(const QString &reason);

    const FolderModel *m_files;
    QLineEdit *m_field;
    QLabel *m_reason;
    QPushButton *m_create;
    // Said once the folder has not been made for a moment.
    QTimer m_silence;
    QString m_notAnswering;
    bool m_making = false;
};

} // namespace vorla
