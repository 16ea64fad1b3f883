#pragma once

#include "App/Shell/SingleShotTimer.h"
#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorla {

// The steps of one continuous gesture (a scrub, arrow-key steps, a colour being picked) that show at once in a
// preview but become one undo entry when the gesture ends, when no step has come for a while, or before any
// other change. One per document window, GUI thread only. Steps reach it through DocumentEditing::performLive.
//
// Invariant: applying the pending steps in order to the bound document gives the preview, because a step is
// dropped only when the one after it sets the same thing with a complete value; steps taken out are committed
// before anything else runs.
class LiveEditSession : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds idleCommitDelay{600};

    struct PendingEdit {
        std::vector<EditorCommand> steps;
        QString name;
    };

    explicit LiveEditSession(QObject *parent = nullptr);
    // Tests pass a timer they fire themselves.
    explicit LiveEditSession(std::unique_ptr<SingleShotTimer> idleTimer, QObject *parent = nullptr);
    ~LiveEditSession() override;

    // The document with every pending step applied; none while no live edit is pending. Views show it in
    // place of the document while it is set.
    const std::optional<EditorDocument> &preview() const { return m_preview; }
    const std::vector<EditorCommand> &steps() const { return m_steps; }
    // The undo name of the pending live edit; kept after end() until the next first step.
    const QString &name() const { return m_name; }
    bool isLive() const { return !m_steps.empty(); }

    // Applies one step to the preview (to a copy of `base`, the bound document, when no live edit is pending)
    // and records it; gives false, changing nothing and leaving the idle wait as it was, when it fails. The idle
    // wait restarts; when it runs out, `finish` commits.
    bool step(const EditorDocument &base, const EditorCommand &step, const QString &name,
              std::function<void()> finish);
    // Takes the pending steps with their name, or none, and stops the idle wait; the preview stays for the caller
    // to commit them under it, so that views go from the preview straight to the equal committed document.
    std::optional<PendingEdit> takePending();
    // Takes the pending steps as takePending() does, and clears the preview.
    std::optional<PendingEdit> end();

    // While held, no idle commit happens: the steps wait for the gesture's end or another change, so the picks
    // made while a colour popover is open are one undo step however slowly they come. Releasing restarts the idle
    // wait for steps still pending.
    void holdIdleCommit(bool held);

    // Whether `later` makes `earlier` redundant: both set the same thing with a value complete by itself.
    // Hiding and showing never replace; batches replace position by position when their lengths agree.
    static bool replaces(const EditorCommand &later, const EditorCommand &earlier);

signals:
    // The preview started, changed or ended; not sent when a step leaves it as it was.
    void previewChanged();

private:
    void startIdleWait();

    std::optional<EditorDocument> m_preview;
    std::vector<EditorCommand> m_steps;
    QString m_name;
    std::unique_ptr<SingleShotTimer> m_idleTimer;
    // The commit of the pending steps, kept to restart the idle wait when a hold ends.
    std::function<void()> m_finish;
    bool m_idleCommitHeld = false;
};

} // namespace vorla
