#pragma once

#include "App/Inspector/InspectorField.h"
#include "App/Shell/SingleShotTimer.h"

#include <QLineEdit>

#include <functional>
#include <memory>

namespace vorla {

// A one-line text field that commits on Return or when editing ends and shows the model's answer: 150 ms
// after a commit it falls back to the last text the model gave, unless the user typed again. Escape abandons
// the typing; Tab and Shift+Tab move between the inspector's fields.
class CommitField : public QLineEdit, public InspectorField {
    Q_OBJECT
public:
    CommitField(const QString &placeholder, Qt::Alignment alignment, QWidget *parent = nullptr);

    std::function<void(const QString &)> onCommit = [](const QString &) {};
    // After Return or Escape: the inspector gives the keys back to the canvas.
    std::function<void()> onEscape = [] {};

    // The model's text; shown unless the user is typing.
    void showText(const QString &text);
    const QString &shown() const { return m_shown; }
    // Text the user typed that is neither committed nor abandoned yet.
    bool isTyped() const { return isModified(); }
    // Drops the typing and shows the model's text again, without committing.
    void abandonTyping();

    bool canFocus() const override { return isEnabled(); }
    void focus() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commit();
    void showShown();

    QString m_shown;
    std::unique_ptr<SingleShotTimer> m_revert = SingleShotTimer::make();
};

} // namespace vorla
