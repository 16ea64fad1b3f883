#pragma once

namespace vorla {

// However a signal ends the tool, one line on standard error says which signal it was, so that a run that stopped
// or crashed is never silent; the tool then dies of that signal, so that its parent also sees how it ended.
class SignalEnding {
public:
    // From now on a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) is first told, then handled as it was
    // before: by a sanitizer's report where one is built in, else by its default action.
    static void tellCrashes();
    // For the drawing copy: its parent tells how it ended, so a signal ends the copy wordlessly, a crash as before.
    static void keepQuiet();

    // Tells `signal` in one line on standard error and ends the process by its default action. Async-signal-safe:
    // for the handlers of the termination signals.
    [[noreturn]] static void tellAndDie(int signal);
};

} // namespace vorla
