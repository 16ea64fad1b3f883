#include "Tools/IconTool/SignalEnding.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace vorla {
namespace {

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handling each crash signal had before, taken back once the crash is told. Written before any handler is set.
struct sigaction previous[std::size(crashSignals)];

volatile sig_atomic_t quiet = 0;

void append(char *line, size_t &length, size_t capacity, const char *text) {
    const size_t count = std::min(std::strlen(text), capacity - length);
    std::memcpy(line + length, text, count);
    length += count;
}

// "ictool: stopped by signal 15 (SIGTERM)": built from fixed text and digits alone, as a handler may.
void tell(int signal) {
    const bool stop = signal == SIGTERM || signal == SIGINT || signal == SIGHUP;
    char number[3] = {};
    if (signal >= 10)
        number[0] = char('0' + signal / 10);
    number[signal >= 10 ? 1 : 0] = char('0' + signal % 10);
    const char *name = sigabbrev_np(signal);
    char line[80];
    size_t length = 0;
    append(line, length, sizeof line - 1, stop ? "ictool: stopped by signal " : "ictool: crashed by signal ");
    append(line, length, sizeof line - 1, number);
    if (name) {
        append(line, length, sizeof line - 1, " (SIG");
        append(line, length, sizeof line - 1, name);
        append(line, length, sizeof line - 1, ")");
    }
    line[length++] = '\n';
    for (size_t written = 0; written < length;) {
        const ssize_t count = ::write(STDERR_FILENO, line + written, length - written);
        if (count <= 0)
            return;
        written += size_t(count);
    }
}

void tellCrash(int signal, siginfo_t *info, void *) {
    tell(signal);
    size_t which = 0;
    while (crashSignals[which] != signal)
        ++which;
    ::sigaction(signal, &previous[which], nullptr);
    // A fault comes back as soon as this returns, to the handling taken back; a signal sent by someone is sent again.
    if (info->si_code <= 0)
        ::raise(signal);
}

} // namespace

void SignalEnding::tellCrashes() {
    struct sigaction action {};
    action.sa_sigaction = tellCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t which = 0; which < std::size(crashSignals); ++which)
        ::sigaction(crashSignals[which], &action, &previous[which]);
}

void SignalEnding::keepQuiet() {
    quiet = 1;
    for (size_t which = 0; which < std::size(crashSignals); ++which)
        ::sigaction(crashSignals[which], &previous[which], nullptr);
}

void SignalEnding::tellAndDie(int signal) {
    if (!quiet)
        tell(signal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    // A blocked signal waits for the handler's end: unblock it so that it ends the process here.
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    ::_exit(128 + signal);
}

} // namespace vorla
