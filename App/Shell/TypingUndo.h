#pragma once

#include <QObject>

class QLineEdit;

namespace vorla {

// Ctrl+Z and Ctrl+Shift+Z in a one-line text field. While the field holds typing of its own (its modified flag),
// they undo and redo that typing, as a text field does; once its text is settled (shown by the program or
// committed), they are the window's Undo and Redo, which the line edit would otherwise take for its own history.
class TypingUndo : public QObject {
    Q_OBJECT
public:
    // Watches the field for the rest of its life.
    static void install(QLineEdit *field);
    // The field's text as it stands becomes its settled text: no undo history behind it, nothing typed, the
    // selection kept. An owner calls it when it commits what was typed.
    static void settle(QLineEdit *field);
    // Whether undo and redo in the field are its own: it is editable and holds typing.
    static bool holdsTyping(const QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace vorla
