#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace vorla {

// Asks a disk about a path on a thread of its own, so that the asker waits only as long as it chooses: a disk that
// stops answering (a share whose server went away, a stick whose FUSE daemon is stopped) keeps every request about
// it waiting in the kernel for ever, and a thread that asked cannot be called back. Such a thread ends whenever the
// disk answers, or with the process.
class DiskProbe {
public:
    enum class Answer {
        folder,   // a folder is there
        other,    // something that is not a folder is there
        nothing,  // nothing is there, or the user may not look
        noAnswer, // the disk has not answered yet
    };

    // The question itself, which may block for as long as the disk does.
    using Question = std::function<Answer(const QString &path)>;
    // Puts `question` in place of the one asked, process-wide, and gives the one it replaced. For tests that stand in
    // for a disk that does not answer.
    static Question replaceQuestion(Question question);
    // The system's own question: stat(2), links followed.
    static Answer ofSystem(const QString &path);

    // A question on its way; copies share it.
    class Pending {
    public:
        // The answer once the disk gives it before `deadline`, else noAnswer.
        Answer waitUntil(QDeadlineTimer deadline) const;
        // Calls `answered` on the application's thread, where `context` lives, once the disk answers (soon if it has),
        // unless `context` is gone by then.
        void whenAnswered(QObject *context, std::function<void(Answer)> answered) const;

        struct State;

    private:
        friend class DiskProbe;
        std::shared_ptr<State> m_state;
    };

    // Starts asking about `path`.
    static Pending ask(const QString &path);
    // Asks and waits until `deadline` at most.
    static Answer within(const QString &path, QDeadlineTimer deadline) { return ask(path).waitUntil(deadline); }

    // How long a window waits for a disk before it goes on without the answer: longer than a working disk takes to
    // answer (a stick waking up, a share's first look), too short to be felt as a freeze.
    static constexpr std::chrono::milliseconds moment{400};
    static Answer withinAMoment(const QString &path) { return within(path, QDeadlineTimer(moment)); }
};

} // namespace vorla
