#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vorla {

// Asks the user for one picture to add as a reference image, behind an interface so that tests answer it.
class ReferenceChooser {
public:
    virtual ~ReferenceChooser() = default;

    // `chosen` gets the chosen file's path; it is not called when the user cancels.
    virtual void choose(std::function<void(const QString &path)> chosen) = 0;

    // The editor's file dialog as a sheet over the window, below a line that says what a reference is, opening in the
    // folder that `startFolder` gives at the time.
    static std::unique_ptr<ReferenceChooser> panel(QWidget *window, std::function<QString()> startFolder);
};

} // namespace vorla
