/*
 * Checks that asset compiler output is turned into a validation report, and that a bundle is
 * validated by running that compiler on a scratch copy. The parsing tests pass property lists
 * straight to ValidationReport. The validator tests go through a fixture whose fake runner
 * inspects the scratch folder while it exists, then answers with a chosen exit status and output.
 * Afterwards the tests compare the report or error, and check that nothing is left in the
 * temporary folder.
 */
#include "IconFormat/IconBundle.h"
#include "Rendering/AssetValidator.h"
#include "Rendering/RenderingError.h"

#include "FakeProcessRunner.h"
#include "Support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::FakeProcessRunner;

// The body goes in unescaped and unchecked, which lets the cases below build broken documents as
// easily as valid ones.
QByteArray plist(const QByteArray &body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
)" + body + "\n</plist>\n";
}

QByteArray entry(const QByteArray &inside) {
    return "<dict>" + inside + "</dict>";
}

TEST(ValidationReportTest, ReadsTheThreeListsOfTheCompilerOutput) {
    struct Case {
        const char *name;
        QByteArray output;
        // No value means that the output could not be read as a property list with a dictionary at
        // the top. An empty report means that it could, but held no usable list.
        std::optional<ValidationReport> expected;
    };
    const QByteArray both = "<key>description</key><string>A</string><key>failure-reason</key><string>B</string>";
    // Expected reports list errors, warnings and notices in that order. An entry without usable
    // text still takes a place: the second case has three entries and gives "B", "" and "". One
    // wrong element spoils its whole list, so "A B" is dropped when a plain string stands beside
    // it.
    const Case cases[] = {
        {"description and reason joined by a blank",
         plist("<dict><key>com.apple.actool.errors</key><array>" + entry(both) + "</array></dict>"),
         ValidationReport{{"A B"}, {}, {}}},
        {"reason alone, neither, and a value that is not a text",
         plist("<dict><key>com.apple.actool.warnings</key><array>" +
               entry("<key>failure-reason</key><string>B</string>") + entry("") +
               entry("<key>description</key><integer>3</integer>") + "</array></dict>"),
         ValidationReport{{}, {"B", "", ""}, {}}},
        {"each list under its own key, in order",
         plist("<dict><key>com.apple.actool.notices</key><array>" + entry("<key>description</key><string>n</string>") +
               "</array><key>com.apple.actool.errors</key><array>" +
               entry("<key>description</key><string>e1</string>") + entry("<key>description</key><string>e2</string>") +
               "</array><key>other</key><true/></dict>"),
         ValidationReport{{"e1", "e2"}, {}, {"n"}}},
        {"no keys at all", plist("<dict/>"), ValidationReport{}},
        {"a list holding something other than dictionaries counts as none",
         plist("<dict><key>com.apple.actool.errors</key><array>" + entry(both) + "<string>x</string></array></dict>"),
         ValidationReport{}},
        {"a dictionary instead of a list counts as none",
         plist("<dict><key>com.apple.actool.errors</key>" + entry(both) + "</dict>"), ValidationReport{}},
        {"text escapes are read",
         plist("<dict><key>com.apple.actool.errors</key><array>" +
               entry("<key>description</key><string>a &lt;b&gt; &amp; c</string>") + "</array></dict>"),
         ValidationReport{{"a <b> & c"}, {}, {}}},
        {"a list at the top", plist("<array/>"), std::nullopt},
        {"a text at the top", plist("<string>x</string>"), std::nullopt},
        {"empty output", "", std::nullopt},
        {"broken XML", plist("<dict><key>a</key>"), std::nullopt},
        {"a key without a value", plist("<dict><key>a</key></dict>"), std::nullopt},
        {"content after the property list", plist("<dict/>") + "<dict/>", std::nullopt},
        {"binary property list", QByteArray("bplist00\xd0\x08\x00\x00\x00\x00\x00\x00\x01\x01", 18), std::nullopt},
        // Followed down the stack, this would overflow it.
        {"nesting deeper than any report",
         plist("<dict><key>k</key>" + QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000) +
               "</dict>"),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidationReport::fromActoolOutput(c.output), c.expected);
    }
}

TEST(ValidationReportTest, OnlyErrorsAndWarningsMakeAReportUnclean) {
    // Notices alone leave a report clean; a single warning or error does not.
    EXPECT_TRUE((ValidationReport{{}, {}, {"note"}}.isClean()));
    EXPECT_FALSE((ValidationReport{{}, {"warning"}, {}}.isClean()));
    EXPECT_FALSE((ValidationReport{{"error"}, {}, {}}.isClean()));
}

class AssetValidatorTest : public testing::Test {
protected:
    // Runs the validator once against a fresh fake compiler. The runner and the scratch path stay
    // in the fixture, so a test can look at them after the call. Status and output are copied into
    // the handler, while `this` is needed to store the path.
    ValidationReport validate(qint32 status, const QByteArray &output) {
        runner = std::make_shared<FakeProcessRunner>([=, this](const FakeProcessRunner::Call &call, std::stop_token) {
            // The first argument is the copied bundle, "<scratch>/Icon.icon", so its parent is the
            // scratch folder.
            scratch = QFileInfo(call.arguments.value(0)).absolutePath();
            // These checks have to run inside the handler, because the scratch folder is gone once
            // `validate` returns.
            EXPECT_TRUE(QFileInfo(scratch + "/Compiled").isDir());
            EXPECT_TRUE(QFileInfo(scratch + "/Icon.icon/icon.json").isFile());
            // The fixed standard error text lets a test recognise it within the message of a
            // failed run.
            return ProcessResult{status, output, "compiler says"};
        });
        return AssetValidator("/Dev/usr/bin/actool", runner, temporary.path()).validate(bundle);
    }
    bool temporaryIsEmpty() const {
        // Hidden entries count as well, so a leftover dot file is noticed.
        return QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    const IconBundle bundle{IconDocument::untitled(), {{"art.svg", "<svg/>"}}, {}};
    QTemporaryDir temporary;
    std::shared_ptr<FakeProcessRunner> runner;
    QString scratch;
};

TEST_F(AssetValidatorTest, CompilesTheScratchBundleWithTheCompilerCommandLine) {
    EXPECT_EQ(validate(0, plist("<dict/>")), ValidationReport{});
    const QList<FakeProcessRunner::Call> calls = runner->calls();
    // Stops the test here if the count is wrong, since `calls[0]` below would be out of range on
    // an empty list.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].executable, "/Dev/usr/bin/actool");
    // The scratch folder must lie directly inside the folder given to the validator, otherwise the
    // emptiness check would look in the wrong place.
    EXPECT_EQ(QFileInfo(scratch).absolutePath(), temporary.path());
    // The order matters, as whole lists are compared. The partial property list is written below
    // "Compiled", so it disappears together with the scratch folder.
    EXPECT_EQ(calls[0].arguments, (QStringList{scratch + "/Icon.icon", "--compile", scratch + "/Compiled", "--platform",
                                               "iphoneos", "--minimum-deployment-target", "26.0", "--app-icon", "Icon",
                                               "--output-partial-info-plist", scratch + "/Compiled/partial.plist",
                                               "--output-format", "xml1", "--errors", "--warnings", "--notices"}));
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(AssetValidatorTest, AReportComesBackWhenTheCompilerSucceededOrNamedAnError) {
    const QByteArray withError = plist("<dict><key>com.apple.actool.errors</key><array>" +
                                       entry("<key>description</key><string>A</string>"
                                             "<key>failure-reason</key><string>B</string>") +
                                       "</array></dict>");
    const QByteArray withWarning = plist("<dict><key>com.apple.actool.warnings</key><array>" +
                                         entry("<key>description</key><string>W</string>") + "</array></dict>");
    struct Case {
        const char *name;
        qint32 status;
        QByteArray output;
        std::optional<ValidationReport> report;
    };
    // Status and output decide together. Status 1 with a named error gives a report, but status 1
    // with only a warning is a failed tool. Status 0 with empty output is a failure too, as there
    // is nothing to read.
    const Case cases[] = {
        {"failed with an error", 1, withError, ValidationReport{{"A B"}, {}, {}}},
        {"succeeded with a warning", 0, withWarning, ValidationReport{{}, {"W"}, {}}},
        {"failed with only a warning", 1, withWarning, std::nullopt},
        {"succeeded without output", 0, "", std::nullopt},
        {"failed without output", 70, "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const ValidationReport report = validate(c.status, c.output);
            // If `validate` returns where an error was expected, `c.report` is empty and this
            // comparison fails, so no separate failure line is needed.
            EXPECT_EQ(std::optional(report), c.report);
        } catch (const RenderingError &error) {
            EXPECT_EQ(c.report, std::nullopt);
            // The message is standard output, a line break and standard error. With empty output
            // it is just "compiler says", without a leading line break.
            EXPECT_EQ(error, RenderingError::toolFailed(RenderingError::Tool::actool, c.status,
                                                        c.output.isEmpty() ? QString("compiler says")
                                                                           : c.output + "\ncompiler says"));
        }
        // Runs after both outcomes, so the clean-up is also checked when `validate` throws.
        EXPECT_TRUE(temporaryIsEmpty());
    }
}

} // namespace
} // namespace vorla
