#pragma once

#include "Platform/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorla::test {

// Stands in for a disk that does not answer the writing helper (vorla-write) before it does anything, in a death test:
// a script under the helper's own name in `helpers()` takes in the whole request (the asker has then sent it and closed
// its side), says so (started), waits until the test lets it go (letGo), then hands the request, with the descriptors
// it was given, to the real helper, which checks and writes. Each helper started meanwhile waits so. The test's own
// process makes it in a folder of its own, which the death test's process, running the test again from its start, finds
// through the environment variable `variable`, and holds the gate the scripts wait at: a lock, which lets every script
// go at once whenever it came. It is let go as it goes.
class HeldWriteHelper {
public:
    explicit HeldWriteHelper(const char *variable) : m_variable(variable), m_folder(qEnvironmentVariable(variable)) {
        if (!m_folder.isEmpty())
            return;
        m_made.emplace();
        m_folder = m_made->path();
        make();
        qputenv(variable, QFile::encodeName(m_folder));
    }
    ~HeldWriteHelper() {
        letGo();
        if (m_made)
            qunsetenv(m_variable);
        if (m_gate >= 0)
            ::close(m_gate);
    }
    HeldWriteHelper(const HeldWriteHelper &) = delete;
    HeldWriteHelper &operator=(const HeldWriteHelper &) = delete;

    // Whether this is the test's own process, not the death test's.
    bool isTheTestsOwn() const { return m_made.has_value(); }
    // Its folder, for what the test writes beside it; and the folder of the helper that stands in (HelpersIn).
    const QString &folder() const { return m_folder; }
    QString helpers() const { return m_folder + "/helpers"; }
    // How many stand-ins have taken in a whole request; whether one has.
    int started() const { return int(QDir(m_folder).entryList({"started.*"}, QDir::Files).size()); }
    bool hasStarted() const { return started() > 0; }
    // Lets the stand-ins go on, those waiting and those to come; never waits itself. Only the test's own process holds
    // them.
    void letGo() const {
        if (m_gate >= 0)
            ::flock(m_gate, LOCK_UN);
    }
    // Kills the stand-ins that have started, and all they started, as a crash would: each is the leader of the process
    // group it was started in.
    void kill() const {
        for (const QString &started : QDir(m_folder).entryList({"started.*"}, QDir::Files))
            if (const int group = started.section('.', 1).toInt(); group > 0)
                ::kill(-group, SIGKILL);
    }

private:
    void make() {
        ASSERT_TRUE(m_made->isValid());
        ASSERT_TRUE(QDir().mkpath(helpers()));
        // Close-on-exec: the death test's process, and the helpers, must not hold the gate.
        m_gate = ::open(QFile::encodeName(m_folder + "/gate").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(m_gate, 0);
        ASSERT_EQ(::flock(m_gate, LOCK_EX), 0);
        QFile script(helpers() + "/vorla-write");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ncat > '%1'/request.$$\n: > '%1'/started.$$\nflock -s '%1/gate' true\n"
                                    "exec '%2' < '%1'/request.$$\n")
                         .arg(m_folder, HelperProgram::path(QStringLiteral("vorla-write")))
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    const char *m_variable;
    std::optional<QTemporaryDir> m_made;
    QString m_folder;
    int m_gate = -1;
};

// Points HelperProgram at the helpers in `folder` while it lives.
class HelpersIn {
public:
    explicit HelpersIn(const QString &folder) : m_previous(HelperProgram::buildFolder()) {
        HelperProgram::setBuildFolder(folder);
    }
    ~HelpersIn() { HelperProgram::setBuildFolder(m_previous); }
    HelpersIn(const HelpersIn &) = delete;
    HelpersIn &operator=(const HelpersIn &) = delete;

private:
    QString m_previous;
};

} // namespace vorla::test
