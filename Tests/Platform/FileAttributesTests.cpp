#include "Platform/FileAttributes.h"
#include "Support/ExtendedAttributes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorla;

namespace {

struct Command {
    QStringList arguments; // the entry's path follows them
};

class FileAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        if (const std::optional<QString> reason = test::attributesUnsupportedIn(temporary.path()))
            GTEST_SKIP() << reason->toStdString();
    }

    QString make(const QString &name, bool folder) {
        const QString path = temporary.filePath(name);
        if (folder)
            EXPECT_TRUE(QDir().mkdir(path));
        else
            EXPECT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        return path;
    }

    static ::testing::AssertionResult apply(const QList<Command> &commands, const QString &path) {
        for (const Command &command : commands)
            if (::testing::AssertionResult run = test::runAttributeTool(command.arguments + QStringList{path}); !run)
                return run;
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir temporary;
};

int openEntry(const QString &path, int flags) {
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW);
}

} // namespace

// The copy carries ACLs and user attributes over whole (binary and long values too) and takes the place of what the
// target had: an ACL or attribute the source lacks goes, as a new entry's inherited default ACL would otherwise stay.
TEST_F(FileAttributesTest, CopiesTheAclsAndUserAttributesInPlaceOfTheTargetsOwn) {
    const QString longValue = QStringLiteral("0x") + QString(QStringLiteral("00ff7f")).repeated(1000);
    const struct {
        const char *title;
        bool sourceFolder, targetFolder;
        QList<Command> source, target;
        // Of the source's attributes, the one the target does not take.
        const char *notCopied;
    } cases[] = {
        {"a file's ACL and user attributes",
         false,
         false,
         {{{"setfacl", "-m", "u:nobody:rw-,g::r--,o::---"}},
          {{"setfattr", "-n", "user.comment", "-v", "two words"}},
          {{"setfattr", "-n", "user.binary", "-v", longValue}}},
         {},
         nullptr},
        {"a folder's access and default ACLs",
         true,
         true,
         {{{"setfacl", "-m", "u:nobody:r-x,o::--x"}},
          {{"setfacl", "-d", "-m", "u:nobody:rwx,o::---"}},
          {{"setfattr", "-n", "user.origin", "-v", "kept"}}},
         {},
         nullptr},
        {"what the target had and the source lacks goes",
         true,
         true,
         {{{"setfattr", "-n", "user.kept", "-v", "1"}}},
         {{{"setfacl", "-m", "u:nobody:rwx"}},
          {{"setfacl", "-d", "-m", "o::---"}},
          {{"setfattr", "-n", "user.stale", "-v", "1"}}},
         nullptr},
        {"a target without any takes them all",
         false,
         false,
         {{{"setfattr", "-n", "user.a", "-v", "1"}}, {{"setfacl", "-m", "g:nogroup:r--"}}},
         {{{"setfacl", "-m", "u:nobody:---"}}},
         nullptr},
        {"a folder's default ACL stays off a file",
         true,
         false,
         {{{"setfacl", "-m", "u:nobody:r-x"}},
          {{"setfacl", "-d", "-m", "o::---"}},
          {{"setfattr", "-n", "user.x", "-v", "1"}}},
         {},
         "system.posix_acl_default"},
    };
    const struct {
        const char *title;
        int flags;
    } openings[] = {{"opened to read", O_RDONLY}, {"opened by path only", O_PATH}};
    int count = 0;
    for (const auto &c : cases) {
        for (const auto &opening : openings) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.title, opening.title).toStdString());
            const QString source = make(QStringLiteral("source%1").arg(count), c.sourceFolder);
            const QString target = make(QStringLiteral("target%1").arg(count++), c.targetFolder);
            ASSERT_TRUE(apply(c.source, source));
            ASSERT_TRUE(apply(c.target, target));
            QByteArrayList expected;
            for (const QByteArray &line : test::attributesOf(source).split('\n'))
                if (!c.notCopied || !line.startsWith(c.notCopied))
                    expected.append(line);

            const int from = openEntry(source, opening.flags);
            const int to = openEntry(target, opening.flags);
            ASSERT_GE(from, 0);
            ASSERT_GE(to, 0);
            EXPECT_EQ(FileAttributes::copy(from, to), 0);
            ::close(from);
            ::close(to);

            EXPECT_EQ(test::attributesOf(target), expected.join('\n'));
            // Where the target had an ACL and the source none, the mode keeps the ACL's bits: the caller's to set.
            if (!c.notCopied && c.target.isEmpty()) {
                EXPECT_EQ(test::aclOf(target), test::aclOf(source));
            }
        }
    }
}

// Security labels belong to the system's policy: copied where the user may set them, left out without failing the
// copy where not.
TEST_F(FileAttributesTest, SecurityLabelsAreCopiedWherePermittedAndLeftOutWhereNot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give an entry a security label to copy";
    const QString source = make("source", false);
    ASSERT_TRUE(apply(
        {{{"setfattr", "-n", "security.vorla-test", "-v", "label"}}, {{"setfattr", "-n", "user.kept", "-v", "1"}}},
        source));
    const int from = openEntry(source, O_RDONLY);
    ASSERT_GE(from, 0);

    const QString permitted = make("permitted", false);
    const int to = openEntry(permitted, O_RDONLY);
    EXPECT_EQ(FileAttributes::copy(from, to), 0);
    ::close(to);
    EXPECT_EQ(test::attributesOf(permitted), test::attributesOf(source));

    // An ordinary user, the target's owner, may set user attributes but no security label.
    const QString refused = make("refused", false);
    ASSERT_EQ(::chown(QFile::encodeName(refused).constData(), 65534, 65534), 0);
    const int target = openEntry(refused, O_RDONLY);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(FileAttributes::copy(from, target));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(target);
    ::close(from);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << qt_error_string(WEXITSTATUS(status)).toStdString();
    QByteArrayList userAttributes;
    for (const QByteArray &line : test::attributesOf(source).split('\n'))
        if (line.startsWith("user."))
            userAttributes.append(line);
    EXPECT_EQ(test::attributesOf(refused), userAttributes.join('\n'));
}

// Where one side's file system keeps no attributes (ramfs, mounted in a namespace of the test's own, as FAT or
// many network shares would be) there is nothing to copy or nowhere to keep it; neither is a failure.
TEST_F(FileAttributesTest, AFileSystemWithoutAttributesIsNoFailure) {
    const QString file = make("file", false);
    // The ACL names the one user that the namespace maps.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    ASSERT_TRUE(
        apply({{{"setfattr", "-n", "user.kept", "-v", "1"}}, {{"setfacl", "-m", QStringLiteral("u:%1:r--").arg(uid)}}},
              file));
    const QString other = make("other", false);
    const QString mountPoint = make("ramfs", true);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 0 both copies succeeded, 1 one failed, 2 ramfs could not be mounted here.
        const auto writeTo = [](const char *path, const QByteArray &text) {
            QFile file(QString::fromLatin1(path));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeTo("/proc/self/setgroups", "deny") ||
            !writeTo("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1") ||
            !writeTo("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1") ||
            ::mount("none", QFile::encodeName(mountPoint).constData(), "ramfs", 0, nullptr) != 0)
            ::_exit(2);
        const int inRamfs =
            ::open(QFile::encodeName(mountPoint + "/f").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const int withAttributes = openEntry(file, O_RDONLY);
        const int plain = openEntry(other, O_RDONLY);
        const bool copied =
            FileAttributes::copy(withAttributes, inRamfs) == 0 && FileAttributes::copy(inRamfs, plain) == 0;
        ::_exit(copied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no file system without attributes can be mounted here (user namespaces are off)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::attributesOf(other), QByteArray()) << "a source without attributes leaves the target none";
}
