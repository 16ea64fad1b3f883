#pragma once

#include "Platform/Volume.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vorla {

// The two questions of an export, asked as sheets over the window, behind an interface so that tests answer
// them: the destination folder, and what to do with planned files already in it.
class ExportDialogs {
public:
    enum class Answer { replace, keepBoth, cancel };

    virtual ~ExportDialogs() = default;

    // A folder panel that may create folders, its button reading "Export", `message` above it, starting in
    // `start` when given. `chosen` gets the folder and the disk it was chosen on (as the panel listed it, else as its
    // disk told as it was chosen), or none when the panel was cancelled. A folder no longer on the disk the panel
    // listed it from is refused in words naming the disks, and the user chooses again.
    using Chosen = std::function<void(const std::optional<QString> &folder, const std::optional<Volume> &chosenOn)>;
    virtual void chooseFolder(const QString &message, const std::optional<QString> &start, Chosen chosen) = 0;
    // "Replace" (the default), "Keep Both" or "Cancel" about `existing`, the planned names already in `folder`.
    virtual void askReplacing(const QStringList &existing, const QString &folder,
                              std::function<void(Answer)> answer) = 0;

    // Window-modal dialogs over the window.
    static std::unique_ptr<ExportDialogs> sheets(QWidget *window);
};

} // namespace vorla
