#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QToolButton;

namespace vorla {

// The field that edits the document's name in place: it takes the focus with its text selected, grows with the
// name, and finishes once: Return, Tab or leaving it applies the text, Escape cancels. Ctrl+Z undoes its typing
// while it has any, else it is the window's Undo.
class RenameField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 40;
    static constexpr int maximumWidth = 320;

    explicit RenameField(QWidget *parent = nullptr);

    // Starts an editing of the name.
    void begin(const QString &name);
    QSize sizeHint() const override;

signals:
    // The name to apply, or none when cancelled; once per editing.
    void finished(const std::optional<QString> &name);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void finish(const std::optional<QString> &name);

    bool m_isFinished = true;
};

// The document's name in the toolbar: a menu button with the file commands, or the rename field while renaming.
class DocumentTitle : public QWidget {
    Q_OBJECT
public:
    // The button is never wider: a longer name is elided in the middle. As wide as the rename field grows.
    static constexpr int widest = RenameField::maximumWidth;

    explicit DocumentTitle(QWidget *parent = nullptr);

    // The shown name and the file (none for a document never saved).
    void setDocument(const QString &name, const std::optional<QString> &path);
    void setRenaming(bool renaming);
    bool isRenaming() const;

    QToolButton *button() const { return m_button; }
    RenameField *field() const { return m_field; }
    // A menu item by its text, for tests; none when absent.
    QAction *item(const QString &text) const;

    std::function<void()> beginRename = [] {};
    // The finished name, or none when cancelled; renaming ends before it is called.
    std::function<void(const std::optional<QString> &)> finishRename = [](const std::optional<QString> &) {};
    // Renaming ended by a key while the field had the keyboard; the keyboard goes back where it belongs.
    std::function<void()> returnFocus = [] {};
    std::function<void()> save = [] {};
    std::function<void()> duplicate = [] {};
    std::function<void()> moveTo = [] {};
    std::function<void()> trash = [] {};

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();

    QString m_name;
    std::optional<QString> m_path;
    QToolButton *m_button;
    RenameField *m_field;
    QMenu *m_menu;
};

} // namespace vorla
