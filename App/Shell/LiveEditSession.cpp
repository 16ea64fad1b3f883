/*
 * Gathers the steps of a gesture, applying each to a preview at once and merging it with the step
 * before where it can. Each step also stores the commit to run and, unless held, restarts the idle
 * timer that runs it. Committing goes through takePending(), which leaves the preview standing, or
 * end(), which drops it too. After takePending() the caller still has to call end(): a step taken
 * while the old preview stands would build on it and not on `base`.
 */
#include "App/Shell/LiveEditSession.h"

#include "Editor/EditorError.h"

namespace vorla {

namespace {

// Gives the earlier command's case when both are of this kind, else null.
template <typename Case> const Case *both(const EditorCommand &later, const EditorCommand &earlier) {
    const Case *first = earlier.as<Case>();
    return first && later.as<Case>() ? first : nullptr;
}

// Whether a step set only what was there already: its inverse then sets the very same values. Comparing the
// commands reads only the values they carry; comparing the documents would read every asset byte.
bool leftUnchanged(const EditorCommand &step, const EditorCommand &inverse) {
    const auto *batch = step.as<EditorCommand::Batch>();
    const auto *inverseBatch = inverse.as<EditorCommand::Batch>();
    if (!batch || !inverseBatch)
        return step == inverse;
    // The inverse of a batch undoes its members in reverse order.
    const std::vector<EditorCommand> &members = batch->commands;
    const std::vector<EditorCommand> &inverses = inverseBatch->commands;
    if (members.size() != inverses.size())
        return false;
    // For members A, B, C the inverse batch holds C', B', A', so index 0 is compared with index 2.
    for (size_t index = 0; index < members.size(); ++index)
        if (!leftUnchanged(members[index], inverses[members.size() - 1 - index]))
            return false;
    return true;
}

} // namespace

LiveEditSession::LiveEditSession(QObject *parent) : LiveEditSession(SingleShotTimer::make(), parent) {}

LiveEditSession::LiveEditSession(std::unique_ptr<SingleShotTimer> idleTimer, QObject *parent)
    : QObject(parent), m_idleTimer(std::move(idleTimer)) {}

LiveEditSession::~LiveEditSession() = default;

bool LiveEditSession::step(const EditorDocument &base, const EditorCommand &step, const QString &name,
                           std::function<void()> finish) {
    // Later steps change the preview in place: copying the document would copy its maps of files each time.
    std::optional<EditorDocument> started;
    // A first step works on `started`, which becomes the preview only after apply() succeeds, so
    // its failure leaves no live edit behind.
    EditorDocument &target = m_preview ? *m_preview : started.emplace(base);
    std::optional<EditorCommand> inverse;
    try {
        inverse = target.apply(step);
    } catch (const EditorError &) {
        return false;
    }
    // A first step counts as a change even if it sets the same values, since the preview goes from
    // none to set.
    const bool previewChanges = started.has_value() || !leftUnchanged(step, *inverse);
    if (started)
        m_preview = std::move(started);
    // Only the last step is compared. Three steps on layer A stay one, but A, B, A stay three, as
    // dropping the first would need a look past B.
    if (!m_steps.empty() && replaces(step, m_steps.back()))
        m_steps.pop_back();
    // The list is also empty when the only step was just replaced, so the newer step's name is
    // then taken.
    if (m_steps.empty())
        m_name = name;
    m_steps.push_back(step);
    m_finish = std::move(finish);
    if (!m_idleCommitHeld)
        startIdleWait();
    if (previewChanges)
        emit previewChanged();
    return true;
}

std::optional<LiveEditSession::PendingEdit> LiveEditSession::takePending() {
    m_idleTimer->stop();
    m_finish = nullptr;
    std::optional<PendingEdit> pending;
    if (!m_steps.empty())
        pending = PendingEdit{std::move(m_steps), m_name};
    // A moved-from vector has no promised content; clearing it makes isLive() false for certain.
    m_steps.clear();
    return pending;
}

std::optional<LiveEditSession::PendingEdit> LiveEditSession::end() {
    std::optional<PendingEdit> pending = takePending();
    const bool hadPreview = m_preview.has_value();
    // Reset before the signal, so that views asking for the preview find none and turn to the
    // document.
    m_preview.reset();
    if (hadPreview)
        emit previewChanged();
    return pending;
}

void LiveEditSession::holdIdleCommit(bool held) {
    if (held == m_idleCommitHeld)
        return;
    m_idleCommitHeld = held;
    // The hold stops the timer but keeps m_finish, which is how the release knows that steps are
    // still waiting.
    if (held)
        m_idleTimer->stop();
    else if (m_finish)
        startIdleWait();
}

void LiveEditSession::startIdleWait() {
    // A copy runs: committing ends the live edit, which lets go of m_finish.
    m_idleTimer->start(idleCommitDelay, [this] {
        const std::function<void()> finish = m_finish;
        if (finish)
            finish();
    });
}

bool LiveEditSession::replaces(const EditorCommand &later, const EditorCommand &earlier) {
    if (const auto *group = both<EditorCommand::SetGroupProperties>(later, earlier))
        return later.as<EditorCommand::SetGroupProperties>()->id == group->id;
    if (const auto *layer = both<EditorCommand::SetLayer>(later, earlier))
        return later.as<EditorCommand::SetLayer>()->id == layer->id;
    if (both<EditorCommand::SetBackground>(later, earlier))
        return true;
    if (const auto *asset = both<EditorCommand::SetAsset>(later, earlier))
        return later.as<EditorCommand::SetAsset>()->name == asset->name;
    if (const auto *reference = both<EditorCommand::SetReference>(later, earlier))
        return later.as<EditorCommand::SetReference>()->id == reference->id;
    if (both<EditorCommand::SetCanvasBackdrop>(later, earlier))
        return true;
    // A batch on layers A, B replaces an earlier one on A, B, but not one on B, A: each position
    // must replace its counterpart.
    if (const auto *batch = both<EditorCommand::Batch>(later, earlier)) {
        const std::vector<EditorCommand> &laterCommands = later.as<EditorCommand::Batch>()->commands;
        if (laterCommands.size() != batch->commands.size())
            return false;
        for (size_t index = 0; index < laterCommands.size(); ++index)
            if (!replaces(laterCommands[index], batch->commands[index]))
                return false;
        return true;
    }
    // Commands of different kinds, and kinds not listed above, are both kept.
    return false;
}

} // namespace vorla
