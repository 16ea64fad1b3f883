#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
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
};

} // namespace vorla
