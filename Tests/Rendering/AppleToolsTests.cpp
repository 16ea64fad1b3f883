/*
 * Checks how the Icon Composer renderer and the asset compiler are looked up, and how rendering
 * errors compare. The lookup tests feed a set of paths that count as executable and a scripted
 * `xcode-select` answer into AppleTools, then compare the chosen path and the number of recorded
 * runs. One test uses real files in a temporary folder, because it covers the file system class
 * that asks the disk. The last test needs neither and works on error values alone.
 */
#include "Rendering/AppleTools.h"
#include "Rendering/RenderingError.h"

#include "FakeProcessRunner.h"
#include "Support/QtPrinters.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::FakeProcessRunner;

const QString systemIctool = "/Applications/Icon Composer.app/Contents/Executables/ictool";
const QString homeIctool = "/home/ann/Applications/Icon Composer.app/Contents/Executables/ictool";
const QString fallbackXcodeIctool =
    "/Applications/Xcode.app/Contents/Applications/Icon Composer.app/Contents/Executables/ictool";
const QString betaXcodeIctool =
    "/Dev/Xcode-beta.app/Contents/Applications/Icon Composer.app/Contents/Executables/ictool";
const QString ourIctool = "/opt/vorla/lib/vorla/Icon Composer.app/Contents/Executables/ictool";

class FakeToolFileSystem : public ToolFileSystem {
public:
    explicit FakeToolFileSystem(QSet<QString> executables) : m_executables(std::move(executables)) {}
    QString homeDirectory() const override { return "/home/ann"; }
    bool isExecutableFile(const QString &path) const override { return m_executables.contains(path); }
    QString applicationDirectory() const override { return "/opt/vorla/bin"; }

private:
    QSet<QString> m_executables;
};

// When `launches` is false the runner throws and `result` is never read, so such an answer can
// leave it empty.
struct SelectAnswer {
    bool launches = true;
    ProcessResult result;
};

// The handler copies the answer, so the runner does not depend on the argument's lifetime. The
// runner holds a mutex and can't be copied or moved; returning it works only because the object is
// built directly in the caller's variable.
FakeProcessRunner xcodeSelect(SelectAnswer answer) {
    return FakeProcessRunner([answer](const FakeProcessRunner::Call &call, std::stop_token) {
        EXPECT_EQ(call.executable, "/usr/bin/xcode-select");
        EXPECT_EQ(call.arguments, QStringList{"-p"});
        if (!answer.launches)
            throw ProcessLaunchError(ENOENT, "No such file or directory");
        return answer.result;
    });
}

TEST(AppleToolsTest, LocatesTheFirstExecutableCandidateInOrder) {
    const SelectAnswer fails{false, {}};
    // The line end must be trimmed and the last folder swapped:
    // "/Dev/Xcode-beta.app/Contents/Developer\n" has to lead to
    // "/Dev/Xcode-beta.app/Contents/Applications/Icon Composer.app/...".
    const SelectAnswer beta{true, {0, "/Dev/Xcode-beta.app/Contents/Developer\n", ""}};
    struct Case {
        const char *name;
        QSet<QString> executables;
        SelectAnswer select;
        QString expected;
        // Zero proves that a hit in the system or home folder ends the search before a process is
        // started; later candidates cost exactly one run.
        qsizetype selectRuns;
    };
    const Case cases[] = {
        {"system folder wins over home", {systemIctool, homeIctool, ourIctool}, beta, systemIctool, 0},
        {"home folder", {homeIctool, fallbackXcodeIctool}, beta, homeIctool, 0},
        {"inside the selected Xcode, line end trimmed", {betaXcodeIctool, ourIctool}, beta, betaXcodeIctool, 1},
        {"usual Xcode when the selection cannot run", {fallbackXcodeIctool}, fails, fallbackXcodeIctool, 1},
        {"usual Xcode when the selection fails",
         {fallbackXcodeIctool},
         {true, {1, "/Dev/X.app/Contents/Developer", ""}},
         fallbackXcodeIctool,
         1},
        {"usual Xcode when the selection prints blanks",
         {fallbackXcodeIctool},
         {true, {0, " \n", ""}},
         fallbackXcodeIctool,
         1},
        {"our own beside the program comes last", {ourIctool}, beta, ourIctool, 1},
        {"selected Xcode wins over ours", {betaXcodeIctool, ourIctool}, beta, betaXcodeIctool, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new runner per case keeps the call count from adding up over the cases.
        FakeProcessRunner runner = xcodeSelect(c.select);
        EXPECT_EQ(AppleTools::locateIctool(FakeToolFileSystem(c.executables), runner), c.expected);
        EXPECT_EQ(runner.calls().size(), c.selectRuns);
    }
}

TEST(AppleToolsTest, NoCandidateIsToolNotFound) {
    FakeProcessRunner runner = xcodeSelect({false, {}});
    try {
        // The application folder itself is in the set but the tool inside it is not, so only a
        // match on the full tool path may count.
        AppleTools::locateIctool(FakeToolFileSystem({"/Applications/Icon Composer.app"}), runner);
        ADD_FAILURE() << "found a tool";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error, RenderingError::toolNotFound(RenderingError::Tool::ictool));
    }
}

TEST(AppleToolsTest, LocateAddsTheAssetCompilerOfTheDeveloperFolder) {
    FakeProcessRunner runner = xcodeSelect({true, {0, "/Dev/Xcode-beta.app/Contents/Developer", ""}});
    const QString actool = "/Dev/Xcode-beta.app/Contents/Developer/usr/bin/actool";
    EXPECT_EQ(AppleTools::locate(FakeToolFileSystem({betaXcodeIctool, actool}), runner),
              (AppleTools{betaXcodeIctool, actool}));
    // A single `locate` accounts for both runs. Looking for ictool past the system and home
    // folders costs one, as the cases above show, and the asset compiler takes the other.
    EXPECT_EQ(runner.calls().size(), 2);
    // The selection still succeeds here, but its actool is not in the executable set. A missing
    // compiler gives an empty value and no exception.
    EXPECT_EQ(AppleTools::locate(FakeToolFileSystem({systemIctool}), runner), (AppleTools{systemIctool, std::nullopt}));
}

TEST(AppleToolsTest, SystemFileSystemWantsAnExecutableRegularFile) {
    const QTemporaryDir folder;
    const auto file = [&](const QString &name, QFile::Permissions permissions) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(permissions);
        // The path outlives the QFile, which closes when the lambda returns; the file stays on
        // disk until the temporary folder is removed.
        return file.fileName();
    };
    const SystemToolFileSystem fileSystem;
    EXPECT_TRUE(fileSystem.isExecutableFile(file("tool", QFile::ReadOwner | QFile::ExeOwner)));
    EXPECT_FALSE(fileSystem.isExecutableFile(file("plain", QFile::ReadOwner | QFile::WriteOwner)));
    // A folder usually carries the execute permission too, so testing that bit alone would accept
    // it.
    EXPECT_FALSE(fileSystem.isExecutableFile(folder.path()));
    EXPECT_FALSE(fileSystem.isExecutableFile(folder.filePath("missing")));
}

TEST(RenderingErrorTest, ToolRawValuesAndEquality) {
    EXPECT_EQ(RenderingError::toolFromRawValue(u"ictool"), RenderingError::Tool::ictool);
    EXPECT_EQ(RenderingError::toolFromRawValue(u"actool"), RenderingError::Tool::actool);
    // Raw values are case-sensitive.
    EXPECT_EQ(RenderingError::toolFromRawValue(u"Ictool"), std::nullopt);
    using Tool = RenderingError::Tool;
    EXPECT_EQ(RenderingError::toolFailed(Tool::ictool, 1, "x"), RenderingError::toolFailed(Tool::ictool, 1, "x"));
    EXPECT_NE(RenderingError::toolFailed(Tool::ictool, 1, "x"), RenderingError::toolFailed(Tool::ictool, 2, "x"));
    EXPECT_NE(RenderingError::toolFailed(Tool::ictool, 1, "x"), RenderingError::toolFailed(Tool::actool, 1, "x"));
    // Sharing the text "x" does not make two errors equal when their cases differ.
    EXPECT_NE(RenderingError::fileSystem("x"), RenderingError::toolFailed(Tool::ictool, 0, "x"));
    EXPECT_EQ(RenderingError::bundle(IconFormatError::fileSystem("a")),
              RenderingError::bundle(IconFormatError::fileSystem("a")));
    EXPECT_NE(RenderingError::bundle(IconFormatError::fileSystem("a")),
              RenderingError::bundle(IconFormatError::fileSystem("b")));
}

} // namespace
} // namespace vorla
