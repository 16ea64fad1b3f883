#pragma once

#include "Platform/DiskAccess.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

namespace vorla::test {

// Fails the running test for each question Platform asks a disk on the window's thread while the window's code runs
// there: while the application handles an event (a key, a click, a timer, a queued result), and within a Scope that a
// test enters around its direct calls of the window's code. A test's own setup and checks, which read and write its
// files on that thread before and after, are not the window's. The frames that asked go to the error output.
class WindowThreadDisks {
public:
    // Puts the watch in place for the whole run.
    static void watch() { DiskAccess::replaceWatch(&asked); }

    // The window's code runs within it, on the window's thread.
    class Scope {
    public:
        Scope() { ++depth(); }
        ~Scope() { --depth(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    // Breaches counted so far in the run.
    static int breaches() { return count(); }

private:
    static int &depth() {
        static int depth = 0;
        return depth;
    }
    static int &count() {
        static int count = 0;
        return count;
    }
    static void asked(const char *question) {
        const QCoreApplication *application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread() || depth() == 0)
            return;
        ++count();
        void *frames[32];
        const int size = ::backtrace(frames, 32);
        ::backtrace_symbols_fd(frames, size, STDERR_FILENO);
        ADD_FAILURE() << "The window's thread asked a disk: " << question;
    }
};

} // namespace vorla::test
