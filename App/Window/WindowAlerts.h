#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vorla {

// The alerts a document window shows as sheets, behind an interface so that tests answer them.
class WindowAlerts {
public:
    struct Question {
        QString message;
        QString informativeText;
        // The first button: destructive and the default.
        QString action;
    };

    virtual ~WindowAlerts() = default;

    // Tells of a failure; does not wait for the user.
    virtual void showError(const QString &message, const QString &details) = 0;
    // Asks; `answer` gets true for the first button, false for "Cancel".
    virtual void ask(const Question &question, std::function<void(bool)> answer) = 0;

    // Window-modal message boxes over the window.
    static std::unique_ptr<WindowAlerts> sheets(QWidget *window);
};

} // namespace vorla
