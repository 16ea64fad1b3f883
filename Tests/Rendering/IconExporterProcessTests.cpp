/*
 * Runs icon exports with real child processes, using a shell script in place of the renderer. The
 * script leaves its process id, a log line and a marker file in the tool folder, from which the
 * tests read how many renders overlapped and whether processes have ended. Each test writes its
 * script first, exports into a destination that already holds a file, then looks at the log and
 * the destination. Together they cover the limit on parallel renders, large outputs, a failing
 * render and cancelling.
 */
#include "IconFormat/IconBundle.h"
#include "Rendering/CancellationError.h"
#include "Rendering/IconExporter.h"
#include "Rendering/RenderingError.h"
#include "Rendering/SystemProcessRunner.h"

#include "FakeProcessRunner.h"
#include "Support/QtPrinters.h"
#include "ScriptedTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace vorla {
namespace {

using test::ScriptedTool;

// A renderer stand-in as a real process. It logs "<rendition> <pixels> <renders running>" a line per image,
// its process id to "pids", runs `behaviour`, then copies a small PNG to the output path.
class ScriptedExport : public testing::Test {
protected:
    void SetUp() override {
        // The script only touches files in this folder, so it must exist before the first run.
        QDir().mkpath(tool.path("running"));
        QFile png(tool.path("icon.png"));
        ASSERT_TRUE(png.open(QIODevice::WriteOnly));
        png.write(test::pngOfSize(QSize(8, 8)));
        QDir().mkpath(destination());
        // A file that was there before the export; the tests check that it is still listed
        // afterwards, whatever the outcome.
        QFile mine(destination() + "/keep.txt");
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }

    QString writeTool(const QString &behaviour) {
        // The marker is made before the log line is written, so the running count includes the
        // script itself and is at least 1. Lines appear as renders start, not as they finish. The
        // braces in `${10}` are needed, since `$10` would mean the first argument followed by a 0.
        const QString script = QStringLiteral(R"sh(dir='%1'
out="$4"; rendition="$8"; size="${10}"
echo $$ >> "$dir/pids"
touch "$dir/running/$$"
echo "$rendition $size $(ls "$dir/running" | wc -l)" >> "$dir/log"
%2
rm -f "$dir/running/$$"
cp "$dir/icon.png" "$out")sh");
        // Both values go in with one `arg` call, so a "%1" inside the behaviour or the folder
        // would not be replaced in turn.
        return tool.write("ictool", script.arg(tool.folder(), behaviour));
    }

    QStringList exportWith(const QString &ictool, const ExportPlan &plan, std::stop_token stop = {}) {
        const auto runner = std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::utility);
        return IconExporter(ictool, runner)
            .exportIcon(
                bundle, plan, Tint::standard(), ExportBackdrop::black(), destination(),
                [](const IconExporter::Progress &) {}, stop);
    }

    QString destination() const { return output.filePath("out"); }

    QStringList logLines() const {
        QFile log(tool.path("log"));
        // No log yet counts as no lines, and skipping empty parts drops the piece after the last
        // line break.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }

    QStringList destinationEntries() const {
        // Includes hidden and system entries, so leftover temporary files would show up.
        QStringList entries =
            QDir(destination()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        entries.sort();
        return entries;
    }

    const IconBundle bundle{IconDocument::untitled(), {{"art.svg", "<svg/>"}}, {}};
    ScriptedTool tool;
    QTemporaryDir output;
};

TEST_F(ScriptedExport, RunsAtMostThreeSmallRendersAtOnceAndLargeOnesAlone) {
    // The pause keeps renders alive long enough to overlap; without it the count might not reach
    // 3.
    const QString ictool = writeTool("sleep 0.3");
    exportWith(ictool, ExportPlan("Icon", {Rendition::default_},
                                  {ExportSize::x10, ExportSize::homeScreen, ExportSize::x1, ExportSize::x4}));
    const QStringList lines = logLines();
    // Nine different home screen sizes plus 1024, 4096 and 10240 pixels make twelve renders.
    ASSERT_EQ(lines.size(), 12);
    int mostSmall = 0;
    for (const QString &line : lines.first(10)) {
        const QStringList fields = line.split(' ');
        EXPECT_LT(fields[1].toInt(), 4096) << line.toStdString();
        mostSmall = std::max(mostSmall, fields[2].toInt());
    }
    // Exactly 3 shows both that the limit holds and that it is used.
    EXPECT_EQ(mostSmall, 3);
    // Large renders start after the small ones although `x10` is first in the plan, and each finds
    // only itself running.
    EXPECT_EQ(lines.last(2), (QStringList{"Default 10240 1", "Default 4096 1"}));
}

TEST_F(ScriptedExport, ToolsFloodingTheirOutputsStillFinish) {
    // A million bytes is far more than a pipe normally holds. Reading one output to its end before
    // the other would hang, as the script can't finish while standard error is full.
    const QString ictool = writeTool("head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2");
    const QStringList placed = exportWith(ictool, ExportPlan("Icon", {Rendition::dark}, {ExportSize::x1}));
    EXPECT_EQ(placed, QStringList{destination() + "/Icon-iOS-Dark-1024x1024@1x.png"});
    EXPECT_EQ(destinationEntries(), (QStringList{"Icon-iOS-Dark-1024x1024@1x.png", "keep.txt"}));
}

TEST_F(ScriptedExport, AFailingRenderLeavesTheDestinationAsItWas) {
    // Only the dark 120 pixel render fails, so other images may already be finished by then. The
    // script removes its marker itself because `exit` skips the line that normally does so.
    const QString ictool = writeTool(R"(if [ "$rendition $size" = "Dark 120" ]; then
    head -c 200000 /dev/zero >&2; echo "cannot draw" >&2; rm -f "$dir/running/$$"; exit 5
fi
sleep 0.1)");
    try {
        exportWith(ictool, ExportPlan("Icon", {Rendition::default_, Rendition::dark},
                                      {ExportSize::x1, ExportSize::homeScreen}));
        ADD_FAILURE() << "exported";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error.errorCase(), RenderingError::Case::toolFailed);
        EXPECT_EQ(error.status(), 5);
        // The message follows 200000 zero bytes, so the end of standard error must survive.
        EXPECT_TRUE(error.text().endsWith("cannot draw\n"));
    }
    EXPECT_EQ(destinationEntries(), QStringList{"keep.txt"});
    // The failure must not leave other renders running behind the thrown error.
    EXPECT_TRUE(ScriptedTool::waitUntilGone(ScriptedTool::readPids(tool.path("pids"))));
}

TEST_F(ScriptedExport, CancellingEndsEveryToolAndPlacesNothing) {
    // Long enough that no tool ends by itself before the stop request.
    const QString ictool = writeTool("sleep 30");
    // Written by the worker and read only after `join`, so it needs no lock.
    std::optional<bool> cancelled;
    std::jthread worker([&](std::stop_token stop) {
        try {
            exportWith(ictool, ExportPlan("Icon", {Rendition::default_, Rendition::dark}, {ExportSize::homeScreen}),
                       stop);
            cancelled = false;
        } catch (const CancellationError &) {
            cancelled = true;
        }
    });
    // Cancelling before the tools have started would prove little, so this waits for the three
    // that may run together. If it fails, the worker's destructor still requests the stop and
    // joins.
    ASSERT_TRUE(ScriptedTool::waitForLines(tool.path("pids"), 3));
    worker.request_stop();
    worker.join();
    EXPECT_EQ(cancelled, true);
    const QList<pid_t> pids = ScriptedTool::readPids(tool.path("pids"));
    // Still 3 of the 18 planned renders: none of the waiting ones was started after the stop.
    EXPECT_EQ(pids.size(), 3);
    EXPECT_TRUE(ScriptedTool::waitUntilGone(pids));
    EXPECT_EQ(destinationEntries(), QStringList{"keep.txt"});
}

} // namespace
} // namespace vorla
