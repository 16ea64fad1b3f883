#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <sys/xattr.h>

namespace vorla::test {

// Runs one of the acl and attr packages' tools (setfacl, getfacl, setfattr, getfattr), as a user would, and gives
// what it printed; a failure carries the command and its error output.
inline ::testing::AssertionResult runAttributeTool(const QStringList &command, QByteArray *output = nullptr) {
    QProcess process;
    process.start(command.front(), command.mid(1));
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure() << command.join(u' ').toStdString() << ": "
                                             << (process.error() == QProcess::FailedToStart
                                                     ? std::string("not installed (scripts/setup.sh installs it)")
                                                     : process.readAllStandardError().toStdString());
    if (output)
        *output = process.readAllStandardOutput();
    return ::testing::AssertionSuccess();
}

// Every ACL, user attribute and security label of the entry as getfattr shows them, values in hex, one a line.
inline QByteArray attributesOf(const QString &path) {
    QByteArray dump;
    EXPECT_TRUE(runAttributeTool(
        {"getfattr", "--absolute-names", "--no-dereference", "-d", "-m", "-", "-e", "hex", path}, &dump));
    QByteArrayList lines;
    for (const QByteArray &line : dump.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            lines.append(line);
    return lines.join('\n');
}

// The entry's ACL as getfacl writes it, owner and mode bits included.
inline QByteArray aclOf(const QString &path) {
    QByteArray text;
    EXPECT_TRUE(runAttributeTool({"getfacl", "--absolute-names", "--omit-header", path}, &text));
    return text.trimmed();
}

// Why the folder cannot hold user attributes and ACLs, or none when it can.
inline std::optional<QString> attributesUnsupportedIn(const QString &folder) {
    const QByteArray probe = QFile::encodeName(folder) + "/.attribute-probe";
    QFile(QString::fromLocal8Bit(probe)).open(QIODevice::WriteOnly);
    std::optional<QString> reason;
    if (::setxattr(probe.constData(), "user.vorla.probe", "1", 1, 0) != 0)
        reason = QStringLiteral("%1 holds no user attributes (%2)").arg(folder, qt_error_string(errno));
    else if (!runAttributeTool({"setfacl", "-m", "u::rw-,g::r--,o::---,u:nobody:r--", QString::fromLocal8Bit(probe)}))
        reason = QStringLiteral("%1 holds no ACLs, or setfacl is missing").arg(folder);
    QFile::remove(QString::fromLocal8Bit(probe));
    return reason;
}

} // namespace vorla::test
