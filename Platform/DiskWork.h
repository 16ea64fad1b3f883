#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace vorla {

// Runs work that asks a disk on a thread of its own, never joined: a disk that stops answering (a share whose server
// went away, a stick whose FUSE daemon is stopped) keeps that thread for as long as it is silent, never the window nor
// the end of the process. Not Qt's global pool nor any pool the application waits for as it quits. A thread made here
// acts with the file rights of the thread that made it.
class DiskWork {
public:
    // What the work gave: its value, or what it threw.
    template <typename T> struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;

        // The value, or what the work threw thrown again.
        T take() {
            if (failure)
                std::rethrow_exception(failure);
            return std::move(*value);
        }
    };

    // Starts `work` and gives its outcome to come; work that could not even be started (no thread to be had) fails at
    // once, having asked nothing of the disk.
    template <typename Work, typename T = std::invoke_result_t<Work>> static QFuture<Outcome<T>> run(Work work) {
        QPromise<Outcome<T>> promise;
        QFuture<Outcome<T>> future = promise.future();
        promise.start();
        auto body = [work = std::move(work)](QPromise<Outcome<T>> promise) mutable {
            const Running running;
            Outcome<T> outcome;
            try {
                outcome.value = work();
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            promise.addResult(std::move(outcome));
            promise.finish();
        };
        try {
            std::thread(std::move(body), std::move(promise)).detach();
        } catch (const std::system_error &) {
            QPromise<Outcome<T>> failed;
            future = failed.future();
            failed.start();
            failed.addResult(Outcome<T>{std::nullopt, std::current_exception()});
            failed.finish();
        }
        return future;
    }

    // Runs work on the disk that holds `path` as run() does; a stand-in for that disk (replaceHold) may hold it before
    // it starts.
    template <typename Work, typename T = std::invoke_result_t<Work>>
    static QFuture<Outcome<T>> run(const QString &path, Work work) {
        return run([path, work = std::move(work)]() mutable {
            hold(path);
            return work();
        });
    }

    // Called as the process ends. Where work is still at a disk, the process's open files are handed to a keeper
    // process that ends just after it: the kernel closes every file as a process ends, and closing a file of a FUSE
    // disk whose daemon does not answer (its flush) waits for that disk, which would keep the editor alive after Quit
    // until the disk answers. The keeper waits instead. A request that such a daemon has already taken is waited for
    // by the kernel whatever a program does.
    static void handOverFilesIfBusy();
    // How many works are under way: started and not yet ended, their outcome given.
    static int underWay();

    // What work on a path meets before it starts: nothing, unless a test stands in for a disk that does not answer.
    using Hold = std::function<void(const QString &path)>;
    // Puts `hold` in place, process-wide, and gives the one it replaced; an empty one holds nothing.
    static Hold replaceHold(Hold hold);

private:
    static void hold(const QString &path);
    // Counts the work under way while it lives.
    struct Running {
        Running();
        ~Running();
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;
    };
};

} // namespace vorla
