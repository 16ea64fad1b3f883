/*
 * Puts a path's question to the disk on a detached thread and hands the one answer to blocked
 * callers and queued callbacks. ask() joins the question under way for that path or starts a
 * thread; either way the Pending shares one State. The thread first drops the path from the table,
 * then stores the answer, wakes those in waitUntil() and posts the callbacks whenAnswered() left.
 * questionLock() guards the question and the table, each State's own lock its answer and waiters,
 * and the two are not held together.
 */
#include "Platform/DiskProbe.h"

#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <sys/stat.h>

namespace vorla {

namespace {

// Guards currentQuestion() and unanswered(): both hand out bare references, so a caller holds this
// for as long as it uses them.
std::mutex &questionLock() {
    static std::mutex lock;
    return lock;
}

DiskProbe::Question &currentQuestion() {
    static DiskProbe::Question question = &DiskProbe::ofSystem;
    return question;
}

// The questions not answered yet, by path: a path asked again while its disk does not answer waits on the question
// already asked, so that a disk that stays silent holds one thread per path, not one per asking.
QHash<QString, std::weak_ptr<DiskProbe::Pending::State>> &unanswered() {
    static QHash<QString, std::weak_ptr<DiskProbe::Pending::State>> questions;
    return questions;
}

} // namespace

struct DiskProbe::Pending::State {
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(Answer)> answered;
    };

    std::mutex lock;
    std::condition_variable given;
    std::optional<Answer> answer;
    QList<Waiter> waiters;

    // Posted to the application's thread, where the context lives and is destroyed: only there can it be told
    // whether the context is still there.
    static void deliver(const Waiter &waiter, Answer answer) {
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [waiter, answer] {
                    if (waiter.context)
                        waiter.answered(answer);
                },
                Qt::QueuedConnection);
    }
};

DiskProbe::Question DiskProbe::replaceQuestion(Question question) {
    const std::lock_guard guard(questionLock());
    // Questions still waiting were asked of the disk as it was.
    unanswered().clear();
    return std::exchange(currentQuestion(), std::move(question));
}

DiskProbe::Answer DiskProbe::ofSystem(const QString &path) {
    DiskAccess::asking("DiskProbe::ofSystem");
    const std::optional<QByteArray> native = FileName::encode(path);
    struct stat status;
    if (!native || native->isEmpty() || ::stat(native->constData(), &status) != 0)
        return Answer::nothing;
    return S_ISDIR(status.st_mode) ? Answer::folder : Answer::other;
}

DiskProbe::Pending DiskProbe::ask(const QString &path) {
    Pending pending;
    Question question;
    {
        const std::lock_guard guard(questionLock());
        // An entry whose State has no owner left locks to null and counts as missing, so a new
        // question starts.
        if (std::shared_ptr<Pending::State> asked = unanswered().value(path).lock()) {
            pending.m_state = std::move(asked);
            return pending;
        }
        pending.m_state = std::make_shared<Pending::State>();
        unanswered().insert(path, pending.m_state);
        question = currentQuestion();
    }
    std::thread([state = pending.m_state, question = std::move(question), path] {
        const Answer answer = question(path);
        {
            const std::lock_guard guard(questionLock());
            // Once replaceQuestion() has cleared the table, a newer question may stand under this
            // path; comparing states keeps this thread from removing that entry.
            if (unanswered().value(path).lock() == state)
                unanswered().remove(path);
        }
        QList<Pending::State::Waiter> waiters;
        {
            const std::lock_guard guard(state->lock);
            state->answer = answer;
            // Taken in the same locked step that sets the answer: a waiter appended before is in
            // this list, a later whenAnswered() finds the answer and posts its own, so none is
            // missed or called twice.
            waiters = std::exchange(state->waiters, {});
        }
        state->given.notify_all();
        for (const Pending::State::Waiter &waiter : std::as_const(waiters))
            Pending::State::deliver(waiter, answer);
    }).detach();
    return pending;
}

DiskProbe::Answer DiskProbe::Pending::waitUntil(QDeadlineTimer deadline) const {
    std::unique_lock guard(m_state->lock);
    const auto given = [this] { return m_state->answer.has_value(); };
    if (deadline.isForever())
        m_state->given.wait(guard, given);
    else
        m_state->given.wait_until(guard, deadline.deadline<std::chrono::steady_clock>(), given);
    // Still empty only when the deadline passed first.
    return m_state->answer.value_or(Answer::noAnswer);
}

void DiskProbe::Pending::whenAnswered(QObject *context, std::function<void(Answer)> answered) const {
    State::Waiter waiter{context, std::move(answered)};
    {
        const std::lock_guard guard(m_state->lock);
        if (!m_state->answer) {
            m_state->waiters.append(std::move(waiter));
            return;
        }
    }
    // The answer is written once and was seen under the lock, so it is read here without it.
    State::deliver(waiter, *m_state->answer);
}

} // namespace vorla
