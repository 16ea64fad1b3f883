#pragma once

#include "Platform/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla::test {

// Stands in for a disk that does not answer the writing helper (vorla-write) before it does anything, in a death test:
// a script under the helper's own name in `helpers()` takes in the whole request (the asker has then sent it and closed
// its side), says so (hasStarted), waits until the test lets it go (letGo), then hands the request to the real helper,
// which checks and writes. The test's own process makes it in a folder of its own, which the death test's process,
// running the test again from its start, finds through the environment variable `variable`. It is let go as it goes.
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
    }
    HeldWriteHelper(const HeldWriteHelper &) = delete;
    HeldWriteHelper &operator=(const HeldWriteHelper &) = delete;

    // Whether this is the test's own process, not the death test's.
    bool isTheTestsOwn() const { return m_made.has_value(); }
    // Its folder, for what the test writes beside it; and the folder of the helper that stands in (HelpersIn).
    const QString &folder() const { return m_folder; }
    QString helpers() const { return m_folder + "/helpers"; }
    // Whether the stand-in has taken in a whole request.
    bool hasStarted() const { return QFile::exists(m_folder + "/started"); }
    // Lets the stand-in go on, if it waits; never waits itself.
    void letGo() const {
        const int go = ::open(QFile::encodeName(m_folder + "/go").constData(), O_WRONLY | O_NONBLOCK);
        if (go >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(go, "go\n", 3);
            ::close(go);
        }
    }

private:
    void make() {
        ASSERT_TRUE(m_made->isValid());
        ASSERT_TRUE(QDir().mkpath(helpers()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_folder + "/go").constData(), 0600), 0);
        QFile script(helpers() + "/vorla-write");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ncat > '%1/request'\n: > '%1/started'\nread line < '%1/go'\nexec '%2' "
                                    "< '%1/request'\n")
                         .arg(m_folder, HelperProgram::path(QStringLiteral("vorla-write")))
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    const char *m_variable;
    std::optional<QTemporaryDir> m_made;
    QString m_folder;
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
