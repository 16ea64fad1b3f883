/*
 * Runs small shell scripts as real child processes through SystemProcessRunner and checks what
 * comes back: status, both outputs, launch errors, cancellation, time limits, priorities and the
 * fate of the processes started. The fixture writes a script with its ScriptedTool and hands the
 * path to the runner. Tests that end a run from outside let the script write its process ids to a
 * file first, wait for that file, end the run and then wait for those ids to disappear. That order
 * matters: a run ended before its script is up would prove nothing about ending the processes.
 */
#include "Rendering/CancellationError.h"
#include "Rendering/SystemProcessRunner.h"

#include "CaseNames.h"
#include "ScriptedTool.h"
#include "Support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vorla {
namespace {

using test::ScriptedTool;

TEST(ProcessResultTest, CombinedTextJoinsNonEmptyOutputsStandardOutputFirst) {
    struct Case {
        const char *name;
        QByteArray output;
        QByteArray errorOutput;
        QString expected;
    };
    // The separating newline is added whatever the output ends in, so "ab\n" and "cd" come out
    // with an empty line between them. A lone byte order mark counts as text and so still brings
    // in the separator.
    const Case cases[] = {
        {"output only", "ab", "", "ab"},
        {"error only", "", "oops", "oops"},
        {"neither", "", "", ""},
        {"both, nothing trimmed", "ab\n", "cd", "ab\n\ncd"},
        {"invalid UTF-8 replaced", "a\xff", "", QStringLiteral("a\uFFFD")},
        {"a leading byte order mark is text", "\xEF\xBB\xBFok", "", QStringLiteral("\uFEFFok")},
        {"a byte order mark alone is not empty", "ab", "\xEF\xBB\xBF", QStringLiteral("ab\n\uFEFF")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        EXPECT_EQ((ProcessResult{0, c.output, c.errorOutput}.combinedText()), c.expected);
    }
}

class SystemProcessRunnerTest : public testing::Test {
protected:
    // The empty last argument is a stop token without a source, so nothing can cancel a script run
    // this way: it has to come to an end without the test's help.
    ProcessResult runScript(const QString &body, const QStringList &arguments = {}) {
        return runner.run(tool.write(QStringLiteral("tool"), body), arguments, {});
    }

    ScriptedTool tool;
    SystemProcessRunner runner{SystemProcessRunner::QualityOfService::userInitiated};
};

TEST_F(SystemProcessRunnerTest, ReturnsStatusAndBothOutputsWithoutJudgingThem) {
    struct Case {
        const char *name;
        QString body;
        ProcessResult expected;
    };
    // The status holds either the exit code or the number of the signal that ended the script:
    // "exit 3" gives 3, SIGTERM gives 15. With the null device as standard input, cat meets the
    // end of input at once; on an inherited terminal it would wait.
    const Case cases[] = {
        {"standard output", "printf ab", {0, "ab", ""}},
        {"standard error", "printf ab >&2", {0, "", "ab"}},
        {"both", "printf 'ab\\n'; printf cd >&2", {0, "ab\n", "cd"}},
        {"non-zero status is a result", "printf partial; exit 3", {3, "partial", ""}},
        {"a signal death reports the signal number", "kill -TERM $$", {15, "", ""}},
        {"standard input is the null device", "readlink /proc/$$/fd/0; cat", {0, "/dev/null\n", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runScript(c.body), c.expected);
    }
}

TEST_F(SystemProcessRunnerTest, PassesEachArgumentUnchanged) {
    const QStringList arguments = {"two words", "", "$HOME", "*", "'quoted'", "\"x\"", "a;b", "naïve", "--flag"};
    // The brackets make the bounds of each argument visible: an empty one prints "[]" and "two
    // words" stays a single "[two words]". A shell between runner and tool would expand $HOME and
    // * and strip the quotes.
    const ProcessResult result = runScript(R"(for a in "$@"; do printf '[%s]' "$a"; done)", arguments);
    QString expected;
    for (const QString &argument : arguments)
        expected += '[' + argument + ']';
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), expected);
}

TEST_F(SystemProcessRunnerTest, TheEnvironmentGivenIsSetOverOurOwn) {
    const QString path = tool.write(QStringLiteral("tool"), R"(printf '[%s][%s][%s]' "$VORLA_GIVEN" "$HOME" "$PATH")");
    const QString home = qEnvironmentVariable("HOME"), ownPath = qEnvironmentVariable("PATH");
    // One variable is new, one replaces a value we have, and PATH is not mentioned, so it has to
    // come through from our own environment. The value "a b=c" shows that only the first "="
    // separates name from value.
    const ProcessResult result = runner.runWithEnvironment(
        path, {}, {QStringLiteral("VORLA_GIVEN=a b=c"), QStringLiteral("HOME=/elsewhere")}, {});
    EXPECT_EQ(QString::fromUtf8(result.output), QStringLiteral("[a b=c][/elsewhere][%1]").arg(ownPath));
    // A plain run afterwards sees the old HOME and no VORLA_GIVEN: the variables given apply to
    // that one run and leave our own environment as it was.
    EXPECT_EQ(QString::fromUtf8(runner.run(path, {}, {}).output), QStringLiteral("[][%1][%2]").arg(home, ownPath));
}

TEST_F(SystemProcessRunnerTest, ExecutableItselfIsTheFirstWord) {
    // The space in the name would reveal a path that is split into words on its way to the child.
    const QString path = tool.write(QStringLiteral("named tool"), "printf '%s' \"$0\"");
    EXPECT_EQ(QString::fromUtf8(runner.run(path, {}, {}).output), path);
}

TEST_F(SystemProcessRunnerTest, DrainsFloodsOnBothPipesWhileTheChildRuns) {
    // Each flood is far beyond what a pipe buffers; a runner reading one pipe after the other would hang.
    const ProcessResult result = runScript("head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero; printf end");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errorOutput.size(), 300000);
    // The 200000 zero bytes and the three letters of "end". The script gets this far only if the
    // error pipe was emptied before.
    EXPECT_EQ(result.output.size(), 200003);
    EXPECT_TRUE(result.output.endsWith("end"));
}

TEST_F(SystemProcessRunnerTest, KeepsNoMoreThanTheLimitOfAFlood) {
    const ProcessResult result =
        runScript(QStringLiteral("head -c %1 /dev/zero").arg(SystemProcessRunner::outputLimit + 1000000));
    // Status 0 shows that the surplus million bytes were still read and dropped. Had the runner
    // stopped reading at the limit, head would have blocked on a full pipe or died of SIGPIPE.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.size(), SystemProcessRunner::outputLimit);
}

TEST_F(SystemProcessRunnerTest, UnlaunchableExecutablesFailWithTheLaunchError) {
    const QString plainFile = tool.path(QStringLiteral("not-executable"));
    QFile file(plainFile);
    // QFile creates the file without the execute bit, so its valid first line alone must not make
    // it launchable.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    struct Case {
        const char *name;
        QString path;
        int errorNumber;
    };
    const Case cases[] = {
        {"missing", tool.path(QStringLiteral("missing")), ENOENT},
        {"not executable", plainFile, EACCES},
        {"a folder", tool.folder(), EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A try block instead of EXPECT_THROW, because the error number and text are read from the
        // exception.
        try {
            runner.run(c.path, {}, {});
            ADD_FAILURE() << "no launch error";
        } catch (const ProcessLaunchError &error) {
            EXPECT_EQ(error.errorNumber(), c.errorNumber);
            EXPECT_FALSE(error.text().isEmpty());
        }
    }
}

TEST_F(SystemProcessRunnerTest, CancelledBeforeTheCallStartsNothing) {
    const QString marker = tool.path(QStringLiteral("started"));
    const QString path = tool.write(QStringLiteral("tool"), QStringLiteral("touch '%1'").arg(marker));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(runner.run(path, {}, stop.get_token()), CancellationError);
    // Creating the marker is all the script does, so its absence shows that no script ran, not
    // merely that a result was thrown away.
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// A script to cancel and the name its test goes by. Besides the ids, the script has to create
// "$1.ready" after the last of them, because the test reads the ids as soon as that file is there.
struct CancelCase {
    const char *name;
    // Writes the ids of every process it starts, one a line, to "$1", then runs until it is ended.
    const char *body;
};

// GoogleTest finds this by argument-dependent lookup and so names the case in its messages instead
// of dumping the struct's bytes.
void PrintTo(const CancelCase &c, std::ostream *out) {
    *out << c.name;
}

class CancellationTest : public SystemProcessRunnerTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancellationTest, EndsTheChildAndEverythingItStartedThenFailsWithCancellation) {
    const QString pidFile = tool.path(QStringLiteral("pids"));
    const QString path = tool.write(QStringLiteral("tool"), QString::fromUtf8(GetParam().body));
    // Empty until the run ends, then false if it returned a result and true if it threw
    // CancellationError. The worker writes it and the test reads it only after the join, so it
    // needs no lock.
    std::optional<bool> cancelled;
    // The thread's own stop token, so that a failed assertion below still ends the run.
    std::jthread worker([&](std::stop_token stop) {
        try {
            runner.run(path, {pidFile}, stop);
            cancelled = false;
        } catch (const CancellationError &) {
            cancelled = true;
        }
    });
    // Waits for the ready file and not for the id file, which exists from the first echo on and
    // may hold just one id.
    ASSERT_TRUE(ScriptedTool::waitForFile(pidFile + ".ready"));
    const QList<pid_t> pids = ScriptedTool::readPids(pidFile);
    // The shell itself and the sleep it put in the background.
    ASSERT_EQ(pids.size(), 2);
    worker.request_stop();
    worker.join();
    EXPECT_EQ(cancelled, true);
    // The exception alone is not enough: the run could have failed as cancelled while the
    // background sleep lived on.
    EXPECT_TRUE(ScriptedTool::waitUntilGone(pids));
}

// In the first case shell and sleep both end on SIGTERM. In the second the sleep inherits the
// ignored signal from the shell, so neither obeys. In the third the shell dies but the sleep
// ignores SIGTERM and keeps the output pipes open, so a runner that only waited for the end of the
// output would hang for up to a minute.
INSTANTIATE_TEST_SUITE_P(
    Tools, CancellationTest,
    testing::Values(CancelCase{"obeys SIGTERM",
                               R"(sleep 60 & echo $! > "$1"; echo $$ >> "$1"; touch "$1.ready"; wait)"},
                    CancelCase{"ignores SIGTERM", R"(trap '' TERM; sleep 60 & echo $! > "$1"; echo $$ >> "$1";
                                    touch "$1.ready"; while :; do wait; done)"},
                    CancelCase{"child holds the pipes after the parent died",
                               R"((trap '' TERM; exec sleep 60) & echo $! > "$1"; echo $$ >> "$1";
                                    touch "$1.ready"; wait)"}),
    test::caseName<CancelCase>);

TEST_F(SystemProcessRunnerTest, RunsSeveralChildrenAtOnceWithoutMixingTheirOutputs) {
    // The sleep makes the six runs overlap, so text read from another child's pipe would show up
    // in the results.
    const QString path = tool.write(QStringLiteral("tool"), R"(sleep 0.2; printf '%s' "$1"; printf 'e%s' "$1" >&2)");
    std::vector<ProcessResult> results(6);
    {
        // Leaving this block destroys the threads, which joins them, so the results are complete
        // before they are read. Each worker writes only its own element of a vector that does not
        // grow meanwhile, and takes the index by value because the loop changes it.
        std::vector<std::jthread> workers;
        for (int index = 0; index < 6; ++index)
            workers.emplace_back([&, index] { results[index] = runner.run(path, {QString::number(index)}, {}); });
    }
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(results[index], (ProcessResult{0, QByteArray::number(index), "e" + QByteArray::number(index)}));
    }
}

// A tool that says it is up, then ignores SIGTERM and never ends by itself: what a hung renderer looks like. Its
// process id goes to "$1".
const char *const hungTool = R"(trap '' TERM; echo $$ > "$1"; exec sleep 600)";

TEST_F(SystemProcessRunnerTest, ARunPastItsTimeLimitIsEndedAndReturnsHowItEnded) {
    // Short for the test's sake. A tool that ignores SIGTERM is killed after the grace period, as when cancelled.
    SystemProcessRunner limited(SystemProcessRunner::QualityOfService::userInitiated, std::chrono::milliseconds(200));
    // Passing the limit gives a result, not an exception, and keeps what was written before. This
    // tool does not ignore SIGTERM, so that is the signal it dies of; exec puts the sleep in the
    // shell's place, so no second process is left behind.
    EXPECT_EQ(limited.run(tool.write(QStringLiteral("tool"), QStringLiteral("printf partial; exec sleep 600")), {}, {}),
              (ProcessResult{SIGTERM, "partial", ""}));
}

// The time limit is a backstop for a tool that stopped: one that works on past it, slowly as on cores that other work
// keeps busy, ends as it would.
TEST_F(SystemProcessRunnerTest, ARunThatWorksOnPastItsTimeLimitEndsByItself) {
    // The limit leaves the room a busy machine needs to give the tool a slice of processor time in every window; the
    // tool works on, by the clock, for two and a half of them.
    SystemProcessRunner limited(SystemProcessRunner::QualityOfService::userInitiated, std::chrono::milliseconds(2000));
    // Dropping the point from the uptime gives hundredths of a second: "123.45" becomes 12345, and
    // the loop ends once it reads 12845 or more, five seconds later. It polls without sleeping, so
    // it uses processor time throughout.
    const QString busy =
        tool.write(QStringLiteral("tool"), QStringLiteral(R"(read up _ </proc/uptime; start=${up%.*}${up#*.}
while read up _ </proc/uptime; [ $((${up%.*}${up#*.} - start)) -lt 500 ]; do :; done; printf done)"));
    EXPECT_EQ(limited.run(busy, {}, {}), (ProcessResult{0, "done", ""}));
}

TEST_F(SystemProcessRunnerTest, EndingTheRegistryKillsEveryRunAtOnceAndStartsNoMore) {
    // Declared before the runner that gets its address, so it is destroyed after it.
    ChildProcessRegistry registry;
    SystemProcessRunner quitting(SystemProcessRunner::QualityOfService::userInitiated,
                                 SystemProcessRunner::standardTimeLimit, &registry);
    const QString pidFile = tool.path(QStringLiteral("pid"));
    const QString hung = tool.write(QStringLiteral("hung"), QString::fromUtf8(hungTool));
    std::optional<ProcessResult> result;
    // No stop token: nothing but the registry ends the run.
    std::thread worker([&] { result = quitting.run(hung, {pidFile}, {}); });
    // The tool sets its trap before it writes its id, so from here on SIGTERM can no longer end
    // it.
    ASSERT_TRUE(ScriptedTool::waitForLines(pidFile, 1));
    const QList<pid_t> pids = ScriptedTool::readPids(pidFile);
    registry.endAll();
    worker.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, SIGKILL) << "killed at once, without the grace period";
    EXPECT_TRUE(ScriptedTool::waitUntilGone(pids));

    // The registry stays ended: a later run fails as if cancelled, although its stop token was
    // never stopped.
    const QString marker = tool.path(QStringLiteral("started"));
    EXPECT_THROW(quitting.run(tool.write(QStringLiteral("late"), QStringLiteral("touch '%1'").arg(marker)), {}, {}),
                 CancellationError);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(SystemProcessRunnerTest, TheToolDiesWithTheProcessThatRunsIt) {
    const QString pidFile = tool.path(QStringLiteral("pid"));
    const QString hung = tool.write(QStringLiteral("hung"), QString::fromUtf8(hungTool));
    // A process of its own that runs the tool and is then killed outright, as an editor may be.
    const pid_t editor = ::fork();
    ASSERT_GE(editor, 0);
    // The forked copy must not get back into the test, or it would carry on with the remaining
    // tests. So it swallows every exception and leaves by _exit, which also skips the exit
    // handlers inherited from the parent.
    if (editor == 0) {
        try {
            runner.run(hung, {pidFile}, {});
        } catch (...) {
        }
        ::_exit(0);
    }
    ASSERT_TRUE(ScriptedTool::waitForLines(pidFile, 1));
    const QList<pid_t> pids = ScriptedTool::readPids(pidFile);
    ::kill(editor, SIGKILL);
    ::waitpid(editor, nullptr, 0);
    // SIGKILL cannot be caught, so the process running the tool had no chance to clean up; the
    // tool's end must have been arranged beforehand.
    EXPECT_TRUE(ScriptedTool::waitUntilGone(pids));
    for (const pid_t pid : pids)
        ::kill(pid, SIGKILL);
}

// Cut counts the fields by spaces, and the second field is the process name, so the script's name
// must not contain one. $$ is the shell's own id, so the policy read is that of the tool, not of
// cut.
TEST(SystemProcessRunnerQualityTest, UtilityChildrenRunUnderTheBatchPolicy) {
    ScriptedTool tool;
    // Field 41 of /proc/<pid>/stat is the scheduling policy; 3 is SCHED_BATCH.
    const QString path = tool.write(QStringLiteral("tool"), "cut -d' ' -f41 /proc/$$/stat");
    struct Case {
        SystemProcessRunner::QualityOfService quality;
        QByteArray policy;
    };
    // 0 is SCHED_OTHER, the ordinary policy.
    for (const Case &c : {Case{SystemProcessRunner::QualityOfService::userInitiated, "0\n"},
                          Case{SystemProcessRunner::QualityOfService::utility, "3\n"}}) {
        SystemProcessRunner runner(c.quality);
        EXPECT_EQ(runner.run(path, {}, {}).output, c.policy);
    }
}

// A tool's run takes whole cores for seconds: it runs below the thread that starts it, whatever its quality.
TEST(SystemProcessRunnerQualityTest, ChildrenRunBelowTheThreadThatStartsThem) {
    ScriptedTool tool;
    // Field 19 of /proc/<pid>/stat is the nice value.
    const QString path = tool.write(QStringLiteral("tool"), "cut -d' ' -f19 /proc/$$/stat");
    // Linux keeps the nice value per thread, hence the thread id and not the process id.
    const int starting = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    // 19 is the highest nice value: a start at 0 gives 10, a start at 12 gives 19 and not 22.
    const QByteArray expected = QByteArray::number(std::min(starting + 10, 19)) + '\n';
    for (const auto quality :
         {SystemProcessRunner::QualityOfService::userInitiated, SystemProcessRunner::QualityOfService::utility}) {
        SystemProcessRunner runner(quality);
        EXPECT_EQ(runner.run(path, {}, {}).output, expected);
    }
}

} // namespace
} // namespace vorla
